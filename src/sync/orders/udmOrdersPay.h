#pragma once
// Data module of the payment-status check: its candidate queries, the ERP order updates and the
// log insert target, on the routine's session. The updates touch only this integration's orders
// (OBS2 'INTEGRACAO ANYMARKET'); their %s is the order number, bound.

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
    // The ERP order number of an order of this integration that still waits for payment, its row
    // locked for the caller's transaction; no row when another session holds it locked.
    vtq::db::OraQuery qryNumpedPayPed;
    vtq::db::OraQuery qryFilaStatusPayPedidoLog;
};

extern TdmOrdersPay* dmOrdersPay;
