/*
 * Member tables for the category tree. A top-level item maps its own members plus "children". Each
 * deeper node reuses the inherited category table and adds its own "children".
 */
#include "api/documents/uGetCategoriesFull.h"

namespace uGetCategoriesFull {

const vtq::json::ClassInfo& TChildren::jsonClass() {
    using Self = TChildren;
    // Built once, on the first call.
    static const vtq::json::ClassInfo info =
        mapearCategoria(vtq::json::describe<Self>().list(VTQ_F(FChildren), "children")).build();
    return info;
}

VTQ_JSON_MAP(TItems,
             .list(VTQ_F(FChildren), "children")
             .field(VTQ_F(FId), "id")
             .field(VTQ_F(FName), "name")
             .field(VTQ_F(FPartnerId), "partnerId")
             .field(VTQ_F(FPath), "path")
             .field(VTQ_F(FPriceFactor), "priceFactor"))

VTQ_JSON_MAP(TGetCategoriesFull, .list(VTQ_F(FItems), "Items"))

}  // namespace uGetCategoriesFull
