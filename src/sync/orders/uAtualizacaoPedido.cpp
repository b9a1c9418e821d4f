/*
 * Refreshes one order's feed record with a single GetOrdersID call, then lets the answer choose
 * which order document writes it.
 */
#include "sync/orders/uAtualizacaoPedido.h"

#include "sync/engine/TMotorFila.h"

namespace vtq::sync {

bool atualizarPedidoDaPlataforma(qint64 pNumpedRca) {
    const TMotorFila motor(QStringLiteral("TGetOrderId"));
    const TRetornoApi r = motor.chamar(QStringLiteral("GetOrdersID"), {TMotorFila::digitos(pNumpedRca)}, QString());
    if (r.codretorno != 200) return false;
    comDocumento(r, [&](auto& doc) { return doc.atualizarCom(pNumpedRca, r); });
    return true;
}

}   // namespace vtq::sync
