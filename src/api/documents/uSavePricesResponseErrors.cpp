/*
 * Maps a price error answer: code, message, and a "resources" object whose "id_product" carries
 * the product id.
 */
#include "api/documents/uSavePricesResponseErrors.h"

namespace uSavePricesResponseErrors {

VTQ_JSON_MAP(TResources, .field(VTQ_F(FIdProduct), "id_product"))

VTQ_JSON_MAP(TSavePricesResponseErrors,
             .field(VTQ_F(FCode), "code")
             .field(VTQ_F(FMessage), "message")
             .field(VTQ_F(FResources), "resources"))

}  // namespace uSavePricesResponseErrors
