#pragma once
// Data module of the payment-status check: its candidate queries, the ERP order updates and the
// log insert target, on the routine's session. The updates touch only this integration's orders
// (OBS2 'INTEGRACAO ANYMARKET'), and block, release and look up for cancelling only orders still
// waiting for payment that the ERP has neither cancelled nor invoiced; their %s is the order
// number, bound.

#include "platform/db/OraQuery.h"
#include "platform/vcl/TDataModule.h"

class TdmOrdersPay : public TDataModule {
public:
    TdmOrdersPay();   // after dmRotina

    vtq::db::OraQuery qryFilaStatusPayPedido;
    vtq::db::OraQuery qryFilaStatusPayPedidoValid;
    vtq::db::OraQuery qryBloqPedido;
    vtq::db::OraQuery qryAtualizaPayPed;
    vtq::db::OraQuery qryCancPayPed;
    // The ERP order number and position of an order of this integration that still waits for
    // payment, its row locked for the caller's transaction; no row when another session holds it.
    vtq::db::OraQuery qryNumpedPayPed;
    // The feed record's STATUS brought to the hub's (%s the status, then the order number).
    vtq::db::OraQuery qryStatusFeedPayPed;
    vtq::db::OraQuery qryFilaStatusPayPedidoLog;
};

extern TdmOrdersPay* dmOrdersPay;
