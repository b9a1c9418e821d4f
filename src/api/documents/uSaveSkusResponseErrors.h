#pragma once
// Error answer of a SKU call: the marketplace's code and message, and the id it names.

#include "api/documents/uSaveResponseErrors.h"

using TSaveSkusResponseErrors = uSaveResponseErrors::TSaveResponseErrors<"id_product">;
