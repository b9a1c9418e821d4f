/*
 * Registers the JSON names of a variation value error answer: code, message, and the id under
 * resources as id_variation_value.
 */
#include "api/documents/uSaveVariationsValueResponseErrors.h"

namespace uSaveVariationsValueResponseErrors {

VTQ_JSON_MAP(TResources, .field(VTQ_F(FIdVariationValue), "id_variation_value"))

VTQ_JSON_MAP(TSaveVariationsValueResponseErrors,
             .field(VTQ_F(FCode), "code")
             .field(VTQ_F(FMessage), "message")
             .field(VTQ_F(FResources), "resources"))

}  // namespace uSaveVariationsValueResponseErrors
