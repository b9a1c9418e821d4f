#pragma once
// Data module of the order side: the statements of the order import, of the order feed and of the
// order-status queue, on the routine's session. Templates keep their %s placeholders; the
// documents fill them as bound values on twins of their own (the "...Exec" components name them).
//
// The feed record's PROCESSADO tells where an order stands: 'N' recorded, its import not yet
// completed (the feed imports it); NULL with no STATUS imported (or nothing to import) and the
// record not yet updated from the hub (a later pass updates it); NULL with STATUS
// kStatusNaoEncontrado the hub answered 404 (the item is only acknowledged); 'S' updated.

#include <map>

#include "platform/db/OraQuery.h"
#include "platform/vcl/TDataModule.h"

// STATUS of a feed record whose order the hub did not know (404) when the feed fetched it (a
// literal: the screens' statements carry it too).
#define VTQ_STATUS_NAO_ENCONTRADO "Não encontrado na plataforma"
inline constexpr const char* kStatusNaoEncontrado = VTQ_STATUS_NAO_ENCONTRADO;

class TdmOrders : public TDataModule {
public:
    TdmOrders();   // after dmRotina

    // Order import into the import tables, and the feed record's update.
    vtq::db::OraQuery qryUpStatusFeedOrders;
    vtq::db::OraQuery qryExcluirPagtoImpPed;
    vtq::db::OraQuery qryExcluirItemImpPed;
    vtq::db::OraQuery qryExcluirCabImpPed;
    vtq::db::OraQuery qryIntegrarPedido, qryIntegrarPedidoExec;
    // A note on the order's import log (process, text, order): texts cut to fit their columns.
    vtq::db::OraQuery qryNotaImpPed;
    vtq::db::OraQuery qryIntegracao;       // the ERP import block: branch, representative, order
    vtq::db::OraQuery qryIntegracaoFull;   // the same procedure without arguments; not run
    vtq::db::OraQuery qryUpDadosFeedOrders;
    vtq::db::OraQuery qryDelFeedOrdersWint;
    vtq::db::OraQuery qryFilaPedido, qryFilaPedidoItem, qryFilaPedidoPagto;   // insert targets

    // Order feed.
    // Known and not pending: the number of such records (0 or 1), their TOKEN and STATUS.
    vtq::db::OraQuery qryConsultarPedido, qryConsultarPedidoExec;
    // The record's TOKEN: the notification its last update came from.
    vtq::db::OraQuery qryTokenFeedOrders;
    // The claim of a pending (or cancelled) record: its row lock, taken without waiting; no row
    // when another runner holds it or the record is no longer to import.
    vtq::db::OraQuery qryReservarPedido;
    // Committed with the import: the record is imported and waits for its update (no longer
    // pending, nor read as cancelled).
    vtq::db::OraQuery qryMarcarImportado;
    // Records whose update did not happen, and their number.
    vtq::db::OraQuery qryFeedOrdersIncompletos, qryFeedOrdersIncompletosValid;
    vtq::db::OraQuery qryFeedOrdersLog;    // insert target of the feed record
    vtq::db::OraQuery qryFeedOrders;       // empty: the feed text of an empty answer
    vtq::db::OraQuery qryFeedOrdersBkp;    // a sample feed answer; not run
    // The ERP order of this integration the hub has cancelled while the ERP keeps it open (not
    // cancelled, not invoiced, not waiting for payment): its number and position.
    vtq::db::OraQuery qryPedidoErpAberto;
    // Where the ERP's import left the web order of an order (0 none, 1 waiting, 2 accepted, 3
    // refused) and the ERP's reason; one row, whether the web order exists or not.
    vtq::db::OraQuery qrySituacaoErp;
    // The operator's import: the ERP order of this integration made from the order; the feed
    // record locked without waiting (no row when another runner holds it or there is none); its
    // number of records.
    vtq::db::OraQuery qryPedidoErp, qryReservarRegistro, qryExisteRegistro;

    // Order-status queue.
    vtq::db::OraQuery qryFilaStatusPedidoValid;
    vtq::db::OraQuery qryFilaStatusPedido;
    vtq::db::OraQuery qryFilaStatusPedidoLog;
    // One row of an order by its key: rows of the order queued after a pass read the queue stay.
    vtq::db::OraQuery qryStatusPedRemoverFila;
};

extern TdmOrders* dmOrders;

// The insert targets of a thread's inserts into the order tables, each opened at its first use and
// kept while the object lives: a table's shape is read once, not once per row. The first object
// alive on a thread is the thread's, and the later ones there hand out its targets (the feed keeps
// one for its pass, so an import inside it reads no shape again). Used on its own thread only.
class TAlvosInsercao {
public:
    TAlvosInsercao();
    ~TAlvosInsercao();
    TAlvosInsercao(const TAlvosInsercao&) = delete;
    TAlvosInsercao& operator=(const TAlvosInsercao&) = delete;

    // The open twin of an insert-target component ("SELECT * FROM <table> WHERE 0 = 1"), for
    // vtq::dataset::insertJsonObject. Throws what opening it throws; a target that failed to open
    // is opened again at the next use.
    vtq::db::OraQuery& alvo(const vtq::db::OraQuery& pModelo);

private:
    std::map<const vtq::db::OraQuery*, vtq::db::OraQuery> abertos_;
    bool daThread_;
};
