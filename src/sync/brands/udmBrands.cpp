#include "sync/brands/udmBrands.h"

TdmBrands* dmBrands = nullptr;
