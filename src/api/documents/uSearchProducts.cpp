/*
 * Registers the JSON names of the product search answer, from each entry of the paged list down to
 * a SKU's variations and additional stocks. Each field takes one name. Members written to the
 * search tables carry an upper-case column name such as PRODUCTID or SKUID. A field marked
 * JSONMarshalled(false) is read under the marketplace's name and left out when written. Category,
 * brand and origin members come from their hub base classes, so they are named with VTQ_F_HERDADO
 * rather than VTQ_F.
 */
#include "api/documents/uSearchProducts.h"

namespace uSearchProducts {

// Category and brand are written under prefixed columns such as CATEGORY_ID and BRAND_NAME, and a
// characteristic's index under CHARACTERISTICID. The other classes mix both kinds. Nbm writes only
// its NBM code. A variation writes VARIATIONID, SKUID and TYPEID but not its type object. A SKU
// leaves out its additional stocks, variations, external id, stock place and additional time. The
// content leaves out brand, category, nbm, every nested list and flags such as hasVariations.
// Unmarked lower-case names, such as externalIdProduct, gender and every image field, keep the
// marketplace's spelling.
VTQ_JSON_MAP(TCategory, .field(VTQ_F_HERDADO(FId), "CATEGORY_ID")
                            .field(VTQ_F_HERDADO(FName), "CATEGORY_NAME")
                            .field(VTQ_F_HERDADO(FPath), "CATEGORY_PATH"))

VTQ_JSON_MAP(TBrand, .field(VTQ_F_HERDADO(FId), "BRAND_ID")
                         .field(VTQ_F_HERDADO(FName), "BRAND_NAME")
                         .field(VTQ_F_HERDADO(FPartnerId), "BRAND_PARTNERID")
                         .field(VTQ_F_HERDADO(FReducedName), "BRAND_REDUCEDNAME"))

VTQ_JSON_MAP(TNbm,
             .field(VTQ_F(FDescription), "description", JSONMarshalled(false))
             .field(VTQ_F(FId), "NBM"))

VTQ_JSON_MAP(TOrigin, .field(VTQ_F_HERDADO(FDescription), "description", JSONMarshalled(false))
                          .field(VTQ_F_HERDADO(FId), "id", JSONMarshalled(false)))

VTQ_JSON_MAP(TCharacteristics,
             .field(VTQ_F(FIndex), "CHARACTERISTICID")
             .field(VTQ_F(FName), "NAME")
             .field(VTQ_F(FValue), "VALUE"))

VTQ_JSON_MAP(TImages,
             .field(VTQ_F(FId), "id")
             .field(VTQ_F(FIndex), "index")
             .field(VTQ_F(FLowResolutionUrl), "lowResolutionUrl")
             .field(VTQ_F(FMain), "main")
             .field(VTQ_F(FOriginalHeight), "originalHeight")
             .field(VTQ_F(FOriginalImage), "originalImage")
             .field(VTQ_F(FOriginalWidth), "originalWidth")
             .field(VTQ_F(FStandardHeight), "standardHeight")
             .field(VTQ_F(FStandardUrl), "standardUrl")
             .field(VTQ_F(FStandardWidth), "standardWidth")
             .field(VTQ_F(FStatus), "status")
             .field(VTQ_F(FStatusMessage), "statusMessage")
             .field(VTQ_F(FThumbnailUrl), "thumbnailUrl")
             .field(VTQ_F(FUrl), "url")
             .field(VTQ_F(FVariation), "variation"))

VTQ_JSON_MAP(TAdditionalStocks,
             .field(VTQ_F(FAdditionalTime), "additionalTime")
             .field(VTQ_F(FAmount), "amount")
             .field(VTQ_F(FPrice), "price")
             .field(VTQ_F(FStockLocalId), "stockLocalId"))

VTQ_JSON_MAP(TVariations,
             .field(VTQ_F(FDescription), "description")
             .field(VTQ_F(FId), "VARIATIONID")
             .field(VTQ_F(FType), "type", JSONMarshalled(false))
             .field(VTQ_F(FSkuId), "SKUID")
             .field(VTQ_F(FTypeId), "TYPEID"))

VTQ_JSON_MAP(TSkus,
             .list(VTQ_F(FAdditionalStocks), "additionalStocks", JSONMarshalled(false))
             .field(VTQ_F(FAdditionalTime), "additionalTime", JSONMarshalled(false))
             .field(VTQ_F(FAmount), "AMOUNT")
             .field(VTQ_F(FEan), "EAN")
             .field(VTQ_F(FExternalId), "externalId", JSONMarshalled(false))
             .field(VTQ_F(FId), "SKUID")
             .field(VTQ_F(FPartnerId), "PARTNERID")
             .field(VTQ_F(FPrice), "PRICE")
             .field(VTQ_F(FSellPrice), "SELLPRICE")
             .field(VTQ_F(FStockLocalId), "stockLocalId", JSONMarshalled(false))
             .field(VTQ_F(FTitle), "TITLE")
             .list(VTQ_F(FVariations), "variations", JSONMarshalled(false))
             .field(VTQ_F(FProductId), "PRODUCTID"))

VTQ_JSON_MAP(TContent,
             .field(VTQ_F(FAllowAutomaticSkuMarketplaceCreation), "allowAutomaticSkuMarketplaceCreation",
                    JSONMarshalled(false))
             .field(VTQ_F(FBrand), "brand", JSONMarshalled(false))
             .field(VTQ_F(FCalculatedPrice), "calculatedPrice", JSONMarshalled(false))
             .field(VTQ_F(FCategory), "category", JSONMarshalled(false))
             .list(VTQ_F(FCharacteristics), "characteristics", JSONMarshalled(false))
             .field(VTQ_F(FDefinitionPriceScope), "DEFINITIONPRICESCOPE")
             .field(VTQ_F(FDescription), "DESCRIPTION")
             .field(VTQ_F(FExternalIdProduct), "externalIdProduct")
             .field(VTQ_F(FGender), "gender")
             .field(VTQ_F(FHasVariations), "hasVariations", JSONMarshalled(false))
             .field(VTQ_F(FHeight), "HEIGHT")
             .field(VTQ_F(FId), "PRODUCTID")
             .list(VTQ_F(FImages), "images", JSONMarshalled(false))
             .field(VTQ_F(FIsProductActive), "isProductActive", JSONMarshalled(false))
             .field(VTQ_F(FLength), "LENGTH")
             .field(VTQ_F(FModel), "MODEL")
             .field(VTQ_F(FNbm), "nbm", JSONMarshalled(false))
             .field(VTQ_F(FOrigin), "ORIGIN")
             .field(VTQ_F(FPriceFactor), "PRICEFACTOR")
             .list(VTQ_F(FSkus), "skus", JSONMarshalled(false))
             .field(VTQ_F(FTitle), "TITLE")
             .field(VTQ_F(FVideoUrl), "videoUrl", JSONMarshalled(false))
             .field(VTQ_F(FWarrantyText), "WARRANTYTEXT")
             .field(VTQ_F(FWarrantyTime), "WARRANTYTIME")
             .field(VTQ_F(FWeight), "WEIGHT")
             .field(VTQ_F(FWidth), "WIDTH"))

double TSearchProducts::Validar() { return 0; }

// Sincronizar ignores its progress flag and returns an empty string, and Validar returns 0.
// Neither reads nor changes the search answer.
QString TSearchProducts::Sincronizar(bool) { return QString(); }

}  // namespace uSearchProducts
