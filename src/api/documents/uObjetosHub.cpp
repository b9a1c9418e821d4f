/*
 * Member tables for the shared hub objects, giving each member's JSON key. A category, origin and
 * parent, a variation's type, and a variation itself are read as nested objects through their own
 * tables. A SKU's variations are read as a list.
 */
#include "api/documents/uObjetosHub.h"

namespace uObjetosHub {

VTQ_JSON_MAP(TBrand, .field(VTQ_F(FId), "id")
                         .field(VTQ_F(FName), "name")
                         .field(VTQ_F(FPartnerId), "partnerId")
                         .field(VTQ_F(FReducedName), "reducedName"))

VTQ_JSON_MAP(TCategory, .field(VTQ_F(FId), "id").field(VTQ_F(FName), "name").field(VTQ_F(FPath), "path"))

VTQ_JSON_MAP(TOrigin, .field(VTQ_F(FDescription), "description").field(VTQ_F(FId), "id"))

VTQ_JSON_MAP(TParent, .field(VTQ_F(FId), "id").field(VTQ_F(FPartnerId), "partnerId"))

VTQ_JSON_MAP(TType,
             .field(VTQ_F(FId), "id").field(VTQ_F(FName), "name").field(VTQ_F(FVisualVariation), "visualVariation"))

VTQ_JSON_MAP(TVariations,
             .field(VTQ_F(FDescription), "description").field(VTQ_F(FId), "id").field(VTQ_F(FType), "type"))

VTQ_JSON_MAP(TSkus, .field(VTQ_F(FAdditionalTime), "additionalTime")
                        .field(VTQ_F(FAmount), "amount")
                        .field(VTQ_F(FEan), "ean")
                        .field(VTQ_F(FId), "id")
                        .field(VTQ_F(FPartnerId), "partnerId")
                        .field(VTQ_F(FPrice), "price")
                        .field(VTQ_F(FSellPrice), "sellPrice")
                        .field(VTQ_F(FStockLocalId), "stockLocalId")
                        .field(VTQ_F(FTitle), "title")
                        .list(VTQ_F(FVariations), "variations"))

VTQ_JSON_MAP(TLinks, .field(VTQ_F(FHref), "href").field(VTQ_F(FRel), "rel"))

}   // namespace uObjetosHub
