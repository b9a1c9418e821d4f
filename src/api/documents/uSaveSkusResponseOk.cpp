/*
 * Registers the JSON names of an accepted SKU answer, nested three deep: the SKU, its variations
 * and each variation's type. Every name is the marketplace's own camel-case key. Variations is
 * mapped with list, so it is read as an array; each other member is a single value or object.
 */
#include "api/documents/uSaveSkusResponseOk.h"

namespace uSaveSkusResponseOk {

VTQ_JSON_MAP(TType,
             .field(VTQ_F(FId), "id")
             .field(VTQ_F(FName), "name")
             .field(VTQ_F(FVisualVariation), "visualVariation"))

VTQ_JSON_MAP(TVariations,
             .field(VTQ_F(FDescription), "description")
             .field(VTQ_F(FId), "id")
             .field(VTQ_F(FType), "type"))

VTQ_JSON_MAP(TSaveSkusResponseOk,
             .field(VTQ_F(FAdditionalTime), "additionalTime")
             .field(VTQ_F(FAmount), "amount")
             .field(VTQ_F(FEan), "ean")
             .field(VTQ_F(FId), "id")
             .field(VTQ_F(FPartnerId), "partnerId")
             .field(VTQ_F(FPrice), "price")
             .field(VTQ_F(FSellPrice), "sellPrice")
             .field(VTQ_F(FStockLocalId), "stockLocalId")
             .field(VTQ_F(FTitle), "title")
             .list(VTQ_F(FVariations), "variations"))

}  // namespace uSaveSkusResponseOk
