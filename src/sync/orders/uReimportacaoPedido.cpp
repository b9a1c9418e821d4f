#include "sync/orders/uReimportacaoPedido.h"

#include <stdexcept>

#include "api/http/udmApiNetHTTP.h"
#include "core/udmRotina.h"
#include "platform/dataset/DataSetSerialize.h"
#include "sync/engine/TMotorFila.h"
#include "sync/orders/uGetOrderId.h"
#include "sync/orders/uGetOrderIdPagto.h"
#include "sync/orders/uOperacoesPedido.h"
#include "sync/orders/udmOrders.h"

namespace vtq::sync {

namespace {

using D = TReimportacao::Desfecho;

vtq::db::OraSession& sessao() {
    return *dmOrders->qryFeedOrdersLog.session();
}

void desfazer() {
    try {
        sessao().rollback();
    } catch (const std::exception&) {
    }
}

qint64 pedidoNoErp(qint64 n) {
    const QVariantList r = consultarNaTransacao(dmOrders->qryPedidoErp, {QVariant(n)});
    return r.isEmpty() ? 0 : r.front().toLongLong();
}

// The feed record locked for this transaction, created (uncommitted) when there is none; false
// when another runner holds it.
bool reservar(qint64 n) {
    if (consultarNaTransacao(dmOrders->qryReservarRegistro, {QVariant(n)}).isEmpty()) {
        if (consultarNaTransacao(dmOrders->qryExisteRegistro, {QVariant(n)}).value(0).toLongLong() > 0) return false;
        vtq::json::Json registro = {{"NUMPEDRCA", n}, {"PROCESSADO", "N"}};
        TAlvosInsercao alvos;
        try {
            vtq::dataset::insertJsonObject(alvos.alvo(dmOrders->qryFeedOrdersLog), registro);
        } catch (const std::exception& e) {
            if (QString::fromUtf8(e.what()).contains(QLatin1String("PK"))) return false;   // a runner just made it
            throw;
        }
    }
    executarNaTransacao(dmOrders->qryMarcarImportado, {QVariant(n)});
    return true;
}

// The purge of n's import rows inside the transaction.
void purgar(qint64 n) {
    for (const TComandoPurga& c : kPurgaImportacao)
        executarNaTransacao(componenteRotina("qryPurgaImportacao", c.sql), {QVariant(n)}, QString::fromLatin1(c.gemeo));
}

}   // namespace

TReimportacao importarDaResposta(qint64 pNumpedRca, const TRetornoApi& pResposta) {
    TReimportacao r;
    try {
        desfazer();   // nothing of another operation's goes with this one
        if ((r.numped = pedidoNoErp(pNumpedRca)) != 0) {
            desfazer();
            r.desfecho = D::JaNoErp;
            return r;
        }
        TGetOrderIdPagto estado;   // the status only: one the hub will not have imported changes nothing
        estado.setAsJson(pResposta.jsonretorno);
        if (estado.FStatus == QLatin1String("CANCELED") || estado.FStatus == QLatin1String("INVOICED") ||
            estado.FStatus == QLatin1String("CONCLUDED")) {
            desfazer();
            r.desfecho = D::NaoImportavel;
            r.status = estado.FStatus;
            return r;
        }
        if (!reservar(pNumpedRca)) {
            desfazer();
            r.desfecho = D::EmOutroLugar;
            return r;
        }
        purgar(pNumpedRca);
        TGetOrderId doc;
        const QString resultado = doc.sincronizarCom(pNumpedRca, pResposta);   // commits it all, or undoes it all
        if (resultado != QLatin1String("Ok")) {
            desfazer();
            r.motivo = resultado;
            return r;
        }
    } catch (const std::exception& e) {
        desfazer();
        r.motivo = falhaParaOperador(QStringLiteral("reimportarPedido"), e);
        return r;
    }
    TGetOrderId().atualizarCom(pNumpedRca, pResposta);   // logs its own failure
    try {
        r.numped = pedidoNoErp(pNumpedRca);
    } catch (const std::exception&) {
        r.numped = 0;
    }
    r.desfecho = D::Importado;
    return r;
}

}   // namespace vtq::sync
