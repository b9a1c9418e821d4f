#pragma once
// Data module of the order side: the statements of the order import, of the order feed and of the
// order-status queue, on the routine's session. Templates keep their %s placeholders; the
// documents fill them as bound values on twins of their own (the "...Exec" components name them).

#include "platform/db/OraQuery.h"
#include "platform/vcl/TDataModule.h"

class TdmOrders : public TDataModule {
public:
    TdmOrders();   // after dmRotina

    // Order import into the import tables, and the feed record's update.
    vtq::db::OraQuery qryUpStatusFeedOrders, qryUpStatusFeedOrdersExec;
    vtq::db::OraQuery qryExcluirPagtoImpPed, qryExcluirPagtoImpPedExec;
    vtq::db::OraQuery qryExcluirItemImpPed, qryExcluirItemImpPedExec;
    vtq::db::OraQuery qryExcluirCabImpPed, qryExcluirCabImpPedExec;
    vtq::db::OraQuery qryIntegrarPedido, qryIntegrarPedidoExec;
    vtq::db::OraQuery qryIntegracao;       // the ERP import block: branch, representative, order
    vtq::db::OraQuery qryIntegracaoFull;   // the same procedure without arguments; not run
    vtq::db::OraQuery qryUpDadosFeedOrders, qryUpDadosFeedOrdersExec;
    vtq::db::OraQuery qryDelFeedOrdersWint, qryDelFeedOrdersWintExec;
    vtq::db::OraQuery qryFilaPedido, qryFilaPedidoItem, qryFilaPedidoPagto;   // insert targets

    // Order feed.
    vtq::db::OraQuery qryConsultarPedido, qryConsultarPedidoExec;
    vtq::db::OraQuery qryFeedOrdersLog;    // insert target of the feed record
    vtq::db::OraQuery qryFeedOrders;       // empty: the feed text of an empty answer
    vtq::db::OraQuery qryFeedOrdersBkp;    // a sample feed answer; not run

    // Order-status queue.
    vtq::db::OraQuery qryFilaStatusPedidoValid;
    vtq::db::OraQuery qryFilaStatusPedido;
    vtq::db::OraQuery qryFilaStatusPedidoLog;
    // One row of an order by its key: rows of the order queued after a pass read the queue stay.
    vtq::db::OraQuery qryStatusPedRemoverFila, qryStatusPedRemoverFilaExec;
};

extern TdmOrders* dmOrders;
