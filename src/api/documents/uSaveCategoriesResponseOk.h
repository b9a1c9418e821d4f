#pragma once
// Answer of an accepted category call: the category as the marketplace holds it.

#include "api/documents/uObjetosHub.h"

namespace uSaveCategoriesResponseOk {

class TSaveCategoriesResponseOk : public TJsonDTO {
public:
    QString FDefinitionPriceScope;
    qint64 FId = 0;
    QString FName;
    uObjetosHub::TParent FParent;
    QString FPartnerId;
    QString FPath;
    qint32 FPriceFactor = 0;
    VTQ_JSON_DTO
};

}  // namespace uSaveCategoriesResponseOk

using uSaveCategoriesResponseOk::TSaveCategoriesResponseOk;
