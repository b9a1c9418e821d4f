#include "sync/orders/uQueueOrdersFeed.h"

#include <stdexcept>

#include "platform/dataset/DataSetSerialize.h"
#include "sync/orders/uGetOrderId.h"
#include "sync/orders/uGetOrderIdInvoiced.h"
#include "sync/orders/uQueueStatusOrderPayment.h"
#include "sync/orders/udmOrders.h"

namespace uQueueOrdersFeed {

using vtq::sync::TMotorFila;

VTQ_JSON_MAP(TItems, .field(VTQ_F(FId), "NUMPEDRCA").field(VTQ_F(FToken), "TOKEN"))

VTQ_JSON_MAP(TQueueOrdersFeed, .list("FItems", &TQueueOrdersFeed::FItems, "Items", JSONMarshalled(false)))

namespace {

QString pedido(qint64 pId) { return QStringLiteral("Pedido ") + TMotorFila::digitos(pId); }

// What the order import answers when the order was dealt with: imported, or not to be imported.
bool tratado(const QString& pResultado) {
    return pResultado == QLatin1String("Ok") || pResultado == QLatin1String("Cancelado") ||
           pResultado == QLatin1String("Faturado") || pResultado == QLatin1String("Concluido");
}

// Imports the order with the document the answer calls for; its import result.
template <class TDoc>
QString importarCom(qint64 pId, QString& pAtualizacao) {
    TDoc doc;
    const QString resultado = doc.sincronizar(pId);
    if (tratado(resultado)) pAtualizacao = doc.atualizar(pId);
    return resultado;
}

}  // namespace

TQueueOrdersFeed::TQueueOrdersFeed() : motor_(QStringLiteral("TQueueOrdersFeed")) {}

TQueueOrdersFeed::~TQueueOrdersFeed() = default;

QString TQueueOrdersFeed::obterFila() {
    try {
        const TRetornoApi r = motor_.chamar(QStringLiteral("GetFeedOrders"), {QString()}, QString());
        if (r.jsonretorno == QLatin1String("[]")) return dmOrders->qryFeedOrders.designSql();
        if (r.codretorno != 200)
            motor_.registrar(QStringLiteral("obterFila"),
                             QStringLiteral("Feed de pedidos não obtido: ") + TMotorFila::textoRecusa(r, QString()));
        return r.jsonretorno;
    } catch (const std::exception& e) {
        motor_.registrar(QStringLiteral("obterFila"), QString::fromUtf8(e.what()));
    }
    return QString();
}

qint32 TQueueOrdersFeed::validar() {
    try {
        const QString texto = obterFila();
        setAsJson(texto);
        const QByteArray utf8 = texto.toUtf8();
        if (!texto.isEmpty() && vtq::json::Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false).is_discarded())
            motor_.registrar(QStringLiteral("validar"), QStringLiteral("Feed de pedidos ilegível: ") + texto.left(200));
        for (const auto& m : Skipped()) motor_.registrar(QStringLiteral("validar"), m.text());
        return static_cast<qint32>(Items().Count());
    } catch (const std::exception& e) {
        motor_.registrar(QStringLiteral("validar"), QString::fromUtf8(e.what()));
    }
    return 0;
}

// The record is inserted and left uncommitted: it is committed with the order's import, so an
// order whose import never completed (a failure, a lost connection, the process ending) leaves
// no record behind and counts as new when the feed brings it again.
TQueueOrdersFeed::Registro TQueueOrdersFeed::registrar(qint32 pIndex) {
    const vtq::db::OraQuery& modelo = dmOrders->qryFeedOrdersLog;
    vtq::db::OraQuery q(modelo.session(), modelo.name(), modelo.designSql());
    try {
        q.open();
        vtq::dataset::insertJsonObject(q, vtq::json::toJson(Items()[pIndex]));
        q.close();
        return Registro::Inserido;
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        q.close();
        q.session()->rollback();
        motor_.registrar(QStringLiteral("gerarLog"), pedido(Items()[pIndex].FId) + QStringLiteral(": ") + erro);
        return erro.contains(QLatin1String("PK")) ? Registro::Existente : Registro::Falhou;
    }
}

QString TQueueOrdersFeed::gerarLog(qint32 pIndex) {
    try {
        const Registro r = registrar(pIndex);
        if (r == Registro::Inserido) dmOrders->qryFeedOrdersLog.session()->commit();
        else if (r == Registro::Existente) retirarDaFila(pIndex);
    } catch (const std::exception& e) {
        motor_.registrar(QStringLiteral("gerarLog"), QString::fromUtf8(e.what()));
    }
    return QString();
}

