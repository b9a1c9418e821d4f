#pragma once
// Answer of an accepted SKU call (a SKU added to or changed on its parent product).

#include "api/documents/uObjetosHub.h"

// The SKU as a product answer lists it.
using TSaveSkusResponseOk = uObjetosHub::TSkus;
