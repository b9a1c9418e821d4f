#pragma once
// The nine workers by the names the rows know them by, each the one worker pattern over its
// queue document; their labels and pauses are in the table of uSyncWorkers.cpp.

#include "sync/brands/uQueueBrands.h"
#include "sync/categories/uQueueCategories.h"
#include "sync/orders/uGetQueueStatusOrderVodavuz.h"
#include "sync/orders/uQueueOrdersFeed.h"
#include "sync/orders/uQueueStatusOrderPayment.h"
#include "sync/prices/uQueuePrices.h"
#include "sync/products/uQueueProducts.h"
#include "sync/stocks/uQueueStocks.h"
#include "sync/variations/uQueueVariations.h"
#include "sync/workers/uSyncWorker.h"

namespace vtq::sync {

using TSyncCategories = TSyncWorkerDe<TQueueCategories, 1>;
using TSyncBrands = TSyncWorkerDe<TQueueBrands, 2>;
using TSyncVariations = TSyncWorkerDe<TQueueVariations, 3>;
using TSyncProducts = TSyncWorkerDe<TQueueProducts, 4>;
using TSyncPrices = TSyncWorkerDe<TQueuePrices, 5>;
using TSyncStocks = TSyncWorkerDe<TQueueStocks, 6>;
using TSyncOrders = TSyncWorkerDe<TQueueOrdersFeed, 7>;
using TSyncStatusOrders = TSyncWorkerDe<TGetQueueStatusOrderVodavuz, 8>;
using TSyncStatusOrdersPayment = TSyncWorkerDe<TQueueStatusOrderPayment, 9>;

}  // namespace vtq::sync
