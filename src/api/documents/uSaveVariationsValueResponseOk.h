#pragma once
// Answer of an accepted variation value call.

#include "api/json/Pkg.Json.DTO.h"

namespace uSaveVariationsValueResponseOk {

class TSaveVariationsValueResponseOk : public TJsonDTO {
public:
    QString FDescription;
    qint64 FId = 0;
    QString FPartnerId;
    VTQ_JSON_DTO
};

}  // namespace uSaveVariationsValueResponseOk

using uSaveVariationsValueResponseOk::TSaveVariationsValueResponseOk;
