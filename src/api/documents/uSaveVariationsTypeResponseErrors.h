#pragma once
// Error answer of a variation type call: the marketplace's code and message, and the id it names.

#include "api/json/Pkg.Json.DTO.h"

namespace uSaveVariationsTypeResponseErrors {

class TResources {
public:
    qint64 FIdVariationType = 0;
    VTQ_JSON_CLASS
};

class TSaveVariationsTypeResponseErrors : public TJsonDTO {
public:
    QString FCode;
    QString FMessage;
    TResources FResources;   // present even when the answer names no id
    VTQ_JSON_DTO
};

}  // namespace uSaveVariationsTypeResponseErrors

using uSaveVariationsTypeResponseErrors::TSaveVariationsTypeResponseErrors;
