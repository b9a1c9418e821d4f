#pragma once
// The order document the payment-status check reads: the member set of TGetOrderId.

#include "sync/orders/uGetOrderId.h"

namespace uGetOrderIdPagto {

using TGetOrderIdPagto = uGetOrderId::TGetOrderIdT<uGetOrderId::OrderVariant::Pagto>;
using TItems = TGetOrderIdPagto::TItems;
using TShippings = TGetOrderIdPagto::TShippings;

}  // namespace uGetOrderIdPagto

using uGetOrderIdPagto::TGetOrderIdPagto;
