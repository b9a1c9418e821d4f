#pragma once
// The payment-status check: imported orders of this integration still waiting for payment (at
// most five days old) are asked for at the hub; a pending one is blocked, a paid one released, a
// cancelled one cancelled in the ERP. Runs in one place at a time within the process.
//
// An order the ERP cancelled or invoiced is left alone whatever the hub says. A cancellation goes
// first: the order is marked 'Pagamento Recusado' only when the ERP's cancellation reports it
// cancelled, and only while it is still waiting for payment when the check comes to it. The ERP
// order's row stays locked in the database from that check until the cancellation and the mark
// are committed together, so an order is cancelled once even by two processes; a check that
// finds the row locked skips the order (the holder deals with it). An order the ERP did not
// cancel keeps its position; the routine log says why, once until the order or the answer
// changes. A cancelled or released order's feed record takes the hub's status. An answer of the
// hub about another order than the one asked for is refused and changes nothing. Every ERP
// update touches only this integration's orders. Failures go to the routine log as
// "TQueueStatusOrderPayment.<operation>".

#include <QDateTime>
#include <QString>

#include "sync/engine/TFilaCatalogo.h"

namespace uQueueStatusOrderPayment {

// The hub's order status as the order page names it ("Pendente", "Pago", "Cancelado" ...); an
// unknown one as it is.
QString nomeStatusPedido(const QString& pStatus);

// One candidate order; JSON names are the query's columns.
class TItems {
public:
    QString FCliente;
    QDateTime FData;
    QString FNumpedcli;
    qint64 FNumpedrca = 0;
    QString FObs1;
    QString FPosicao;
    double FVlatend = 0;
    VTQ_JSON_CLASS
};

class TQueueStatusOrderPayment : public TJsonDTO {
public:
    using Linha = TItems;
    TListPair<TItems> FItems;
    TObjectList<TItems>& Items() { return FItems.list(); }

    TQueueStatusOrderPayment();
    ~TQueueStatusOrderPayment() override;
    VTQ_JSON_DTO

    // Candidates waiting; 0 when they cannot be counted.
    qint32 validar();
    // The candidates as a JSON array; "" when there are none or they cannot be read.
    QString obter();
    // Checks every candidate, in DATA order; "Ok".
    QString sincronizar();
    // Applies the hub's payment state of one order (blocked when pending, released when paid)
    // and brings its feed record's status to the hub's; "Ok", or the failure's message (an answer
    // without a status is one). What it did is in resumo().
    QString atualizar(qint64 pNumpedRca);
    // What the last atualizar did, for the operator; empty after a failure.
    const QString& resumo() const { return resumo_; }
    // Whether the last atualizar blocked or released the ERP order.
    bool alterouErp() const { return alterou_; }
    // Runs the ERP's cancellation of one ERP order; true when it reports the order cancelled.
    // sem chamador: cancelarPedido
    bool cancelarPedido(qint64 pNumped);
    // Inserts one JSON row into VTQTBL_LOGSTATUSPAY_ANYMARKET.
    void gerarLog(const QString& pJson);

private:
    struct TStatusHub {
        QString status;      // empty when the answer has none
        QString recusa;      // why an answer about another order is refused
        QString semStatus;   // why there is no status
    };
    // The order's status at the hub.
    TStatusHub statusNoMarketplace(qint64 pNumpedRca) const;
    // The ERP's cancellation inside the session's transaction (nothing committed); throws.
    static bool cancelarNaTransacao(qint64 pNumped);
    // PENDING blocks, PAID_WAITING_SHIP releases an order still waiting for payment; anything else
    // changes nothing in the ERP. With pRegistro the feed record takes the hub's status, in the
    // same transaction. True when the ERP order changed; throws.
    bool aplicarPagamento(qint64 pNumpedRca, const QString& pStatus, bool pRegistro) const;
    // The hub cancelled the order: cancel it in the ERP while it still waits for payment.
    void cancelarRecusado(qint64 pNumpedRca);

    vtq::sync::TMotorFila motor_;
    QString resumo_;
    bool alterou_ = false;
};

}  // namespace uQueueStatusOrderPayment

using uQueueStatusOrderPayment::TQueueStatusOrderPayment;
