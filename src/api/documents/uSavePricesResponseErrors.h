#pragma once
// Error answer of a price call: the marketplace's code and message, and the id it names.

#include "api/documents/uSaveResponseErrors.h"

using TSavePricesResponseErrors = uSaveResponseErrors::TSaveResponseErrors<"id_product">;
