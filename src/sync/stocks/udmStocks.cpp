#include "sync/stocks/udmStocks.h"

TdmStocks* dmStocks = nullptr;
