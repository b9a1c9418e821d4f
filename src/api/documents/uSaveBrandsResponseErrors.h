#pragma once
// Error answer of a brand call: the marketplace's code and message, and the id it names.

#include "api/json/Pkg.Json.DTO.h"

namespace uSaveBrandsResponseErrors {

class TResources {
public:
    qint64 FIdBrand = 0;
    VTQ_JSON_CLASS
};

class TSaveBrandsResponseErrors : public TJsonDTO {
public:
    QString FCode;
    QString FMessage;
    TResources FResources;   // present even when the answer names no id
    VTQ_JSON_DTO
};

}  // namespace uSaveBrandsResponseErrors

using uSaveBrandsResponseErrors::TSaveBrandsResponseErrors;
