// The import of one order into the ERP's import tables and the update of its feed record, one
// implementation for the three order documents.

#include <QThread>

#include <atomic>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "api/http/uMotivoRecusa.h"
#include "core/uCentavos.h"
#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "platform/dataset/DataSetSerialize.h"
#include "platform/db/OraError.h"
#include "sync/engine/TMotorFila.h"
#include "sync/orders/uGetOrderId.h"
#include "sync/orders/udmOrders.h"

namespace uGetOrderId {

namespace {

using uCentavos::centavosDaDivisao;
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

// The failure's text for the import's result; a database server's detail goes to the routine log.
QString mensagem(const std::exception& e) {
    if (const auto* c = dynamic_cast<const EConversionError*>(&e)) return c->message();
    return falhaParaOperador(QStringLiteral("TGetOrderId.importar"), e);
}

// A part of the import that failed; its text is the import's result.
class FalhaParte : public std::runtime_error {
public:
    FalhaParte(QString pTexto, bool pValorRecusado)
        : std::runtime_error(pTexto.toStdString()), texto(std::move(pTexto)), valorRecusado(pValorRecusado) {}
    QString texto;
    bool valorRecusado;   // the tables refused a value of the answer
};

// A value the import tables refuse (too large for its column or its precision, no number, none
// where one is required): what the answer holds, not the state of the database.
bool valorRecusado(const std::exception& e) {
    const auto* o = dynamic_cast<const vtq::db::OraError*>(&e);
    if (!o || o->connectionLost()) return false;
    const int c = o->code();
    return c == 12899 || c == 1438 || c == 1722 || c == 1400;
}

template <class F>
void parte(const QString& pPrefixo, F&& pCorpo) {
    try {
        pCorpo();
    } catch (const FalhaParte&) {
        throw;
    } catch (const std::exception& e) {
        throw FalhaParte(pPrefixo + mensagem(e), valorRecusado(e));
    }
}

// The members of b added to a (one flat row of several objects).
Json juntar(Json a, const Json& b) {
    for (const auto& [k, v] : b.items()) a[k] = v;
    return a;
}

// Codes the ERP matches on: one cut short would name another product, customer or order, so it
// is never fitted (the import fails as it would have).
bool codigo(const QString& pColuna) {
    static const QStringList kCodigos = {
        QStringLiteral("CODPROD"),        QStringLiteral("CODAUXILIAR"), QStringLiteral("CGC"),
        QStringLiteral("CGCCLI"),         QStringLiteral("NUMPEDCLI"),   QStringLiteral("MARKETPLACEID"),
        QStringLiteral("CODSTATUSPEDIDO")};
    return kCodigos.contains(pColuna);
}

// pTexto cut to pLargura characters, or to as many whole characters as fit pLargura bytes of UTF-8.
QString cortado(const QString& pTexto, int pLargura, bool pEmBytes) {
    if (!pEmBytes) return pTexto.left(pLargura);
    QString r;
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < pTexto.size();) {
        const qsizetype n = pTexto[i].isHighSurrogate() && i + 1 < pTexto.size() ? 2 : 1;
        const QString c = pTexto.mid(i, n);
        bytes += c.toUtf8().size();
        if (bytes > pLargura) break;
        r += c;
        i += n;
    }
    return r;
}

// Fits the texts of pLinha longer than their column of pAlvo to it, codes too with pCodigos;
// what was cut goes to pNotas.
void ajustarTextos(const OraQuery& pAlvo, Json& pLinha, QStringList& pNotas, bool pCodigos = false) {
    const QStringList& colunas = pAlvo.columnNames();
    const std::vector<int>& larguras = pAlvo.columnWidths();
    const bool emBytes = pAlvo.columnWidthsInBytes();
    for (auto it = pLinha.begin(); it != pLinha.end(); ++it) {
        if (!it->is_string()) continue;
        const QString coluna = QString::fromStdString(it.key()).toUpper();
        const qsizetype c = colunas.indexOf(coluna);
        if (c < 0 || size_t(c) >= larguras.size() || larguras[size_t(c)] <= 0 || (!pCodigos && codigo(coluna)))
            continue;
        const int largura = larguras[size_t(c)];
        const QString texto = QString::fromStdString(it->get<std::string>());
        const qsizetype tamanho = emBytes ? texto.toUtf8().size() : texto.size();
        if (tamanho <= largura) continue;
        *it = cortado(texto, largura, emBytes).toStdString();
        pNotas << QStringLiteral("%1 com %2 %3, cabem %4: \"%5\"")
                      .arg(coluna)
                      .arg(tamanho)
                      .arg(emBytes ? QStringLiteral("bytes") : QStringLiteral("caracteres"))
                      .arg(largura)
                      .arg(texto.left(300));
    }
}

// Inserts each object of pLinhas as one row of the table the empty insert target is shaped
// like; not committed. Texts longer than their column are fitted to it and noted in pNotas. The
// shape is the pass's when one keeps it.
void inserirLinhas(const OraQuery& pAlvo, Json pLinhas, QStringList& pNotas) {
    TAlvosInsercao alvos;
    OraQuery& q = alvos.alvo(pAlvo);
    for (Json& linha : pLinhas) {
        ajustarTextos(q, linha, pNotas);
        vtq::dataset::insertJsonObject(q, linha);
    }
}

// The note of an order imported with texts cut to fit, on the order's import log.
QString notaEncurtados(const QStringList& pNotas) {
    const QString nota = QStringLiteral(
                             "Pedido importado com textos encurtados para caber nas colunas (corrija no "
                             "pedido se necessário): ") +
                         pNotas.join(QStringLiteral("; "));
    return nota.size() > 1300 ? nota.left(1297) + QStringLiteral("...") : nota;   // 4000 bytes at most
}

vtq::db::OraSession& sessao() {
    if (!dmOrders || !dmOrders->qryFilaPedido.session()) throw std::runtime_error("módulo de pedidos indisponível");
    return *dmOrders->qryFilaPedido.session();
}

// A failed import logs why (unless pRegistrar is false) only after undoing what the session holds
// for it: a log row commits the session, and the caller's work for the same order (its feed
// record) goes with the import.
void registrarFalha(const TMotorFila& pMotor, const QString& pTexto, bool pRegistrar = true) {
    try {
        sessao().rollback();
    } catch (const std::exception&) {
    }
    if (pRegistrar) pMotor.registrar(QStringLiteral("sincronizar"), pTexto);
}

// "Ok", or why the hub's answer is no order to work on.
QString conferirResposta(const TRetornoApi& r, const QString& pNumero) {
    if (r.codretorno == 200) return QStringLiteral("Ok");
    return QStringLiteral("Pedido %1 não obtido do marketplace: %2").arg(pNumero, motivoRecusa(r));
}

// The members of an order that carry money, quantities or ids, by level: read exactly or the
// order is not worked on; a required one must be there.
struct TMembroNumerico {
    const char* nome;
    bool obrigatorio;
    bool inteiro;
};
constexpr TMembroNumerico kNumerosPedido[] = {
    {"id", true, true},        {"total", true, false},          {"discount", false, false},
    {"freight", false, false}, {"sellerFreight", false, false}, {"interestValue", false, false},
    {"idAccount", false, true}};
constexpr TMembroNumerico kNumerosItem[] = {{"amount", true, false},    {"unit", true, false},
                                            {"gross", true, false},     {"total", true, false},
                                            {"discount", false, false}, {"orderItemId", false, true}};
constexpr TMembroNumerico kNumerosPagamento[] = {{"value", true, false},
                                                 {"installments", false, true},
                                                 {"gatewayFee", false, false},
                                                 {"marketplaceFee", false, false}};
// The order's gross value: the hub has "gross" deprecated, and an answer may carry only
// "productGross". One of them must be read.
constexpr TMembroNumerico kBrutoPedido[] = {{"gross", true, false}, {"productGross", true, false}};

// The member of kBrutoPedido that gives the order's gross value, the first that can be read;
// nullptr when none can.
const char* membroBruto(const Json& v) {
    for (const TMembroNumerico& m : kBrutoPedido) {
        const auto it = v.find(m.nome);
        double d = 0;
        if (it != v.end() && !it->is_null() && vtq::json::ValueTraits<double>::read(d, *it)) return m.nome;
    }
    return nullptr;
}

// The digits of a document number as typed ("123.456.789-09").
QString digitos(const QString& pTexto) {
    QString r;
    for (const QChar c : pTexto)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) r += c;
    return r;
}

