#pragma once
// Answer of an accepted variation type call.

#include "api/documents/uObjetosHub.h"

// The variation type as a SKU's variation holds it.
using TSaveVariationsTypeResponseOk = uObjetosHub::TDocumento<uObjetosHub::TType>;
