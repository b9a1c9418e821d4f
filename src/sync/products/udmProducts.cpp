#include "sync/products/udmProducts.h"

TdmProducts* dmProducts = nullptr;
