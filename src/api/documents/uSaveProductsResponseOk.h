#pragma once
// Answer of an accepted parent-product call: the product with its SKUs.

#include "api/json/Pkg.Json.DTO.h"

namespace uSaveProductsResponseOk {

class TBrand {
public:
    qint64 FId = 0;
    QString FName;
    QString FPartnerId;
    QString FReducedName;
    VTQ_JSON_CLASS
};

class TCategory {
public:
    qint64 FId = 0;
    QString FName;
    QString FPath;
    VTQ_JSON_CLASS
};

class TOrigin {
public:
    QString FDescription;
    qint64 FId = 0;
    VTQ_JSON_CLASS
};

class TType {
public:
    qint64 FId = 0;
    QString FName;
    bool FVisualVariation = false;
    VTQ_JSON_CLASS
};

class TVariations {
public:
    QString FDescription;
    qint64 FId = 0;
    TType FType;
    VTQ_JSON_CLASS
};

class TSkus : public TJsonDTO {
public:
    qint32 FAdditionalTime = 0;
    qint32 FAmount = 0;
    QString FEan;
    qint64 FId = 0;
    QString FPartnerId;
    double FPrice = 0;
    double FSellPrice = 0;
    qint64 FStockLocalId = 0;
    QString FTitle;
    TListPair<TVariations> FVariations;

    // sem chamador: Variations
    TObjectList<TVariations>& Variations() { return FVariations.list(); }
    VTQ_JSON_DTO
};

class TSaveProductsResponseOk : public TJsonDTO {
public:
    bool FAllowAutomaticSkuMarketplaceCreation = false;
    TBrand FBrand;
    bool FCalculatedPrice = false;
    TCategory FCategory;
    QString FDefinitionPriceScope;
    QString FDescription;
    bool FHasVariations = false;
    double FHeight = 0;
    qint64 FId = 0;
    bool FIsProductActive = false;
    double FLength = 0;
    TOrigin FOrigin;
    qint32 FPriceFactor = 0;
    TListPair<TSkus> FSkus;
    QString FTitle;
    double FWeight = 0;
    double FWidth = 0;

    TObjectList<TSkus>& Skus() { return FSkus.list(); }
    VTQ_JSON_DTO
};

}  // namespace uSaveProductsResponseOk

using uSaveProductsResponseOk::TSaveProductsResponseOk;
