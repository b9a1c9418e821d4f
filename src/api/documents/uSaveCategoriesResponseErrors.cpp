/*
 * Maps a category error answer: code, message, and a "resources" object whose "id_category"
 * carries the category id.
 */
#include "api/documents/uSaveCategoriesResponseErrors.h"

namespace uSaveCategoriesResponseErrors {

VTQ_JSON_MAP(TResources, .field(VTQ_F(FIdCategory), "id_category"))

VTQ_JSON_MAP(TSaveCategoriesResponseErrors,
             .field(VTQ_F(FCode), "code")
             .field(VTQ_F(FMessage), "message")
             .field(VTQ_F(FResources), "resources"))

}  // namespace uSaveCategoriesResponseErrors
