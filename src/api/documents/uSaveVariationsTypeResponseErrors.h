#pragma once
// Error answer of a variation type call: the marketplace's code and message, and the id it names.

#include "api/documents/uSaveResponseErrors.h"

using TSaveVariationsTypeResponseErrors = uSaveResponseErrors::TSaveResponseErrors<"id_variation_type">;
