/*
 * Member tables binding the brand page's members to the hub's JSON keys: the "content" and "links"
 * lists, and the "page" object with its counts.
 */
#include "api/documents/uGetBrandsFull.h"

namespace uGetBrandsFull {

VTQ_JSON_MAP(TContent,
             .field(VTQ_F(FId), "id")
             .field(VTQ_F(FName), "name")
             .field(VTQ_F(FPartnerId), "partnerId")
             .field(VTQ_F(FReducedName), "reducedName"))

VTQ_JSON_MAP(TLinks,
             .field(VTQ_F(FHref), "href")
             .field(VTQ_F(FRel), "rel"))

VTQ_JSON_MAP(TPage,
             .field(VTQ_F(FNumber), "number")
             .field(VTQ_F(FSize), "size")
             .field(VTQ_F(FTotalElements), "totalElements")
             .field(VTQ_F(FTotalPages), "totalPages"))

VTQ_JSON_MAP(TGetBrandsFull,
             .list(VTQ_F(FContent), "content")
             .list(VTQ_F(FLinks), "links")
             .field(VTQ_F(FPage), "page"))

}  // namespace uGetBrandsFull
