#pragma once
// The queues by name (the catalogue entity folders' names: categories, brands, variations,
// products, prices, stocks; then orders, the order feed; order-status, the status push;
// order-payments, the payment check), each with one pass run as the drivers
// run it: create the queue document, count the waiting rows, synchronise only when rows wait,
// free the document.

#include <QString>
#include <QStringList>
#include <span>
#include <utility>
#include <vector>

namespace vtq::sync {

// What one pass did.
struct TPassagem {
    qint32 aguardando = 0;   // rows waiting when it began (validar)
    QString resultado;       // sincronizar's result; empty when no row waited
    bool executada() const { return aguardando > 0; }
};

struct TFilaRegistrada {
    const char* nome;        // the entity folder's name
    const char* tabelaLog;   // where its rows are logged
    TPassagem (*passar)();
    const char* colunaRetorno = "RETORNOAPI";   // the outcome column of tabelaLog
};

template <class TQueue>
TPassagem passar() {
    TQueue doc;
    TPassagem p;
    p.aguardando = doc.validar();
    if (p.executada()) p.resultado = doc.sincronizar();
    return p;
}

// sem chamador: filas
std::span<const TFilaRegistrada> filas();
const TFilaRegistrada* fila(const QString& pNome);   // nullptr when no queue has that name
QStringList nomesDasFilas();

// The rows of the queue's log table per outcome (NULL as an empty text), most frequent first.
// Throws when the table cannot be read.
std::vector<std::pair<QString, qint64>> retornosNoLog(const TFilaRegistrada& pFila);

}  // namespace vtq::sync
