/*
 * Holds the fixed table of synchronisation queues, one row for each grid row, and the lookups over
 * it. Each row pairs a worker definition with the queue's names, its log table and the column
 * holding each record's outcome, plus the pass and worker factory of its queue document class.
 * Lookups by name or row scan the table in order and return nullptr when nothing matches. Two
 * queries read a queue's log table on the login session and then roll that session back.
 */
#include "sync/Filas.h"

#include <chrono>
#include <iterator>

#include "core/udmRotina.h"
#include "core/uhelOraQuery.h"
#include "sync/brands/uQueueBrands.h"
#include "sync/categories/uQueueCategories.h"
#include "sync/orders/uGetQueueStatusOrderVodavuz.h"
#include "sync/orders/uQueueOrdersFeed.h"
#include "sync/orders/uQueueStatusOrderPayment.h"
#include "sync/prices/uQueuePrices.h"
#include "sync/products/uQueueProducts.h"
#include "sync/stocks/uQueueStocks.h"
#include "sync/variations/uQueueVariations.h"

namespace vtq::sync {

namespace {

using std::chrono::seconds;

// Instantiates the worker for queue document TQueue; the table stores this as a plain function
// pointer, so each row picks its worker type without a switch.
template <class TQueue>
TSyncWorker* novoWorker(const TDefinicaoWorker& pDefinicao, QObject* pParent) {
    return new TSyncWorkerDe<TQueue>(pDefinicao, pParent);
}

// clang-format off
// What a row takes from its queue document's class: the class's name, its pass and its worker.
#define VTQ_DOCUMENTO(TQueue) #TQueue, passar<TQueue>, novoWorker<TQueue>

// One row per queue, in the grid's order.
const TFilaRegistrada kFilas[] = {
    {{1, "TSyncCategories", "Categorias", seconds(4), false}, "Categorias", "categories",
     "VTQTBL_LOGFILACATEGORIA_ANYMARKET", "RETORNOAPI", VTQ_DOCUMENTO(TQueueCategories)},
    {{2, "TSyncBrands", "Marcas", seconds(4), false}, "Marcas", "brands", "VTQTBL_LOGFILAMARCA_ANYMARKET",
     "RETORNOAPI", VTQ_DOCUMENTO(TQueueBrands)},
    {{3, "TSyncVariations", "Variações", seconds(4), false}, "Variações", "variations",
     "VTQTBL_LOGFILAVARIACAO_ANYMARKET", "RETORNOAPI", VTQ_DOCUMENTO(TQueueVariations)},
    {{4, "TSyncProducts", "Produtos", seconds(4), false}, "Produtos", "products", "VTQTBL_LOGFILAPRODUTO_ANYMARKET",
     "RETORNOAPI", VTQ_DOCUMENTO(TQueueProducts)},
    {{5, "TSyncPrices", "Preços", seconds(4), false}, "Preços", "prices", "VTQTBL_LOGFILAPRECO_ANYMARKET",
     "RETORNOAPI", VTQ_DOCUMENTO(TQueuePrices)},
    {{6, "TSyncStocks", "Estoques", seconds(4), false}, "Estoques", "stocks", "VTQTBL_LOGFILAESTOQUE_ANYMARKET",
     "RETORNOAPI", VTQ_DOCUMENTO(TQueueStocks)},
    {{7, "TSyncOrders", "Pedidos", seconds(4), false}, "Pedidos", "orders", "VTQTBL_FEEDORDERS_ANYMARKET", "STATUS",
     VTQ_DOCUMENTO(TQueueOrdersFeed), "nenhum pedido importado"},
    {{8, "TSyncStatusOrders", "Status Pedidos", seconds(4), false}, "Status Pedidos", "order-status",
     "VTQTBL_LOGSTATUSPEDIDO_ANYMARKET", "OBSPROCESSAMENTO", VTQ_DOCUMENTO(TGetQueueStatusOrderVodavuz)},
    {{9, "TSyncStatusOrdersPayment", "Status Pagamento Pedidos", seconds(9), true}, "Status Pagamentos",
     "order-payments", "PCPEDC", "OBS1", VTQ_DOCUMENTO(TQueueStatusOrderPayment)},
};

#undef VTQ_DOCUMENTO
// clang-format on

static_assert(std::size(kFilas) == kQuantidadeFilas);

}  // namespace

// The span views the static table, so it stays valid for the whole run.
std::span<const TFilaRegistrada> filas() { return kFilas; }

// An exact, case-sensitive match against the Latin-1 name; the first matching row is returned.
const TFilaRegistrada* fila(const QString& pNome) {
    for (const TFilaRegistrada& f : kFilas)
        if (pNome == QLatin1String(f.nome)) return &f;
    return nullptr;
}

// Rows are found by the worker definition's row number, not by their position in the table.
const TFilaRegistrada* filaDaLinha(int pLinha) {
    for (const TFilaRegistrada& f : kFilas)
        if (f.worker.linha == pLinha) return &f;
    return nullptr;
}

QStringList nomesDasFilas() {
    QStringList r;
    for (const TFilaRegistrada& f : kFilas) r << QString::fromLatin1(f.nome);
    return r;
}

const TDefinicaoWorker* definicaoWorker(int pLinha) {
    const TFilaRegistrada* f = filaDaLinha(pLinha);
    return f ? &f->worker : nullptr;
}

// An unknown row gives nullptr; otherwise the row's factory builds the TSyncWorkerDe of its queue
// document with the given parent.
TSyncWorker* criarWorker(int pLinha, QObject* pParent) {
    const TFilaRegistrada* f = filaDaLinha(pLinha);
    return f ? f->criarWorker(f->worker, pParent) : nullptr;
}

std::vector<std::pair<QString, qint64>> retornosNoLog(const TFilaRegistrada& pFila) {
    vtq::db::OraQuery q(&dmRotina->dbLogin, QStringLiteral("qryRetornosNoLog"));
    // Column and table are passed as SqlIdent identifiers, not bound values; each outcome is
    // returned with its count, most frequent first, with ties ordered by the outcome text.
    const BoundSql sql = preencherSQL(
        QStringLiteral("SELECT %s AS RETORNO, COUNT(*) AS QTD FROM %s GROUP BY %s ORDER BY 2 DESC, 1"),
        {SqlIdent{QString::fromLatin1(pFila.colunaRetorno)}, SqlIdent{QString::fromLatin1(pFila.tabelaLog)},
         SqlIdent{QString::fromLatin1(pFila.colunaRetorno)}});
    q.setSqlText(sql.sql);
    q.open();   // throws
    std::vector<std::pair<QString, qint64>> r;
    for (q.first(); !q.eof(); q.next())
        r.emplace_back(q.fieldByName(QStringLiteral("RETORNO")).asString(), q.fieldByName(QStringLiteral("QTD")).asLargeInt());
    q.close();
    // The read ends with a rollback, so no transaction is left open on the shared login session.
    dmRotina->dbLogin.rollback();
    return r;
}

TContagemLog contarNoLog(const TFilaRegistrada& pFila, const QDateTime& pDesde, const QString& pSucesso) {
    vtq::db::OraQuery q(&dmRotina->dbLogin, QStringLiteral("qryContagemNoLog"));
    const SqlIdent coluna{QString::fromLatin1(pFila.colunaRetorno)};
    // COUNT of a CASE without ELSE counts only rows whose outcome equals pSucesso, among rows
    // processed at or after pDesde; 10 such rows with 7 matching give TOTAL 10 and SUCESSO 7.
    const BoundSql sql =
        preencherSQL(QStringLiteral("SELECT COUNT(*) AS TOTAL, COUNT(CASE WHEN %s = %s THEN 1 END) AS SUCESSO FROM %s "
                                    "WHERE DTPROCESSAMENTO >= %s"),
                     {coluna, QVariant(pSucesso), SqlIdent{QString::fromLatin1(pFila.tabelaLog)}, QVariant(pDesde)});
    q.setSqlText(sql.sql);
    q.setParams(sql.params);
    // Left as default-constructed when the query returns no row.
    TContagemLog c;
    try {
        q.open();   // throws
        if (!q.eof())
            c = {q.fieldByName(QStringLiteral("TOTAL")).asLargeInt(),
                 q.fieldByName(QStringLiteral("SUCESSO")).asLargeInt()};
        q.close();
    } catch (...) {
        dmRotina->dbLogin.rollback();
        throw;
    }
    dmRotina->dbLogin.rollback();   // a read: nothing of it stays open on the session
    return c;
}

}  // namespace vtq::sync
