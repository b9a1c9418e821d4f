/*
 * Registers the JSON names of an accepted variation type answer: id, name and visualVariation.
 */
#include "api/documents/uSaveVariationsTypeResponseOk.h"

namespace uSaveVariationsTypeResponseOk {

VTQ_JSON_MAP(TSaveVariationsTypeResponseOk,
             .field(VTQ_F(FId), "id")
             .field(VTQ_F(FName), "name")
             .field(VTQ_F(FVisualVariation), "visualVariation"))

}  // namespace uSaveVariationsTypeResponseOk
