#pragma once
// Error answer of a brand call: the marketplace's code and message, and the id it names.

#include "api/documents/uSaveResponseErrors.h"

using TSaveBrandsResponseErrors = uSaveResponseErrors::TSaveResponseErrors<"id_brand">;
