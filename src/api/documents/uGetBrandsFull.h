#pragma once
// One page of the marketplace's brand list ("GetBrands") and the operator action that deletes the
// brands on it.

#include "api/documents/uExclusaoHub.h"
#include "api/documents/uObjetosHub.h"

namespace uGetBrandsFull {

using TContent = uObjetosHub::TBrand;

class TGetBrandsFull : public uObjetosHub::TListaPaginada<TContent, qint32> {
public:
    // Reads the brand list and deletes the brands of that one answer; the answer for the operator:
    // how many went, were refused or got no answer (those named), the brands the answer did not
    // carry, or why the list could not be read. Failures go to the routine log.
    QString obter();
    // What the last obter did.
    const TExclusaoHub& exclusao() const { return exclusao_; }

private:
    TExclusaoHub exclusao_;
};

}  // namespace uGetBrandsFull

using uGetBrandsFull::TGetBrandsFull;
