#pragma once
// One page of the marketplace's brand list ("GetBrands") and the operator action that deletes the
// brands on it.

#include "api/documents/uObjetosHub.h"

namespace uGetBrandsFull {

using TContent = uObjetosHub::TBrand;

class TGetBrandsFull : public uObjetosHub::TListaPaginada<TContent, qint32> {
public:
    // Reads the brand list and deletes the brands of that one answer. "Ok." when every delete was
    // accepted and the answer held the whole list; otherwise what was refused or left; "" when the
    // list could not be read (the failure goes to the routine log).
    QString obter();
};

}  // namespace uGetBrandsFull

using uGetBrandsFull::TGetBrandsFull;
