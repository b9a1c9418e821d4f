#include "sync/orders/udmOrdersPay.h"

TdmOrdersPay* dmOrdersPay = nullptr;
