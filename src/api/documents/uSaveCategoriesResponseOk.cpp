#include "api/documents/uSaveCategoriesResponseOk.h"

namespace uSaveCategoriesResponseOk {

VTQ_JSON_MAP(TSaveCategoriesResponseOk,
             .field(VTQ_F(FDefinitionPriceScope), "definitionPriceScope")
             .field(VTQ_F(FId), "id")
             .field(VTQ_F(FName), "name")
             .field(VTQ_F(FParent), "parent")
             .field(VTQ_F(FPartnerId), "partnerId")
             .field(VTQ_F(FPath), "path")
             .field(VTQ_F(FPriceFactor), "priceFactor"))

}  // namespace uSaveCategoriesResponseOk
