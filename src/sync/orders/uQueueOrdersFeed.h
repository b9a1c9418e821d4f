#pragma once
// The hub's order feed: every order it brings that the ERP side does not know yet is recorded in
// VTQTBL_FEEDORDERS_ANYMARKET, fetched, imported into the import tables and its record completed;
// then the item is acknowledged with its token so the hub drops it. A known order is not imported
// again: its record is brought up to date from the hub before its item is acknowledged, and a
// cancellation at the hub of an order the ERP keeps open is logged (not acted on). After the
// items, the payment-status check runs once. Each pass also completes the records of earlier
// passes whose update from the hub did not happen, once their items have left the feed.
//
// No order is lost on the way: an item is acknowledged only once its order was imported (or the
// hub reported it cancelled, invoiced or concluded). When the import or its fetch fails, the item
// stays in the feed and its record stays pending, so a later pass imports the order. An order
// refused for what the hub's answer holds is fetched again only after passes left out (one, then
// two, four ...; an hour at most) or at once for a new notification, and its routine-log line says
// when. A 404 (the hub does not know the order) marks the record so and the next pass just
// acknowledges the item.
//
// Each notification is worked once: an item whose record was processed from it (the record's
// TOKEN is the item's) costs no call; if a later pass still finds it, nobody acknowledged it, and
// it is acknowledged then. A known order's new notification updates its record from the hub and
// takes the item's token into it before the item is acknowledged.
//
// Several runners on one feed (both modes, a manual pass) import each order once: a runner claims
// a pending record with a row lock taken without waiting, held until the import commits, and the
// import marks the record imported in the same transaction. A runner that finds the order claimed
// leaves the item alone. A runner that dies releases its lock, and the order is pending again.
// Failures go to the routine log as "TQueueOrdersFeed.<step>". The pass tells what it did with
// each order of its feed (desfechos): whether the ERP accepted or refused the order imported, and
// why an order was recorded without an import or not imported.

#include <QString>

#include <unordered_set>

#include "api/json/Pkg.Json.DTO.h"
#include "sync/engine/TMotorFila.h"
#include "sync/orders/uDesfechoFeed.h"

namespace uQueueOrdersFeed {

// One feed item: read from the hub's "id" and "token", written as the record's columns.
class TItems {
public:
    qint64 FId = 0;   // the marketplace order number
    QString FToken;   // the item's acknowledgement token
    VTQ_JSON_CLASS
};

class TQueueOrdersFeed : public TJsonDTO {
public:
    TQueueOrdersFeed();
    ~TQueueOrdersFeed() override;
    VTQ_JSON_DTO

    TListPair<TItems> FItems;
    TObjectList<TItems>& Items() { return FItems.list(); }

    // Reads the feed into Items; their number plus the records waiting for their update, 0 after
    // a failure.
    qint32 validar();
    // Handles the items validar read, in order. The result of the last order import of the pass
    // ("Ok", "Cancelado", "Faturado", "Concluido", "Erro 404" or a failure's text); empty when no
    // order was imported. A failure outside an import ends the pass; the items left wait.
    QString sincronizar();
    // What the last sincronizar did with each item validar read, in the feed's order; an item it
    // did not reach (the pass ended first) is not imported, and says why.
    const TDesfechosFeed& desfechos() const { return desfechos_; }
    // Whether validar read the whole feed (false when the hub's answer was refused or unreadable).
    bool filaLida() const { return filaLida_; }
    // The feed as JSON text; "" for an empty feed or when it could not be read.
    QString obterFila();
    // Inserts the feed record of item pIndex; when it exists already, acknowledges the item.
    QString gerarLog(qint32 pIndex);
    // Acknowledges item pIndex; true when the call was made (a refusal is logged, not returned).
    bool retirarDaFila(qint32 pIndex);

private:
    enum class Registro { Inserido, Existente, Falhou };
    // Inserts the record of item pIndex as pending and commits it. A record that exists already
    // is logged only with pRegistrarExistente; any other failure is logged.
    Registro registrar(qint32 pIndex, bool pRegistrarExistente);
    // Claims the order of item pIndex for this runner (its record inserted only when there is
    // none, then pending, locked, and marked imported in the open transaction); false, with why,
    // when another runner has it or it cannot be had. Never waits for another runner's claim.
    bool reservar(qint32 pIndex, QString& pMotivo);
    // The import of one claimed order and its record's update, from one fetch of the order, and
    // its outcome noted; true when the order was handled and the item may go.
    bool importar(qint32 pIndex, QString& pResultado);
    // Where the ERP's import left the order imported a moment ago.
    void anotarImportado(qint64 pId);
    void anotar(qint64 pId, TDestinoPedido pDestino, const QString& pMotivo = {});
    // The record of a known order brought up to date from the hub, and given the item's token;
    // false when the hub could not be asked (the item stays for the next pass).
    bool atualizarConhecido(qint32 pIndex);
    // The routine-log line of item pIndex's order refused for its content (pMotivo), with when it
    // is fetched again; the line without the order's number.
    QString registrarRecusa(qint32 pIndex, const QString& pMotivo);
    // Updates from the hub the records whose update did not happen, but those of the orders
    // pNoFeed (the feed's items): each is its item's, or its importer's a moment ago.
    void completarRegistros(const std::unordered_set<qint64>& pNoFeed);

    vtq::sync::TMotorFila motor_;
    bool filaLida_ = false;   // validar read the whole feed
    TDesfechosFeed desfechos_;
};

}  // namespace uQueueOrdersFeed

using uQueueOrdersFeed::TQueueOrdersFeed;