bool TQueueOrdersFeed::retirarDaFila(qint32 pIndex) {
    try {
        const TItems& item = Items()[pIndex];
        // The token as a JSON string: a quote or backslash in it cannot break the body.
        const QString corpo = QStringLiteral("{\"token\": ") + vtq::json::dumpCompact(vtq::json::Json(item.FToken.toStdString())) +
                              QLatin1Char('}');
        const TRetornoApi r = motor_.chamar(QStringLiteral("PutFeedOrders"), {TMotorFila::digitos(item.FId)}, corpo);
        if (r.codretorno < 200 || r.codretorno > 299)
            motor_.registrar(QStringLiteral("retirarDaFila"),
                             pedido(item.FId) + QStringLiteral(" não retirado do feed: ") + TMotorFila::textoRecusa(r, QString()));
        return true;
    } catch (const std::exception& e) {
        motor_.registrar(QStringLiteral("retirarDaFila"), QString::fromUtf8(e.what()));
    }
    return false;
}

bool TQueueOrdersFeed::importar(qint32 pIndex, bool pRegistroNovo, QString& pResultado) {
    const qint64 id = Items()[pIndex].FId;
    vtq::db::OraSession& sessao = *dmOrders->qryFeedOrdersLog.session();
    const TRetornoApi r = motor_.chamar(QStringLiteral("GetOrdersID"), {TMotorFila::digitos(id)}, QString());
    if (r.codretorno == 404) {   // the hub does not know it: the record stays, the item is acknowledged next time
        sessao.commit();
        motor_.registrar(QStringLiteral("sincronizar"), pedido(id) + QStringLiteral(" não encontrado no marketplace (404)."));
        return false;
    }
    QString falha;
    if (r.codretorno == 200) {
        QString atualizacao;
        pResultado = r.jsonretorno.toUpper().contains(QLatin1String("ACCESSKEY"))
                         ? importarCom<uGetOrderId::TGetOrderIdT<uGetOrderId::OrderVariant::Invoiced>>(id, atualizacao)
                         : importarCom<TGetOrderId>(id, atualizacao);
        if (tratado(pResultado)) {
            sessao.commit();   // the record, when nothing else committed it
            if (atualizacao != QLatin1String("Ok")) motor_.registrar(QStringLiteral("atualizar"), atualizacao);
            return true;
        }
        falha = pedido(id) + QStringLiteral(" não importado: ") + pResultado;
    } else {
        falha = pedido(id) + QStringLiteral(" não obtido: ") + TMotorFila::textoRecusa(r, QString());
    }
    // The record goes before anything is logged (a log row commits the session). Should it have
    // been committed on the way, it is deleted: the order is new next time.
    sessao.rollback();
    if (pRegistroNovo) motor_.executar(dmOrders->qryDelFeedOrdersWint, {QVariant(id)});
    motor_.registrar(QStringLiteral("sincronizar"), falha);
    return false;
}

QString TQueueOrdersFeed::sincronizar() {
    QString resultado;
    try {
        for (qint32 i = 0; i < static_cast<qint32>(Items().Count()); ++i) {
            const qint64 id = Items()[i].FId;
            const std::optional<QVariantList> conhecidos = motor_.consultar(dmOrders->qryConsultarPedido, {QVariant(id)});
            if (!conhecidos || conhecidos->isEmpty())
                throw std::runtime_error((pedido(id) + QStringLiteral(": o registro do feed não pôde ser consultado.")).toStdString());
            if (conhecidos->value(0).toLongLong() == 0) {
                // A record of this number that exists already (one read as cancelled) is kept;
                // the item goes only once the order is imported.
                const Registro registro = registrar(i);
                if (registro != Registro::Falhou && importar(i, registro == Registro::Inserido, resultado)) retirarDaFila(i);
            } else {
                retirarDaFila(i);
            }
            TQueueStatusOrderPayment pagamentos;
            if (pagamentos.validar() > 0) pagamentos.sincronizar();
            if (vtq::sync::encerramentoSolicitado()) break;   // the items left stay in the feed
        }
    } catch (const std::exception& e) {
        motor_.registrar(QStringLiteral("sincronizar"), QString::fromUtf8(e.what()));
    }
    return resultado;
}

}  // namespace uQueueOrdersFeed
