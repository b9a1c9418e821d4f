/*
 * Maps an accepted brand answer's id, name, partnerId and reducedName to their members.
 */
#include "api/documents/uSaveBrandsResponseOk.h"

namespace uSaveBrandsResponseOk {

VTQ_JSON_MAP(TSaveBrandsResponseOk,
             .field(VTQ_F(FId), "id")
             .field(VTQ_F(FName), "name")
             .field(VTQ_F(FPartnerId), "partnerId")
             .field(VTQ_F(FReducedName), "reducedName"))

}  // namespace uSaveBrandsResponseOk