QString amostra(const Json& v) {
    const QString t = vtq::json::dumpCompact(v);
    return t.size() > 40 ? t.left(40) + QStringLiteral("...") : t;
}

template <size_t N>
void conferirNumeros(const Json& pObjeto, const TMembroNumerico (&pMembros)[N], const QString& pOnde,
                     QStringList& pProblemas) {
    for (const TMembroNumerico& m : pMembros) {
        const QString caminho = pOnde + QString::fromLatin1(m.nome);
        const auto it = pObjeto.find(m.nome);
        if (it == pObjeto.end() || it->is_null()) {
            if (m.obrigatorio) pProblemas << caminho + QStringLiteral(" ausente");
            continue;
        }
        double d = 0;
        qint64 n = 0;
        const bool lido = m.inteiro ? vtq::json::ValueTraits<qint64>::read(n, *it) &&
                                          !(it->is_number_float() && std::trunc(it->get<double>()) != it->get<double>())
                                    : vtq::json::ValueTraits<double>::read(d, *it);
        if (!lido) pProblemas << QStringLiteral("%1 = %2 não é um número").arg(caminho, amostra(*it));
    }
}

// Money, quantity and id members of the order that are missing or cannot be read.
QStringList numerosIlegiveis(const Json& v) {
    QStringList problemas;
    conferirNumeros(v, kNumerosPedido, QString(), problemas);
    if (!membroBruto(v)) conferirNumeros(v, kBrutoPedido, QString(), problemas);
    const auto lista = [&](const char* pNome, const auto& pMembros) {
        const auto it = v.find(pNome);
        if (it == v.end() || !it->is_array()) return;   // no lines: conferirPedido says so
        for (size_t i = 0; i < it->size(); ++i) {
            const QString onde = QStringLiteral("%1[%2]").arg(QLatin1String(pNome)).arg(i);
            if (!(*it)[i].is_object())
                problemas << onde + QStringLiteral(" não é um objeto");
            else
                conferirNumeros((*it)[i], pMembros, onde + QLatin1Char('.'), problemas);
        }
    };
    lista("items", kNumerosItem);
    lista("payments", kNumerosPagamento);
    return problemas;
}

