#pragma once
// Screen SQL data module: the statements of the operator screens as query components, each on the
// session its screen needs (the operator's ERP session or the routine's own), and the processing
// window of the operator action that is running now.
//
// Templates keep their %s placeholders; callers fill them with preencherSQL (bound values) and run
// the result on the template's "...Exec" twin. A template is never opened itself. qryLogView has no
// text of its own: each log search copies one of the log templates into it.

#include <QPointer>

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/OraQuery.h"
#include "platform/vcl/TDataModule.h"
#include "sync/orders/uAtualizacaoPedido.h"
#include "sync/orders/udmOrders.h"
#include "ui/kit/uhrdProcessando.h"

// The feed record's order status (O.STATUS: the hub's status code) as the order screens name it;
// the order view shows it and the status filter compares with it. A record stored with the
// caption 'Cancelado' (as earlier versions of the import wrote it) reads as cancelled too.
#define VTQ_STATUS_PEDIDO                                                                                        \
    "DECODE (O.STATUS, 'PENDING', 'Pendente', 'PAID_WAITING_SHIP', 'Pago', 'CONCLUDED', 'Entregue ao Cliente', " \
    "'INVOICED', 'Faturado', 'CANCELED', 'Cancelado', 'Cancelado', 'Cancelado', "                                \
    "'PAID_WAITING_DELIVERY', 'Entregue a Transportadora', '" VTQ_STATUS_NAO_ENCONTRADO "', O.STATUS, NULL)"
// The feed records of orders the hub has cancelled.
#define VTQ_PEDIDO_CANCELADO "O.STATUS IN (" VTQ_STATUS_CANCELADO ")"

class TdmDados : public TDataModule {
public:
    // pErp: the operator's ERP session (the login module's); the order statements use dmRotina's.
    // After dmRotina. Without an ERP session the ERP components have none until one is set.
    explicit TdmDados(vtq::db::OraSession* pErp = nullptr);
    // The operator's session, once the logon opened it (interactive mode creates this module first).
    void definirSessaoErp(vtq::db::OraSession* pErp);

    // Session information [ERP]: EQUIPAMENTO, USUARIOSO, PROGRAMA.
    vtq::db::OraQuery qryDadosSessao;

    // The log grids [ERP] and the templates copied into it.
    vtq::db::OraQuery qryLogView;
    vtq::db::OraQuery qryQueueCatLogView, qryQueueBrandLogView, qryQueueVariationsLogView;
    vtq::db::OraQuery qryQueueProductLogView, qryQueuePricesListLogView, qryQueueStockLogView;
    vtq::db::OraQuery qryQueueOrderLogView, qryQueueStatusOrderLogView;

    // Packaging maintenance [ERP]; edits are posted by ROWID, then qryEmbalagemAfterPost.
    vtq::db::OraQuery qryEmbalagem;
    // Barcode lookups (barcode; the *131 forms also the user's number), run on the login module.
    vtq::db::OraQuery qryGetProdEmb, qryGetDescEmb, qryGetProdEmb131, qryGetDescEmb131;
    // Client copy of the packaging list: never opened; clearing the packaging screen closes it.
    vtq::dataset::ClientDataSet cdsEmbalagem{QStringLiteral("cdsEmbalagem")};

    // Order follow-up.
    vtq::db::OraQuery qryGetFeedOrdersWint, qryGetFeedOrdersWintExec;   // [routine]
    vtq::db::OraQuery qryPedidoVodavuzNeg;                              // [ERP] rejected web orders
    vtq::db::OraQuery qryPedidoVodavuzImp;                              // [routine] imported ones
    vtq::db::OraQuery qryItensRejeitados, qryLogPedNaoImp;              // [ERP]; callers add NUMPEDRCA
    vtq::db::OraQuery qryConsultaPedPopMenuExec;                        // [routine]; not used

    // Templates and their twins.
    vtq::db::OraQuery qryIntegracao, qryIntegrarPedidoExec;   // branch, representative, NUMPEDRCA
    vtq::db::OraQuery qryDeleteVTQTBL_FILAPEDIDOC, qryDeleteVTQTBL_FILAPEDIDOI, qryDeleteVTQTBL_FILAPEDIDOP;
    vtq::db::OraQuery qryDeleteFilaExec;
    vtq::db::OraQuery qryDeletePCPEDIFV, qryDeletePCPEDIFVExec;
    vtq::db::OraQuery qryDeletePCPEDCFV, qryDeletePCPEDCFVExec;
    vtq::db::OraQuery qryUpdatePCPEDCFV, qryUpdatePCPEDCFVExec;   // NUMPEDRCA, branch
    vtq::db::OraQuery qryConsultarPedido, qryConsultarPedidoExec;   // first field: the count
    vtq::db::OraQuery qryUpdateCadCliPedCab, qryUpdateCadCliPedItem;   // customer (twice for the header), NUMPEDRCA
    vtq::db::OraQuery qryUpdateCadCliExec;                             // [ERP]

    // After every posted edit of qryEmbalagem: commits its session; on failure rolls it back and
    // throws std::runtime_error "Erro atualizar embalagens: <database message>".
    void qryEmbalagemAfterPost(vtq::db::OraQuery& DataSet);

    // The processing window of the running operator action (its TProcessamentoAcao owns it).
    // Not owned here; reads null once that window is gone.
    // sem chamador: FormProcessamento
    ThrdProcessando* FormProcessamento() const { return FFormProcessamento.data(); }
    void setFormProcessamento(ThrdProcessando* pJanela) { FFormProcessamento = pJanela; }

private:
    QPointer<ThrdProcessando> FFormProcessamento;
};

extern TdmDados* dmDados;
