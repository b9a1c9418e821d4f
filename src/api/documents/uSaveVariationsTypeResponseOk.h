#pragma once
// Answer of an accepted variation type call.

#include "api/json/Pkg.Json.DTO.h"

namespace uSaveVariationsTypeResponseOk {

class TSaveVariationsTypeResponseOk : public TJsonDTO {
public:
    qint64 FId = 0;
    QString FName;
    bool FVisualVariation = false;
    VTQ_JSON_DTO
};

}  // namespace uSaveVariationsTypeResponseOk

using uSaveVariationsTypeResponseOk::TSaveVariationsTypeResponseOk;
