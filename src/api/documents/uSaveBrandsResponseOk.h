#pragma once
// Answer of an accepted brand call.

#include "api/json/Pkg.Json.DTO.h"

namespace uSaveBrandsResponseOk {

class TSaveBrandsResponseOk : public TJsonDTO {
public:
    qint64 FId = 0;
    QString FName;
    QString FPartnerId;
    QString FReducedName;
    VTQ_JSON_DTO
};

}  // namespace uSaveBrandsResponseOk

using uSaveBrandsResponseOk::TSaveBrandsResponseOk;
