#pragma once
// Answer of an accepted category call: the category as the marketplace holds it.

#include "api/documents/uObjetosHub.h"

namespace uSaveCategoriesResponseOk {

class TSaveCategoriesResponseOk : public TJsonDTO, public uObjetosHub::TCategoriaHub {
public:
    QString FDefinitionPriceScope;
    VTQ_JSON_DTO
};

}  // namespace uSaveCategoriesResponseOk

using uSaveCategoriesResponseOk::TSaveCategoriesResponseOk;
