/*
 * Maps a brand error answer: code, message, and a "resources" object whose "id_brand" carries the
 * brand id.
 */
#include "api/documents/uSaveBrandsResponseErrors.h"

namespace uSaveBrandsResponseErrors {

VTQ_JSON_MAP(TResources, .field(VTQ_F(FIdBrand), "id_brand"))

VTQ_JSON_MAP(TSaveBrandsResponseErrors,
             .field(VTQ_F(FCode), "code")
             .field(VTQ_F(FMessage), "message")
             .field(VTQ_F(FResources), "resources"))

}  // namespace uSaveBrandsResponseErrors
