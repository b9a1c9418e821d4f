#pragma once
// Error answer of a variation value call: the marketplace's code and message, and the id it names.

#include "api/json/Pkg.Json.DTO.h"

namespace uSaveVariationsValueResponseErrors {

class TResources {
public:
    qint64 FIdVariationValue = 0;
    VTQ_JSON_CLASS
};

class TSaveVariationsValueResponseErrors : public TJsonDTO {
public:
    QString FCode;
    QString FMessage;
    TResources FResources;   // present even when the answer names no id
    VTQ_JSON_DTO
};

}  // namespace uSaveVariationsValueResponseErrors

using uSaveVariationsValueResponseErrors::TSaveVariationsValueResponseErrors;
