#pragma once
// Error answer of a SKU call: the marketplace's code and message, and the id it names.

#include "api/json/Pkg.Json.DTO.h"

namespace uSaveSkusResponseErrors {

class TResources {
public:
    qint64 FIdProduct = 0;
    VTQ_JSON_CLASS
};

class TSaveSkusResponseErrors : public TJsonDTO {
public:
    QString FCode;
    QString FMessage;
    TResources FResources;   // present even when the answer names no id
    VTQ_JSON_DTO
};

}  // namespace uSaveSkusResponseErrors

using uSaveSkusResponseErrors::TSaveSkusResponseErrors;
