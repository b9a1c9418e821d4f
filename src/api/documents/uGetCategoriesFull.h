#pragma once
// The marketplace's whole category tree ("GetCategoriesFull" answers a JSON array of the top-level
// categories, each holding its sub-categories in "children"), and the operator action that deletes
// every category of it, children before their parents.

#include "api/documents/uObjetosHub.h"

namespace uGetCategoriesFull {

class TChildren : public TJsonDTO, public uObjetosHub::TCategoriaHub {
public:
    TListPair<TChildren> FChildren;

    TObjectList<TChildren>& Children() { return FChildren.list(); }
    VTQ_JSON_DTO
};

class TItems : public TJsonDTO {
public:
    TListPair<TChildren> FChildren;
    qint64 FId = 0;
    QString FName;
    QString FPartnerId;
    QString FPath;
    qint32 FPriceFactor = 0;

    TObjectList<TChildren>& Children() { return FChildren.list(); }
    VTQ_JSON_DTO
};

class TGetCategoriesFull : public TJsonDTO {
public:
    TListPair<TItems> FItems;

    TObjectList<TItems>& Items() { return FItems.list(); }

    // Reads the tree and deletes its categories, the deepest first, down to the fourth level.
    // "Ok." when every delete was accepted; the refused ones listed otherwise; "" when the tree
    // could not be read (the failure goes to the routine log).
    QString obter();
    VTQ_JSON_DTO
};

}  // namespace uGetCategoriesFull

using uGetCategoriesFull::TGetCategoriesFull;
