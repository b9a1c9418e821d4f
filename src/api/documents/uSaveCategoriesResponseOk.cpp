/*
 * Table for an accepted category answer: its own definitionPriceScope, then the inherited category
 * members added by mapearCategoria. Built once, on the first call.
 */
#include "api/documents/uSaveCategoriesResponseOk.h"

namespace uSaveCategoriesResponseOk {

const vtq::json::ClassInfo& TSaveCategoriesResponseOk::jsonClass() {
    using Self = TSaveCategoriesResponseOk;
    static const vtq::json::ClassInfo info =
        mapearCategoria(vtq::json::describe<Self>().field(VTQ_F(FDefinitionPriceScope), "definitionPriceScope"))
            .build();
    return info;
}

}  // namespace uSaveCategoriesResponseOk
