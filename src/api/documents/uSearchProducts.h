#pragma once
// The marketplace's product search answer. Members read from the answer under the marketplace's
// names are written under the column names of the product search tables; the rest are read only.

#include "api/documents/uObjetosHub.h"

namespace uSearchProducts {

// The product's category and brand, written under the search tables' column names.
class TCategory : public uObjetosHub::TCategory {
    VTQ_JSON_CLASS
};
class TBrand : public uObjetosHub::TBrand {
    VTQ_JSON_CLASS
};

class TNbm {
public:
    QString FDescription;
    QString FId;
    VTQ_JSON_CLASS
};

// The product's origin, read and never written.
class TOrigin : public uObjetosHub::TOrigin {
    VTQ_JSON_CLASS
};

class TCharacteristics {
public:
    qint64 FIndex = 0;
    QString FName;
    QString FValue;
    VTQ_JSON_CLASS
};

class TImages {
public:
    qint64 FId = 0;
    double FIndex = 0;
    QString FLowResolutionUrl;
    bool FMain = false;
    double FOriginalHeight = 0;
    QString FOriginalImage;
    double FOriginalWidth = 0;
    double FStandardHeight = 0;
    QString FStandardUrl;
    double FStandardWidth = 0;
    QString FStatus;
    QString FStatusMessage;
    QString FThumbnailUrl;
    QString FUrl;
    QString FVariation;
    VTQ_JSON_CLASS
};

class TAdditionalStocks {
public:
    double FAdditionalTime = 0;
    double FAmount = 0;
    double FPrice = 0;
    qint64 FStockLocalId = 0;
    VTQ_JSON_CLASS
};

class TVariations {
public:
    QString FDescription;
    qint64 FId = 0;
    uObjetosHub::TType FType;
    qint64 FSkuId = 0;
    qint64 FTypeId = 0;
    VTQ_JSON_CLASS
};

class TSkus : public TJsonDTO {
public:
    TListPair<TAdditionalStocks> FAdditionalStocks;
    double FAdditionalTime = 0;
    double FAmount = 0;
    QString FEan;
    QString FExternalId;
    qint64 FId = 0;
    QString FPartnerId;
    double FPrice = 0;
    double FSellPrice = 0;
    qint64 FStockLocalId = 0;
    QString FTitle;
    TListPair<TVariations> FVariations;
    qint64 FProductId = 0;

    // sem chamador: AdditionalStocks, Variations
    TObjectList<TAdditionalStocks>& AdditionalStocks() { return FAdditionalStocks.list(); }
    TObjectList<TVariations>& Variations() { return FVariations.list(); }
    VTQ_JSON_DTO
};

class TContent : public TJsonDTO {
public:
    bool FAllowAutomaticSkuMarketplaceCreation = false;
    TBrand FBrand;
    bool FCalculatedPrice = false;
    TCategory FCategory;
    TListPair<TCharacteristics> FCharacteristics;
    QString FDefinitionPriceScope;
    QString FDescription;
    QString FExternalIdProduct;
    QString FGender;
    bool FHasVariations = false;
    double FHeight = 0;
    qint64 FId = 0;
    TListPair<TImages> FImages;
    bool FIsProductActive = false;
    double FLength = 0;
    QString FModel;
    TNbm FNbm;
    TOrigin FOrigin;
    double FPriceFactor = 0;
    TListPair<TSkus> FSkus;
    QString FTitle;
    QString FVideoUrl;
    QString FWarrantyText;
    double FWarrantyTime = 0;
    double FWeight = 0;
    double FWidth = 0;

    // sem chamador: Characteristics, Images
    TObjectList<TCharacteristics>& Characteristics() { return FCharacteristics.list(); }
    TObjectList<TImages>& Images() { return FImages.list(); }
    TObjectList<TSkus>& Skus() { return FSkus.list(); }
    VTQ_JSON_DTO
};

class TSearchProducts : public uObjetosHub::TListaPaginada<TContent, double> {
public:
    // Placeholders of the product search action: nothing to do yet.
    double Validar();
    QString Sincronizar(bool pExibirProgresso);
};

}  // namespace uSearchProducts

using uSearchProducts::TSearchProducts;
