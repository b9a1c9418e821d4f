#pragma once
// One page of the marketplace's brand list ("GetBrands") and the operator action that deletes the
// brands on it.

#include "api/json/Pkg.Json.DTO.h"

namespace uGetBrandsFull {

class TContent {
public:
    qint64 FId = 0;
    QString FName;
    QString FPartnerId;
    QString FReducedName;
    VTQ_JSON_CLASS
};

class TLinks {
public:
    QString FHref;
    QString FRel;
    VTQ_JSON_CLASS
};

class TPage {
public:
    qint32 FNumber = 0;
    qint32 FSize = 0;
    qint32 FTotalElements = 0;
    qint32 FTotalPages = 0;
    VTQ_JSON_CLASS
};

class TGetBrandsFull : public TJsonDTO {
public:
    TListPair<TContent> FContent;
    TListPair<TLinks> FLinks;
    TPage FPage;

    TObjectList<TContent>& Content() { return FContent.list(); }
    // sem chamador: Links
    TObjectList<TLinks>& Links() { return FLinks.list(); }

    // Reads the brand list and deletes the brands of that one answer. "Ok." when every delete was
    // accepted and the answer held the whole list; otherwise what was refused or left; "" when the
    // list could not be read (the failure goes to the routine log).
    QString obter();
    VTQ_JSON_DTO
};

}  // namespace uGetBrandsFull

using uGetBrandsFull::TGetBrandsFull;
