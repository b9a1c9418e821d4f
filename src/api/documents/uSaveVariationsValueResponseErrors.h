#pragma once
// Error answer of a variation value call: the marketplace's code and message, and the id it names.

#include "api/documents/uSaveResponseErrors.h"

using TSaveVariationsValueResponseErrors = uSaveResponseErrors::TSaveResponseErrors<"id_variation_value">;