// Loads the answer into the document; throws when the body is no JSON object (the document's
// own reading would leave it empty without a word). The order's gross comes from productGross
// when gross cannot be read, the buyer's tax number from the typed document when the hub did not
// normalise it. Returns the money, quantity and id members that are missing or cannot be read,
// for conferirPedido.
template <class TDoc>
QStringList lerPedido(TDoc& pDoc, const TRetornoApi& r) {
    const QByteArray utf8 = r.jsonretorno.toUtf8();
    const Json v = Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
    if (v.is_discarded() || !v.is_object())
        throw std::runtime_error("a resposta do marketplace não é um pedido em JSON");
    pDoc.setAsJson(r.jsonretorno);
    if (const char* bruto = membroBruto(v); bruto && std::strcmp(bruto, "productGross") == 0)
        pDoc.FGross = pDoc.FProductGross;
    if (pDoc.FBuyer.FDocumentNumberNormalized.trimmed().isEmpty())
        pDoc.FBuyer.FDocumentNumberNormalized = digitos(pDoc.FBuyer.FDocument);
    return numerosIlegiveis(v);
}

QString outroPedido(const QString& pNumero, qint64 pId) {
    return QStringLiteral("Pedido %1 recusado: a resposta do marketplace é do pedido %2.")
        .arg(pNumero, TMotorFila::digitos(pId));
}

