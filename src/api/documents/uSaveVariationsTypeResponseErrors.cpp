/*
 * Registers the JSON names of a variation type error answer: code, message, and the id under
 * resources as id_variation_type.
 */
#include "api/documents/uSaveVariationsTypeResponseErrors.h"

namespace uSaveVariationsTypeResponseErrors {

VTQ_JSON_MAP(TResources, .field(VTQ_F(FIdVariationType), "id_variation_type"))

VTQ_JSON_MAP(TSaveVariationsTypeResponseErrors,
             .field(VTQ_F(FCode), "code")
             .field(VTQ_F(FMessage), "message")
             .field(VTQ_F(FResources), "resources"))

}  // namespace uSaveVariationsTypeResponseErrors
