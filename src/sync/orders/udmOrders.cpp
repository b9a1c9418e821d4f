#include "sync/orders/udmOrders.h"

TdmOrders* dmOrders = nullptr;
