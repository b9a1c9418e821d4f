/*
 * Registers the JSON names of an accepted variation value answer: description, id and partnerId.
 */
#include "api/documents/uSaveVariationsValueResponseOk.h"

namespace uSaveVariationsValueResponseOk {

VTQ_JSON_MAP(TSaveVariationsValueResponseOk,
             .field(VTQ_F(FDescription), "description")
             .field(VTQ_F(FId), "id")
             .field(VTQ_F(FPartnerId), "partnerId"))

}  // namespace uSaveVariationsValueResponseOk
