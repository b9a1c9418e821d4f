#pragma once
// Error answer of a category call: the marketplace's code and message, and the id it names.

#include "api/json/Pkg.Json.DTO.h"

namespace uSaveCategoriesResponseErrors {

class TResources {
public:
    qint64 FIdCategory = 0;
    VTQ_JSON_CLASS
};

class TSaveCategoriesResponseErrors : public TJsonDTO {
public:
    QString FCode;
    QString FMessage;
    TResources FResources;   // present even when the answer names no id
    VTQ_JSON_DTO
};

}  // namespace uSaveCategoriesResponseErrors

using uSaveCategoriesResponseErrors::TSaveCategoriesResponseErrors;
