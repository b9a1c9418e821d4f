#pragma once
// The refresh of one order's feed record from the hub, one fetch serving it; the order document
// an answer of the hub calls for; and the hub's statuses after which an order changes no more.

#include <QString>

#include "api/http/udmApiNetHTTP.h"
#include "sync/orders/uGetOrderId.h"

// The feed record's STATUS of an order the hub has cancelled (a record stored with the caption
// 'Cancelado', as earlier versions of the import wrote it, reads as cancelled too): SQL literals.
#define VTQ_STATUS_CANCELADO "'CANCELED', 'Cancelado'"
// The feed record's STATUS of an order that no longer changes at the hub: cancelled, concluded
// (delivered) or invoiced. SQL literals; the screens' statements carry them.
#define VTQ_STATUS_FINAIS VTQ_STATUS_CANCELADO ", 'CONCLUDED', 'INVOICED'"

namespace vtq::sync {

// Runs pComDoc on a new order document of the kind the answer calls for: the invoiced one when
// the answer carries an invoice access key, otherwise the plain one.
template <class F>
QString comDocumento(const TRetornoApi& r, F&& pComDoc) {
    if (r.jsonretorno.toUpper().contains(QLatin1String("ACCESSKEY"))) {
        uGetOrderId::TGetOrderIdT<uGetOrderId::OrderVariant::Invoiced> doc;
        return pComDoc(doc);
    }
    uGetOrderId::TGetOrderId doc;
    return pComDoc(doc);
}

// Fetches order n from the hub once and copies the answer into its feed record (atualizarCom
// logs its own failure). True when the hub answered 200. Any other answer changes nothing: a 404
// leaves the record in place (it is what tells the feed the order is known), and a refusal or no
// answer is left for the next refresh. Never throws.
bool atualizarPedidoDaPlataforma(qint64 pNumpedRca);

}   // namespace vtq::sync
