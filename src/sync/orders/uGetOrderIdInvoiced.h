#pragma once
// The order document of an order whose answer carries an invoice: the member set of TGetOrderId,
// with the invoice read.

#include "sync/orders/uGetOrderId.h"

namespace uGetOrderIdInvoiced {

using TGetOrderIdInvoiced = uGetOrderId::TGetOrderIdT<uGetOrderId::OrderVariant::Invoiced>;
using TItems = TGetOrderIdInvoiced::TItems;
using TShippings = TGetOrderIdInvoiced::TShippings;
using uGetOrderId::TInvoice;

}  // namespace uGetOrderIdInvoiced

using uGetOrderIdInvoiced::TGetOrderIdInvoiced;