// "" when the loaded answer is an order to work on, else why not: an answer about the order asked
// for that lacks its lines or its buyer (a bare {"id": N}) is no order and counts as a failed fetch,
// and so is one whose money, quantities or ids are missing or cannot be read (pIlegiveis). An
// empty status alone does not make it one.
template <OrderVariant V>
QString conferirPedido(TGetOrderIdT<V>& pDoc, const QString& pNumero, const QStringList& pIlegiveis) {
    QStringList faltam;
    if (pDoc.Items().Count() == 0) faltam << QStringLiteral("itens");
    if (pDoc.FBuyer.FName.isEmpty() && pDoc.FBuyer.FDocumentNumberNormalized.isEmpty())
        faltam << QStringLiteral("comprador");
    if (!faltam.isEmpty())
        return QStringLiteral("Pedido %1 recusado: a resposta do marketplace não traz %2.")
            .arg(pNumero, faltam.join(QStringLiteral(" nem ")));
    if (!pIlegiveis.isEmpty())
        return QStringLiteral(
                   "Pedido %1 recusado: valores do pedido ausentes ou ilegíveis na resposta do marketplace: %2.")
            .arg(pNumero, pIlegiveis.join(QStringLiteral("; ")));
    return QString();
}

// Everything of sincronizar after the decision to import: the rows, then one transaction for
// payments, items, header, flag and the ERP's import block. pRecusado tells a refusal for the
// answer's content, logged only with pRegistrarRecusa.
template <OrderVariant V>
QString importar(TGetOrderIdT<V>& d, qint64 pOrderId, const TMotorFila& motor, bool& pRecusado, bool pRegistrarRecusa) {
    using Doc = TGetOrderIdT<V>;
    const QString numero = TMotorFila::digitos(pOrderId);

    d.FEnviarXml = d.FMetadata.FNeedInvoiceXML ? QStringLiteral("S") : QStringLiteral("N");
    if (!d.FMetadata.FB2WshippingType.isEmpty())
        d.FEnviarXml = d.FMetadata.FB2WshippingType == QLatin1String("b2wentregadirect") ? QStringLiteral("S")
                                                                                         : QStringLiteral("N");

    Json itens = Json::array();
    Json tipoFrete;   // the header's TIPOFRETE from the lines (the last line with a shipping entry)
    QStringList semEntrega;
    bool semPreco = false;
    try {
        auto& linhas = d.Items();
        for (qsizetype i = 0; i < linhas.Count(); ++i) {
            typename Doc::TItems& l = linhas[i];
            l.FCreatedAt = d.FCreatedAt;
            l.FDocumentNumberNormalized = d.FBuyer.FDocumentNumberNormalized;
            l.FId = d.FId;
            // A line of quantity 0 has no unit price: the order cannot be imported as it is.
            semPreco = l.FAmount == 0 || !std::isfinite(l.FGross / l.FAmount);
            if (semPreco)
                throw std::invalid_argument(QStringLiteral("o item %1 (%2) tem quantidade %3; o preço de tabela não "
                                                           "pode ser calculado")
                                                .arg(i + 1)
                                                .arg(l.FSku.FPartnerId, vtq::db::formatNumber(l.FAmount))
                                                .toStdString());
            l.FGross = centavosDaDivisao(l.FGross, l.FAmount);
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
        pRecusado = semPreco;
        registrarFalha(motor, QStringLiteral("Pedido %1: %2").arg(numero, texto), !pRecusado || pRegistrarRecusa);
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
    if (!tipoFrete.is_null()) cabecalho["TIPOFRETE"] = tipoFrete;

    // All or nothing: one transaction on the routine's session, committed once at the end. No
    // log is written before it ends (the log commits on the same session).
    vtq::db::OraSession* s = &sessao();
    try {
        const QVariant pedido(pOrderId);
        QStringList encurtados;
        parte(QStringLiteral("Pagto do pedido: "), [&] {
            executarNaTransacao(dmOrders->qryExcluirPagtoImpPed, {pedido});
            inserirLinhas(dmOrders->qryFilaPedidoPagto, pagamentos, encurtados);
        });
        parte(QStringLiteral("Item do pedido: "), [&] {
            executarNaTransacao(dmOrders->qryExcluirItemImpPed, {pedido});
            inserirLinhas(dmOrders->qryFilaPedidoItem, itens, encurtados);
        });
        parte(QStringLiteral("Cabeçalho do pedido: "), [&] {
            executarNaTransacao(dmOrders->qryExcluirCabImpPed, {pedido});
            inserirLinhas(dmOrders->qryFilaPedido, Json::array({cabecalho}), encurtados);
            executarNaTransacao(dmOrders->qryIntegrarPedido, {pedido});
            if (!encurtados.isEmpty())
                executarNaTransacao(dmOrders->qryNotaImpPed, {QVariant(QStringLiteral("Importação do pedido")),
                                                              QVariant(notaEncurtados(encurtados)), pedido});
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
        pRecusado = f.valorRecusado;
        if (!pRecusado || pRegistrarRecusa)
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
    recusadoPeloConteudo_ = false;
    TRetornoApi r;
    try {
        r = motor.chamar(QStringLiteral("GetOrdersID"), {TMotorFila::digitos(pOrderId)}, QString());
    } catch (const std::exception& e) {
        const QString falha =
            QStringLiteral("Pedido %1 não importado: %2").arg(TMotorFila::digitos(pOrderId), mensagem(e));
        registrarFalha(motor, falha);
        return falha;
    }
    return sincronizarCom(pOrderId, r);
}

template <OrderVariant V>
QString TGetOrderIdT<V>::sincronizarCom(qint64 pOrderId, const TRetornoApi& r) {
    const TMotorFila motor(nomeClasse<V>());
    const QString numero = TMotorFila::digitos(pOrderId);
    recusadoPeloConteudo_ = false;
    // Refused for what the answer holds: undone, and logged unless the caller logs it.
    const auto recusar = [&](const QString& pFalha) {
        recusadoPeloConteudo_ = true;
        registrarFalha(motor, pFalha, registrarRecusa_);
        return pFalha;
    };
    try {
        if (r.codretorno == 404) return QStringLiteral("Erro 404");
        if (const QString falha = conferirResposta(r, numero); falha != QLatin1String("Ok")) {
            registrarFalha(motor, falha);
            return falha;
        }
        const QStringList ilegiveis = lerPedido(*this, r);
        if (FId != pOrderId) return recusar(outroPedido(numero, FId));
        if constexpr (V == OrderVariant::Pagto) {
            if (FStatus == QLatin1String("CANCELED")) return QStringLiteral("Cancelar");
        } else {
            if (FStatus == QLatin1String("CANCELED")) {
                // The hub's status code, as the record's update writes it: one form for the
                // screens. With the caller's work for the order (the feed's claim and mark),
                // committed together: never alone on a new connection after the claim went with
                // the old one.
                executarNaTransacao(dmOrders->qryUpStatusFeedOrders, {QVariant(FStatus), QVariant(pOrderId)});
                sessao().commit();
                return QStringLiteral("Cancelado");
            }
            if (FStatus == QLatin1String("INVOICED")) return QStringLiteral("Faturado");
            if (FStatus == QLatin1String("CONCLUDED")) return QStringLiteral("Concluido");
        }
        if (const QString falha = conferirPedido(*this, numero, ilegiveis); !falha.isEmpty()) return recusar(falha);
        return importar(*this, pOrderId, motor, recusadoPeloConteudo_, registrarRecusa_);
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
    TRetornoApi r;
    try {
        r = motor.chamar(QStringLiteral("GetOrdersID"), {TMotorFila::digitos(pOrderId)}, QString());
    } catch (const std::exception& e) {
        r.erroretorno = mensagem(e);
    }
    return atualizarCom(pOrderId, r);
}

template <OrderVariant V>
QString TGetOrderIdT<V>::atualizarCom(qint64 pOrderId, const TRetornoApi& r) requires(V != OrderVariant::Pagto) {
    const TMotorFila motor(nomeClasse<V>());
    const QString numero = TMotorFila::digitos(pOrderId);
    try {
        if (r.codretorno == 404) {
            motor.executar(dmOrders->qryDelFeedOrdersWint, {QVariant(pOrderId)});
        } else if (r.codretorno == 200) {
            const QStringList ilegiveis = lerPedido(*this, r);
            if (FId != pOrderId) throw std::runtime_error(outroPedido(numero, FId).toStdString());
            if (const QString falha = conferirPedido(*this, numero, ilegiveis); !falha.isEmpty())
                throw std::runtime_error(falha.toStdString());
            // Day/month/year and 24-hour time as the statement reads them, whatever the locale.
            const QString criado = FCreatedAt.isValid()
                                       ? vtq::vcl::wallClockText(FCreatedAt, QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                       : QString();
            QString chave;
            if constexpr (hasInvoice(V)) chave = this->FInvoice.FAccessKey;
            // The record is for the screens: a text longer than its column is cut to it, and said.
            Json textos = {{"STATUS", FStatus.toStdString()},
                           {"MARKETPLACEID", FMarketPlaceId.toStdString()},
                           {"MARKETPLACENUMBER", FMarketPlaceNumber.toStdString()},
                           {"MARKETPLACE", FMarketPlace.toStdString()},
                           {"MARKETPLACESTATUS", FMarketPlaceStatus.toStdString()},
                           {"CGCCLIENTE", FBuyer.FDocumentNumberNormalized.toStdString()},
                           {"CLIENTE", FBuyer.FName.toStdString()},
                           {"CHAVENFE", chave.toStdString()}};
            QStringList encurtados;
            {
                TAlvosInsercao alvos;
                ajustarTextos(alvos.alvo(dmOrders->qryFeedOrdersLog), textos, encurtados, true);
            }
            const auto texto = [&](const char* pColuna) {
                return QVariant(QString::fromStdString(textos[pColuna].get<std::string>()));
            };
            const std::vector<SqlArg> valores = {
                texto("STATUS"),      texto("MARKETPLACEID"),     texto("MARKETPLACENUMBER"),
                texto("MARKETPLACE"), texto("MARKETPLACESTATUS"), QVariant(criado),
                texto("CGCCLIENTE"),  texto("CLIENTE"),           QVariant(FTotal),
                texto("CHAVENFE"),    QVariant(pOrderId)};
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
            if (!encurtados.isEmpty())
                motor.registrar(QStringLiteral("atualizar"),
                                QStringLiteral("Pedido %1: textos encurtados no registro do feed: %2")
                                    .arg(numero, encurtados.join(QStringLiteral("; "))));
        } else {
            throw std::runtime_error(conferirResposta(r, numero).toStdString());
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
template QString TGetOrderIdT<OrderVariant::Plain>::sincronizarCom(qint64, const TRetornoApi&);
template QString TGetOrderIdT<OrderVariant::Invoiced>::sincronizarCom(qint64, const TRetornoApi&);
template QString TGetOrderIdT<OrderVariant::Pagto>::sincronizarCom(qint64, const TRetornoApi&);
template QString TGetOrderIdT<OrderVariant::Plain>::atualizar(qint64);
template QString TGetOrderIdT<OrderVariant::Invoiced>::atualizar(qint64);
template QString TGetOrderIdT<OrderVariant::Plain>::atualizarCom(qint64, const TRetornoApi&);
template QString TGetOrderIdT<OrderVariant::Invoiced>::atualizarCom(qint64, const TRetornoApi&);
template qint32 TGetOrderIdT<OrderVariant::Pagto>::validar();
template QString TGetOrderIdT<OrderVariant::Pagto>::obter();
template QString TGetOrderIdT<OrderVariant::Pagto>::gerarLog(const QString&);

}  // namespace uGetOrderId
