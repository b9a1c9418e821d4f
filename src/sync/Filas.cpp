#include "sync/Filas.h"

#include <stdexcept>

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

// One line per queue.
const TFilaRegistrada kFilas[] = {
    {"categories", "VTQTBL_LOGFILACATEGORIA_ANYMARKET", passar<TQueueCategories>},
    {"brands", "VTQTBL_LOGFILAMARCA_ANYMARKET", passar<TQueueBrands>},
    {"variations", "VTQTBL_LOGFILAVARIACAO_ANYMARKET", passar<TQueueVariations>},
    {"products", "VTQTBL_LOGFILAPRODUTO_ANYMARKET", passar<TQueueProducts>},
    {"prices", "VTQTBL_LOGFILAPRECO_ANYMARKET", passar<TQueuePrices>},
    {"stocks", "VTQTBL_LOGFILAESTOQUE_ANYMARKET", passar<TQueueStocks>},
    {"orders", "VTQTBL_FEEDORDERS_ANYMARKET", passar<TQueueOrdersFeed>, "STATUS"},
    {"order-status", "VTQTBL_LOGSTATUSPEDIDO_ANYMARKET", passar<TGetQueueStatusOrderVodavuz>, "OBSPROCESSAMENTO"},
    {"order-payments", "PCPEDC", passar<TQueueStatusOrderPayment>, "OBS1"},
};

}  // namespace

std::span<const TFilaRegistrada> filas() { return kFilas; }

const TFilaRegistrada* fila(const QString& pNome) {
    for (const TFilaRegistrada& f : kFilas)
        if (pNome == QLatin1String(f.nome)) return &f;
    return nullptr;
}

QStringList nomesDasFilas() {
    QStringList r;
    for (const TFilaRegistrada& f : kFilas) r << QString::fromLatin1(f.nome);
    return r;
}

std::vector<std::pair<QString, qint64>> retornosNoLog(const TFilaRegistrada& pFila) {
    vtq::db::OraQuery q(&dmRotina->dbLogin, QStringLiteral("qryRetornosNoLog"));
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
    dmRotina->dbLogin.rollback();
    return r;
}

}  // namespace vtq::sync
