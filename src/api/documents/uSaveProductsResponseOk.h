#pragma once
// Answer of an accepted parent-product call: the product with its SKUs.

#include "api/documents/uObjetosHub.h"

namespace uSaveProductsResponseOk {

class TSaveProductsResponseOk : public TJsonDTO {
public:
    bool FAllowAutomaticSkuMarketplaceCreation = false;
    uObjetosHub::TBrand FBrand;
    bool FCalculatedPrice = false;
    uObjetosHub::TCategory FCategory;
    QString FDefinitionPriceScope;
    QString FDescription;
    bool FHasVariations = false;
    double FHeight = 0;
    qint64 FId = 0;
    bool FIsProductActive = false;
    double FLength = 0;
    uObjetosHub::TOrigin FOrigin;
    double FPriceFactor = 0;   // a decimal at the hub (1 by default)
    TListPair<uObjetosHub::TSkus> FSkus;
    QString FTitle;
    double FWeight = 0;
    double FWidth = 0;

    TObjectList<uObjetosHub::TSkus>& Skus() { return FSkus.list(); }
    VTQ_JSON_DTO
};

}  // namespace uSaveProductsResponseOk

using uSaveProductsResponseOk::TSaveProductsResponseOk;
