#pragma once
// Answer of an accepted brand call.

#include "api/documents/uObjetosHub.h"

// The brand as the brand list and a product answer hold it.
using TSaveBrandsResponseOk = uObjetosHub::TDocumento<uObjetosHub::TBrand>;
