#pragma once
// Error answer of a category call: the marketplace's code and message, and the id it names.

#include "api/documents/uSaveResponseErrors.h"

using TSaveCategoriesResponseErrors = uSaveResponseErrors::TSaveResponseErrors<"id_category">;
