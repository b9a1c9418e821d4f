/*
 * Maps an accepted product answer. Scalar members map by their camelCase keys. Brand, category and
 * origin are nested objects read through their own tables. "skus" is a list of SKU documents, each
 * carrying its own list of variations.
 */
#include "api/documents/uSaveProductsResponseOk.h"

namespace uSaveProductsResponseOk {

VTQ_JSON_MAP(TSaveProductsResponseOk,
             .field(VTQ_F(FAllowAutomaticSkuMarketplaceCreation), "allowAutomaticSkuMarketplaceCreation")
             .field(VTQ_F(FBrand), "brand")
             .field(VTQ_F(FCalculatedPrice), "calculatedPrice")
             .field(VTQ_F(FCategory), "category")
             .field(VTQ_F(FDefinitionPriceScope), "definitionPriceScope")
             .field(VTQ_F(FDescription), "description")
             .field(VTQ_F(FHasVariations), "hasVariations")
             .field(VTQ_F(FHeight), "height")
             .field(VTQ_F(FId), "id")
             .field(VTQ_F(FIsProductActive), "isProductActive")
             .field(VTQ_F(FLength), "length")
             .field(VTQ_F(FOrigin), "origin")
             .field(VTQ_F(FPriceFactor), "priceFactor")
             .list(VTQ_F(FSkus), "skus")
             .field(VTQ_F(FTitle), "title")
             .field(VTQ_F(FWeight), "weight")
             .field(VTQ_F(FWidth), "width"))

}  // namespace uSaveProductsResponseOk
