#pragma once
// The nine queues, declared once, in the progress grid's order: categories, brands, variations,
// products, prices, stocks (the catalogue entity folders' names); orders, the order feed;
// order-status, the status push; order-payments, the payment check. A queue's row gives its grid
// row and worker (class name, label, pause, the demand reset), its name, its log table and outcome
// column, the class of its document, one pass run as the drivers run it (create the queue document,
// count the waiting rows, synchronise only when rows wait, free the document) and its worker.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <span>
#include <utility>
#include <vector>

#include "sync/orders/uDesfechoFeed.h"
#include "sync/workers/uSyncWorker.h"

namespace vtq::sync {

// What one pass did.
struct TPassagem {
    qint32 aguardando = 0;   // rows waiting when it began (validar)
    QString resultado;       // sincronizar's result; empty when no row waited (TFilaRegistrada::semResultado)
    qint32 semResposta = 0;   // rows whose call got no answer (a catalogue-style queue's)
    uQueueOrdersFeed::TDesfechosFeed pedidos;   // the order feed's: what it did with each order of its feed
    bool feedIlegivel = false;                  // the order feed's: the hub's feed could not be read
    bool executada() const { return aguardando > 0; }
};

inline constexpr int kQuantidadeFilas = 9;

struct TFilaRegistrada {
    TDefinicaoWorker worker;     // the grid row (1 to 9) and what sets its worker apart
    const char* rotulo;          // the row's label until its worker reports, UTF-8
    const char* nome;            // the queue's name (a catalogue queue's: its entity folder's)
    const char* tabelaLog;       // where its rows are logged
    const char* colunaRetorno;   // the outcome column of tabelaLog
    const char* documento;       // the queue document's class, the prefix of its routine-log processes
    TPassagem (*passar)();
    TSyncWorker* (*criarWorker)(const TDefinicaoWorker& pDefinicao, QObject* pParent);
    // What a pass with an empty result did, UTF-8; nullptr: its rows could not be read.
    const char* semResultado = nullptr;
};

template <class TQueue>
TPassagem passar() {
    TQueue doc;
    TPassagem p;
    p.aguardando = doc.validar();
    if constexpr (requires { doc.filaLida(); }) p.feedIlegivel = !doc.filaLida();
    if (p.executada()) {
        p.resultado = doc.sincronizar();
        if constexpr (requires { doc.semResposta(); }) p.semResposta = doc.semResposta();
        if constexpr (requires { doc.desfechos(); }) p.pedidos = doc.desfechos();
    }
    return p;
}

// sem chamador: filas
std::span<const TFilaRegistrada> filas();
const TFilaRegistrada* fila(const QString& pNome);   // nullptr when no queue has that name
const TFilaRegistrada* filaDaLinha(int pLinha);      // nullptr when pLinha is not 1 to 9
QStringList nomesDasFilas();

// The definition of row pLinha's worker; nullptr when pLinha is not 1 to 9.
const TDefinicaoWorker* definicaoWorker(int pLinha);
// The worker of row pLinha, not started; nullptr for any other row.
TSyncWorker* criarWorker(int pLinha, QObject* pParent = nullptr);

// The rows of the queue's log table per outcome (NULL as an empty text), most frequent first.
// Throws when the table cannot be read.
std::vector<std::pair<QString, qint64>> retornosNoLog(const TFilaRegistrada& pFila);
// The rows of the queue's log table processed from pDesde on, and of those the ones whose outcome
// is pSucesso. Throws when the table cannot be read.
struct TContagemLog {
    qint64 total = 0;
    qint64 comSucesso = 0;
};
TContagemLog contarNoLog(const TFilaRegistrada& pFila, const QDateTime& pDesde, const QString& pSucesso);

}  // namespace vtq::sync
