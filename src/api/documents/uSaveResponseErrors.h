#pragma once
// Error answer of a save call, one template for every call: the marketplace's code and message, and
// the id it names under "resources" (FResources.FId), read and written under the JSON name that
// call's answer gives it ("id_brand") and found under its member name as well ("IdBrand").

#include <algorithm>
#include <cstddef>
#include <string>

#include "api/json/Pkg.Json.DTO.h"

namespace uSaveResponseErrors {

// The JSON name of the id member, as a template argument.
template <std::size_t N>
struct TNomeId {
    constexpr TNomeId(const char (&s)[N]) { std::copy_n(s, N, texto); }
    char texto[N];
};

// "id_variation_type" -> "FIdVariationType": the id's member name in the call's own document.
std::string nomeDoCampo(const char* pNomeJson);

template <TNomeId Id>
class TResources {
public:
    qint64 FId = 0;
    VTQ_JSON_CLASS
};

template <TNomeId Id>
class TSaveResponseErrors : public TJsonDTO {
public:
    QString FCode;
    QString FMessage;
    TResources<Id> FResources;   // present even when the answer names no id
    VTQ_JSON_DTO
};

template <TNomeId Id>
const vtq::json::ClassInfo& TResources<Id>::jsonClass() {
    static const vtq::json::ClassInfo info =
        vtq::json::describe<TResources>().field(nomeDoCampo(Id.texto).c_str(), &TResources::FId, Id.texto).build();
    return info;
}

template <TNomeId Id>
const vtq::json::ClassInfo& TSaveResponseErrors<Id>::jsonClass() {
    using Self = TSaveResponseErrors;
    static const vtq::json::ClassInfo info = vtq::json::describe<Self>()
                                                 .field(VTQ_F(FCode), "code")
                                                 .field(VTQ_F(FMessage), "message")
                                                 .field(VTQ_F(FResources), "resources")
                                                 .build();
    return info;
}

}   // namespace uSaveResponseErrors
