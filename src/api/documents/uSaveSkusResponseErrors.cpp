/*
 * Registers the JSON names of the SKU error answer: code, message, and the product id under
 * resources as id_product.
 */
#include "api/documents/uSaveSkusResponseErrors.h"

namespace uSaveSkusResponseErrors {

VTQ_JSON_MAP(TResources, .field(VTQ_F(FIdProduct), "id_product"))

VTQ_JSON_MAP(TSaveSkusResponseErrors,
             .field(VTQ_F(FCode), "code")
             .field(VTQ_F(FMessage), "message")
             .field(VTQ_F(FResources), "resources"))

}  // namespace uSaveSkusResponseErrors
