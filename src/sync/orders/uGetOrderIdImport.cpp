// The import of one order into the ERP's import tables and the update of its feed record, one
// implementation for the three order documents.

#include <QThread>
#include <atomic>
#include <cmath>
#include <stdexcept>

#include "api/http/uMotivoRecusa.h"
#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "platform/dataset/DataSetSerialize.h"
#include "platform/db/OraError.h"
#include "sync/engine/TMotorFila.h"
#include "sync/orders/uGetOrderId.h"
#include "sync/orders/udmOrders.h"

namespace uGetOrderId {

namespace {

using vtq::db::OraQuery;
using vtq::json::Json;
using vtq::sync::executarNaTransacao;
using vtq::sync::TMotorFila;

std::atomic<int> esperaIntegracaoMs{3000};

template <OrderVariant V>
QString nomeClasse() {
    if constexpr (V == OrderVariant::Plain) return QStringLiteral("TGetOrderId");
    else if constexpr (V == OrderVariant::Invoiced) return QStringLiteral("TGetOrderIdInvoiced");
    else return QStringLiteral("TGetOrderIdPagto");
}

QString mensagem(const std::exception& e) {
    if (const auto* c = dynamic_cast<const EConversionError*>(&e)) return c->message();
    return QString::fromUtf8(e.what());
}

// A part of the import that failed; its text is the import's result.
class FalhaParte : public std::runtime_error {
public:
    explicit FalhaParte(QString pTexto) : std::runtime_error(pTexto.toStdString()), texto(std::move(pTexto)) {}
    QString texto;
};

template <class F>
void parte(const QString& pPrefixo, F&& pCorpo) {
    try {
        pCorpo();
    } catch (const FalhaParte&) {
        throw;
    } catch (const std::exception& e) {
        throw FalhaParte(pPrefixo + mensagem(e));
    }
}

// The members of b added to a (one flat row of several objects).
Json juntar(Json a, const Json& b) {
    for (const auto& [k, v] : b.items()) a[k] = v;
    return a;
}

// pValor rounded to cents, a value exactly halfway to the even cent. The product by 100 is
// rounded once more by the machine; its exact error tells a true half from one made by that.
double arredondarCentavos(double pValor) {
    const double p = pValor * 100.0;
    const double erro = std::fma(pValor, 100.0, -p);
    double r = std::nearbyint(p);   // to nearest, halves to even
    if (std::fabs(p - r) == 0.5 && erro != 0.0) r = erro > 0 ? std::ceil(p) : std::floor(p);
    return r / 100.0;
}

// Inserts each object of pLinhas as one row of the table the empty insert target is shaped
// like; not committed. The shape is the pass's when one keeps it.
void inserirLinhas(const OraQuery& pAlvo, const Json& pLinhas) {
    TAlvosInsercao alvos;
    OraQuery& q = alvos.alvo(pAlvo);
    for (const Json& linha : pLinhas) vtq::dataset::insertJsonObject(q, linha);
}

vtq::db::OraSession& sessao() {
    if (!dmOrders || !dmOrders->qryFilaPedido.session()) throw std::runtime_error("módulo de pedidos indisponível");
    return *dmOrders->qryFilaPedido.session();
}

// A failed import logs why only after undoing what the session holds for it: a log row commits
// the session, and the caller's work for the same order (its feed record) goes with the import.
void registrarFalha(const TMotorFila& pMotor, const QString& pTexto) {
    try {
        sessao().rollback();
    } catch (const std::exception&) {
    }
    pMotor.registrar(QStringLiteral("sincronizar"), pTexto);
}

// "Ok", or why the hub's answer is no order to work on.
QString conferirResposta(const TRetornoApi& r, const QString& pNumero) {
    if (r.codretorno == 200) return QStringLiteral("Ok");
    return QStringLiteral("Pedido %1 não obtido do marketplace: %2").arg(pNumero, motivoRecusa(r));
}

// Loads the answer into the document; throws when the body is no JSON object (the document's
// own reading would leave it empty without a word).
template <class TDoc>
void lerPedido(TDoc& pDoc, const TRetornoApi& r) {
    const QByteArray utf8 = r.jsonretorno.toUtf8();
    const Json v = Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
    if (v.is_discarded() || !v.is_object())
        throw std::runtime_error("a resposta do marketplace não é um pedido em JSON");
    pDoc.setAsJson(r.jsonretorno);
}

QString outroPedido(const QString& pNumero, qint64 pId) {
    return QStringLiteral("Pedido %1 recusado: a resposta do marketplace é do pedido %2.")
        .arg(pNumero, TMotorFila::digitos(pId));
}

// "" when the loaded answer is an order to work on, else why not: an answer about the order asked
// for that lacks its lines or its buyer (a bare {"id": N}) is no order and counts as a failed fetch.
// An empty status alone does not make it one.
template <OrderVariant V>
QString conferirPedido(TGetOrderIdT<V>& pDoc, const QString& pNumero) {
    QStringList faltam;
    if (pDoc.Items().Count() == 0) faltam << QStringLiteral("itens");
    if (pDoc.FBuyer.FName.isEmpty() && pDoc.FBuyer.FDocumentNumberNormalized.isEmpty())
        faltam << QStringLiteral("comprador");
    if (faltam.isEmpty()) return QString();
    return QStringLiteral("Pedido %1 recusado: a resposta do marketplace não traz %2.")
        .arg(pNumero, faltam.join(QStringLiteral(" nem ")));
}

// Everything of sincronizar after the decision to import: the rows, then one transaction for
// payments, items, header, flag and the ERP's import block.
template <OrderVariant V>
QString importar(TGetOrderIdT<V>& d, qint64 pOrderId, const TMotorFila& motor) {
    using Doc = TGetOrderIdT<V>;
    const QString numero = TMotorFila::digitos(pOrderId);

    d.FEnviarXml = d.FMetadata.FNeedInvoiceXML ? QStringLiteral("S") : QStringLiteral("N");
    if (!d.FMetadata.FB2WshippingType.isEmpty())
        d.FEnviarXml = d.FMetadata.FB2WshippingType == QLatin1String("b2wentregadirect") ? QStringLiteral("S")
                                                                                         : QStringLiteral("N");

    Json itens = Json::array();
    Json tipoFrete;   // the header's TIPOFRETE from the lines (the last line with a shipping entry)
    QStringList semEntrega;
    try {
        auto& linhas = d.Items();
        for (qsizetype i = 0; i < linhas.Count(); ++i) {
            typename Doc::TItems& l = linhas[i];
            l.FCreatedAt = d.FCreatedAt;
            l.FDocumentNumberNormalized = d.FBuyer.FDocumentNumberNormalized;
            l.FId = d.FId;
            // A line of quantity 0 has no unit price: the order cannot be imported as it is.
            if (l.FAmount == 0 || !std::isfinite(l.FGross / l.FAmount))
                throw std::invalid_argument(QStringLiteral("o item %1 (%2) tem quantidade %3; o preço de tabela não "
                                                           "pode ser calculado")
                                                .arg(i + 1)
                                                .arg(l.FSku.FPartnerId, vtq::db::formatNumber(l.FAmount))
                                                .toStdString());
            l.FGross = arredondarCentavos(l.FGross / l.FAmount);
            l.FNumseq = qint32(i + 1);
            if (l.Shippings().Count() > 0) {
                l.FSku.FShippingtype = l.Shippings()[0].FShippingtype;
                tipoFrete = l.FSku.FShippingtype.toStdString();
            } else {
                semEntrega << QString::number(i + 1);
            }
            itens.push_back(juntar(vtq::json::toJsonValue(l.FSku), vtq::json::toJsonValue(l)));
        }
    } catch (const std::exception& e) {
        const QString texto = QStringLiteral("Json Itens do pedido: ") + mensagem(e);
        registrarFalha(motor, QStringLiteral("Pedido %1: %2").arg(numero, texto));
        return texto;
    }

    Json pagamentos = Json::array();
    for (qsizetype i = 0; i < d.Payments().Count(); ++i) {
        Json linha = Json::object();
        linha["NUMPEDRCA"] = d.FId;
        linha["NUMSEQ"] = i + 1;
        pagamentos.push_back(juntar(std::move(linha), vtq::json::toJsonValue(d.Payments()[i])));
    }

    Json cabecalho = vtq::json::toJsonValue(d);
    cabecalho.erase("interestValue");
    cabecalho = juntar(std::move(cabecalho), vtq::json::toJsonValue(d.FBuyer));
    cabecalho = juntar(std::move(cabecalho), vtq::json::toJsonValue(d.FShipping));
    cabecalho = juntar(std::move(cabecalho), vtq::json::toJsonValue(d.FBillingAddress));
    cabecalho = juntar(std::move(cabecalho), vtq::json::toJsonValue(d.FAnymarketAddress));
    if constexpr (!deliverStatusWritten(V))
        if (!tipoFrete.is_null()) cabecalho["TIPOFRETE"] = tipoFrete;

    // All or nothing: one transaction on the routine's session, committed once at the end. No
    // log is written before it ends (the log commits on the same session).
    vtq::db::OraSession* s = &sessao();
    try {
        const QVariant pedido(pOrderId);
        parte(QStringLiteral("Pagto do pedido: "), [&] {
            executarNaTransacao(dmOrders->qryExcluirPagtoImpPed, {pedido});
            inserirLinhas(dmOrders->qryFilaPedidoPagto, pagamentos);
        });
        parte(QStringLiteral("Item do pedido: "), [&] {
            executarNaTransacao(dmOrders->qryExcluirItemImpPed, {pedido});
            inserirLinhas(dmOrders->qryFilaPedidoItem, itens);
        });
        parte(QStringLiteral("Cabeçalho do pedido: "), [&] {
            executarNaTransacao(dmOrders->qryExcluirCabImpPed, {pedido});
            inserirLinhas(dmOrders->qryFilaPedido, Json::array({cabecalho}));
            executarNaTransacao(dmOrders->qryIntegrarPedido, {pedido});
        });
        parte(QStringLiteral("Integra do pedido: "), [&] {
            const QString filial = dmPlataforma ? dmPlataforma->codfilialpadrao : QString();
            const int representante = dmPlataforma ? dmPlataforma->codusurpadrao : 0;
            executarNaTransacao(dmOrders->qryIntegracao, {QVariant(filial), QVariant(representante), pedido},
                                QStringLiteral("qryIntegrarPedidoExec"));
            if (const int ms = esperaIntegracao(); ms > 0) QThread::msleep(ulong(ms));
            s->commit();
        });
    } catch (const FalhaParte& f) {
        try {
            s->rollback();
        } catch (const std::exception&) {
        }
        motor.registrar(QStringLiteral("sincronizar"), QStringLiteral("Pedido %1: %2").arg(numero, f.texto));
        return f.texto;
    }
    // Logged once the import is committed: a log row commits the session, which may hold the
    // caller's work for the same order.
    if (!semEntrega.isEmpty())
        motor.registrar(QStringLiteral("sincronizar"),
                        QStringLiteral("Pedido %1: item(ns) %2 sem entrega informada; TIPOENVIO fica vazio.")
                            .arg(numero, semEntrega.join(QStringLiteral(", "))));
    return QStringLiteral("Ok");
}

}  // namespace

void definirEsperaIntegracao(int pMs) { esperaIntegracaoMs.store(pMs < 0 ? 0 : pMs); }
int esperaIntegracao() { return esperaIntegracaoMs.load(); }

template <OrderVariant V>
QString TGetOrderIdT<V>::sincronizar(qint64 pOrderId) {
    const TMotorFila motor(nomeClasse<V>());
    const QString numero = TMotorFila::digitos(pOrderId);
    try {
        const TRetornoApi r = motor.chamar(QStringLiteral("GetOrdersID"), {numero}, QString());
        if (r.codretorno == 404) return QStringLiteral("Erro 404");
        if (const QString falha = conferirResposta(r, numero); falha != QLatin1String("Ok")) {
            registrarFalha(motor, falha);
            return falha;
        }
        lerPedido(*this, r);
        if (FId != pOrderId) {
            const QString falha = outroPedido(numero, FId);
            registrarFalha(motor, falha);
            return falha;
        }
        if constexpr (V == OrderVariant::Pagto) {
            if (FStatus == QLatin1String("CANCELED")) return QStringLiteral("Cancelar");
        } else {
            if (FStatus == QLatin1String("CANCELED")) {
                // With the caller's work for the order (the feed's claim and mark), committed
                // together: never alone on a new connection after the claim went with the old one.
                const QString cancelado = QStringLiteral("Cancelado");
                executarNaTransacao(dmOrders->qryUpStatusFeedOrders, {QVariant(cancelado), QVariant(pOrderId)});
                sessao().commit();
                return cancelado;
            }
            if (FStatus == QLatin1String("INVOICED")) return QStringLiteral("Faturado");
            if (FStatus == QLatin1String("CONCLUDED")) return QStringLiteral("Concluido");
        }
        if (const QString falha = conferirPedido(*this, numero); !falha.isEmpty()) {
            registrarFalha(motor, falha);
            return falha;
        }
        return importar(*this, pOrderId, motor);
    } catch (const std::exception& e) {
        const QString falha = QStringLiteral("Pedido %1 não importado: %2").arg(numero, mensagem(e));
        registrarFalha(motor, falha);
        return falha;
    }
}

template <OrderVariant V>
QString TGetOrderIdT<V>::atualizar(qint64 pOrderId)
    requires(V != OrderVariant::Pagto)
{
    const TMotorFila motor(nomeClasse<V>());
    const QString numero = TMotorFila::digitos(pOrderId);
    TRetornoApi r;
    try {
        r = motor.chamar(QStringLiteral("GetOrdersID"), {numero}, QString());
        if (r.codretorno == 404) {
            motor.executar(dmOrders->qryDelFeedOrdersWint, {QVariant(pOrderId)});
        } else if (r.codretorno == 200) {
            lerPedido(*this, r);
            if (FId != pOrderId) throw std::runtime_error(outroPedido(numero, FId).toStdString());
            if (const QString falha = conferirPedido(*this, numero); !falha.isEmpty())
                throw std::runtime_error(falha.toStdString());
            // Day/month/year and 24-hour time as the statement reads them, whatever the locale.
            const QString criado = FCreatedAt.isValid()
                                       ? vtq::vcl::wallClockText(FCreatedAt, QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                       : QString();
            QString chave;
            if constexpr (hasInvoice(V)) chave = this->FInvoice.FAccessKey;
            const std::vector<SqlArg> valores = {
                QVariant(FStatus),          QVariant(FMarketPlaceId),   QVariant(FMarketPlaceNumber),
                QVariant(FMarketPlace),     QVariant(FMarketPlaceStatus), QVariant(criado),
                QVariant(FBuyer.FDocumentNumberNormalized), QVariant(FBuyer.FName), QVariant(FTotal),
                QVariant(chave),            QVariant(pOrderId)};
            vtq::db::OraSession& s = sessao();
            try {
                executarNaTransacao(dmOrders->qryUpDadosFeedOrders, valores);
                s.commit();
            } catch (...) {
                try {
                    s.rollback();
                } catch (const std::exception&) {
                }
                throw;
            }
        }
    } catch (const std::exception& e) {
        motor.registrar(QStringLiteral("atualizar"), QStringLiteral("Pedido %1: %2").arg(numero, mensagem(e)));
        return QStringLiteral("Não foi possível atualizar os dados do pedido: ") + numero + QLatin1Char('\r') +
               QStringLiteral("Erro: ") + r.jsonretorno;
    }
    return QStringLiteral("Ok");
}

template <OrderVariant V>
qint32 TGetOrderIdT<V>::validar()
    requires(V == OrderVariant::Pagto)
{
    return 0;
}

template <OrderVariant V>
QString TGetOrderIdT<V>::obter()
    requires(V == OrderVariant::Pagto)
{
    return QString();
}

template <OrderVariant V>
QString TGetOrderIdT<V>::gerarLog(const QString&)
    requires(V == OrderVariant::Pagto)
{
    return QString();
}

template QString TGetOrderIdT<OrderVariant::Plain>::sincronizar(qint64);
template QString TGetOrderIdT<OrderVariant::Invoiced>::sincronizar(qint64);
template QString TGetOrderIdT<OrderVariant::Pagto>::sincronizar(qint64);
template QString TGetOrderIdT<OrderVariant::Plain>::atualizar(qint64);
template QString TGetOrderIdT<OrderVariant::Invoiced>::atualizar(qint64);
template qint32 TGetOrderIdT<OrderVariant::Pagto>::validar();
template QString TGetOrderIdT<OrderVariant::Pagto>::obter();
template QString TGetOrderIdT<OrderVariant::Pagto>::gerarLog(const QString&);

}  // namespace uGetOrderId
