#include "sync/variations/udmVariations.h"

TdmVariations* dmVariations = nullptr;
