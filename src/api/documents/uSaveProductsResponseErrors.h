#pragma once
// Error answer of a product call: the marketplace's code and message, and the id it names.

#include "api/documents/uSaveResponseErrors.h"

using TSaveProductsResponseErrors = uSaveResponseErrors::TSaveResponseErrors<"id_product">;
