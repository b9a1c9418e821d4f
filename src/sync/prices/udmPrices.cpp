#include "sync/prices/udmPrices.h"

TdmPrices* dmPrices = nullptr;
