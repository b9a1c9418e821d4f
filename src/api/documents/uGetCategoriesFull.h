#pragma once
// The marketplace's whole category tree ("GetCategoriesFull" answers a JSON array of the top-level
// categories, each holding its sub-categories in "children"), and the operator action that deletes
// every category of it, children before their parents.

#include "api/documents/uExclusaoHub.h"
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
    double FPriceFactor = 0;   // a decimal at the hub (1 by default)

    TObjectList<TChildren>& Children() { return FChildren.list(); }
    VTQ_JSON_DTO
};

class TGetCategoriesFull : public TJsonDTO {
public:
    TListPair<TItems> FItems;

    TObjectList<TItems>& Items() { return FItems.list(); }

    // Reads the tree and deletes its categories, the deepest first, down to the fourth level; the
    // answer for the operator: how many went, were refused or got no answer (those named), or why
    // the tree could not be read. Failures go to the routine log.
    QString obter();
    // What the last obter did.
    const TExclusaoHub& exclusao() const { return exclusao_; }
    VTQ_JSON_DTO

private:
    TExclusaoHub exclusao_;
};

}  // namespace uGetCategoriesFull

using uGetCategoriesFull::TGetCategoriesFull;
