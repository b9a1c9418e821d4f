#include "sync/orders/uQueueOrdersFeed.h"

#include <chrono>
#include <stdexcept>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "platform/dataset/DataSetSerialize.h"
#include "platform/vcl/WallClock.h"
#include "sync/orders/uAtualizacaoPedido.h"
#include "sync/orders/uGetOrderId.h"
#include "sync/orders/uMemoriaFeed.h"
#include "sync/orders/uQueueStatusOrderPayment.h"
#include "sync/orders/udmOrders.h"

namespace uQueueOrdersFeed {

using uMemoriaFeed::Relogio;
using uMemoriaFeed::TMemoriaFeed;
using vtq::sync::TMotorFila;

VTQ_JSON_MAP(TItems, .field(VTQ_F(FId), "NUMPEDRCA").field(VTQ_F(FToken), "TOKEN"))

VTQ_JSON_MAP(TQueueOrdersFeed, .list("FItems", &TQueueOrdersFeed::FItems, "Items", JSONMarshalled(false)))

namespace {

using vtq::sync::comDocumento;
using vtq::sync::consultarAvulsa;
using vtq::sync::consultarNaTransacao;
using vtq::sync::executarNaTransacao;

QString pedido(qint64 pId) { return QStringLiteral("Pedido ") + TMotorFila::digitos(pId); }

QString naoEncontrado() { return QString::fromUtf8(kStatusNaoEncontrado); }

vtq::db::OraSession& sessao() { return *dmOrders->qryFeedOrdersLog.session(); }

// Undoes what the session holds (the claim of an order, with its mark), before a log row
// commits it.
void desfazer() {
    try {
        sessao().rollback();
    } catch (const std::exception&) {
    }
}

// What the order import answers when the order was dealt with: imported, or not to be imported.
bool tratado(const QString& pResultado) {
    return pResultado == QLatin1String("Ok") || pResultado == QLatin1String("Cancelado") ||
           pResultado == QLatin1String("Faturado") || pResultado == QLatin1String("Concluido");
}

// Why an order the hub has as pResultado ("Cancelado", ...) was not imported.
QString semImportacao(const QString& pResultado) {
    if (pResultado == QLatin1String("Cancelado")) return QStringLiteral("cancelado no marketplace");
    if (pResultado == QLatin1String("Faturado")) return QStringLiteral("faturado no marketplace");
    return QStringLiteral("concluído no marketplace");
}

// A text about order pId without its leading "Pedido <number>".
QString semNumero(qint64 pId, const QString& pTexto) {
    const QString inicio = pedido(pId);
    if (!pTexto.startsWith(inicio)) return pTexto;
    QString resto = pTexto.mid(inicio.size());
    if (resto.startsWith(QLatin1Char(':'))) resto.remove(0, 1);
    return resto.trimmed();
}

}  // namespace

TQueueOrdersFeed::TQueueOrdersFeed() : motor_(QStringLiteral("TQueueOrdersFeed")) {}

TQueueOrdersFeed::~TQueueOrdersFeed() = default;

QString TQueueOrdersFeed::obterFila() {
    filaLida_ = false;
    try {
        const TRetornoApi r = motor_.chamar(QStringLiteral("GetFeedOrders"), {QString()}, QString());
        filaLida_ = r.codretorno == 200;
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
        if (!texto.isEmpty() &&
            vtq::json::Json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false).is_discarded()) {
            filaLida_ = false;
            motor_.registrar(QStringLiteral("validar"), QStringLiteral("Feed de pedidos ilegível: ") + texto.left(200));
        }
        for (const auto& m : Skipped()) motor_.registrar(QStringLiteral("validar"), m.text());
        qint32 incompletos = 0;
        try {
            incompletos = consultarAvulsa(dmOrders->qryFeedOrdersIncompletosValid, {}).value(0).toInt();
        } catch (const std::exception& e) {
            motor_.registrar(QStringLiteral("validar"), QString::fromUtf8(e.what()));
        }
        return static_cast<qint32>(Items().Count()) + incompletos;
    } catch (const std::exception& e) {
        motor_.registrar(QStringLiteral("validar"), QString::fromUtf8(e.what()));
    }
    return 0;
}

// The record goes in committed, as pending: from then on every runner sees the order as one to
// import, and whoever claims it imports it.
TQueueOrdersFeed::Registro TQueueOrdersFeed::registrar(qint32 pIndex, bool pRegistrarExistente) {
    try {
        vtq::json::Json registro = vtq::json::toJsonValue(Items()[pIndex]);
        registro["PROCESSADO"] = "N";
        TAlvosInsercao alvos;
        vtq::dataset::insertJsonObject(alvos.alvo(dmOrders->qryFeedOrdersLog), registro);
        sessao().commit();
        return Registro::Inserido;
    } catch (const std::exception& e) {
        const QString erro = QString::fromUtf8(e.what());
        desfazer();
        const bool existe = erro.contains(QLatin1String("PK"));
        if (!existe || pRegistrarExistente)
            motor_.registrar(QStringLiteral("gerarLog"), pedido(Items()[pIndex].FId) + QStringLiteral(": ") + erro);
        return existe ? Registro::Existente : Registro::Falhou;
    }
}

QString TQueueOrdersFeed::gerarLog(qint32 pIndex) {
    try {
        if (registrar(pIndex, true) == Registro::Existente) retirarDaFila(pIndex);
    } catch (const std::exception& e) {
        motor_.registrar(QStringLiteral("gerarLog"), QString::fromUtf8(e.what()));
    }
    return QString();
}

bool TQueueOrdersFeed::reservar(qint32 pIndex, QString& pMotivo) {
    const qint64 id = Items()[pIndex].FId;
    try {
        // Looked for without a lock first: the insert of a record that exists would wait for the
        // runner whose claim holds it until its import commits, where the claim below skips it.
        const bool existe = consultarNaTransacao(dmOrders->qryExisteRegistro, {QVariant(id)}).value(0).toLongLong() > 0;
        if (!existe && registrar(pIndex, false) == Registro::Falhou) {
            pMotivo = QStringLiteral("o registro do feed não pôde ser gravado");
            return false;
        }
        // Without waiting: a record another runner holds is its order, not this one's.
        if (consultarNaTransacao(dmOrders->qryReservarPedido, {QVariant(id)}).isEmpty()) {
            desfazer();
            pMotivo = QStringLiteral("em importação por outra execução da rotina");
            return false;
        }
        // Commits with the import: the order is known once it is imported, and not before.
        executarNaTransacao(dmOrders->qryMarcarImportado, {QVariant(id)});
        return true;
    } catch (const std::exception& e) {
        desfazer();
        pMotivo = QStringLiteral("não reservado: ") + QString::fromUtf8(e.what());
        motor_.registrar(QStringLiteral("sincronizar"), pedido(id) + QLatin1Char(' ') + pMotivo);
    }
    return false;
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

bool TQueueOrdersFeed::importar(qint32 pIndex, QString& pResultado) {
    const qint64 id = Items()[pIndex].FId;
    const TRetornoApi r = motor_.chamar(QStringLiteral("GetOrdersID"), {TMotorFila::digitos(id)}, QString());
    QString falha;
    if (r.codretorno == 404) {
        // The hub does not know it: the record says so, and the item is acknowledged next time.
        executarNaTransacao(dmOrders->qryUpStatusFeedOrders, {QVariant(naoEncontrado()), QVariant(id)});
        sessao().commit();
        motor_.registrar(QStringLiteral("sincronizar"), pedido(id) + QStringLiteral(" não encontrado no marketplace (404)."));
        anotar(id, TDestinoPedido::NaoImportado, QStringLiteral("não encontrado no marketplace (404)"));
        return false;
    }
    if (r.codretorno == 200) {
        QString atualizacao;
        bool recusado = false;
        // One answer for the import and the record: a second fetch a moment later is the same order.
        pResultado = comDocumento(r, [&](auto& doc) {
            doc.deixarRegistroDaRecusa();
            const QString resultado = doc.sincronizarCom(id, r);
            recusado = doc.recusadoPeloConteudo();
            if (tratado(resultado)) {
                sessao().commit();   // the record's mark, when the import had nothing to commit
                std::remove_reference_t<decltype(doc)> registro;   // the import reworked doc's lines
                atualizacao = registro.atualizarCom(id, r);
            }
            return resultado;
        });
        if (tratado(pResultado)) {
            TMemoriaFeed::processo().esquecer(id);
            if (atualizacao != QLatin1String("Ok")) motor_.registrar(QStringLiteral("atualizar"), atualizacao);
            if (pResultado == QLatin1String("Ok"))
                anotarImportado(id);
            else
                anotar(id, TDestinoPedido::Registrado, semImportacao(pResultado));
            return true;
        }
        if (recusado) {
            desfazer();
            anotar(id, TDestinoPedido::NaoImportado, registrarRecusa(pIndex, pResultado));
            return false;
        }
        falha = pedido(id) + QStringLiteral(" não importado: ") + pResultado;
        anotar(id, TDestinoPedido::NaoImportado, semNumero(id, pResultado));
    } else {
        const QString motivo = QStringLiteral("não obtido do marketplace: ") + TMotorFila::textoRecusa(r, QString());
        falha = pedido(id) + QLatin1Char(' ') + motivo;
        anotar(id, TDestinoPedido::NaoImportado, motivo);
    }
    // The claim goes before anything is logged (a log row commits the session): the record is
    // pending again, for a later pass or another runner.
    desfazer();
    motor_.registrar(QStringLiteral("sincronizar"), falha);
    return false;
}

// Read once the import committed: the ERP's import ran inside it.
void TQueueOrdersFeed::anotarImportado(qint64 pId) {
    const std::optional<QVariantList> erp = motor_.consultar(dmOrders->qrySituacaoErp, {QVariant(pId)});
    if (!erp) {
        anotar(pId, TDestinoPedido::NaoImportado,
               QStringLiteral("enviado ao ERP, mas a situação do pedido no ERP não pôde ser lida"));
        return;
    }
    switch (erp->value(0).toInt()) {
        case 2:
            anotar(pId, TDestinoPedido::Importado);
            break;
        case 3: {
            // The ERP gives one line per refused item.
            QStringList linhas =
                erp->value(1).toString().replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'));
            for (QString& l : linhas) l = l.trimmed();
            linhas.removeAll(QString());
            anotar(pId, TDestinoPedido::Rejeitado,
                   linhas.isEmpty() ? QStringLiteral("rejeitado pelo ERP sem motivo informado")
                                    : linhas.join(QStringLiteral("; ")));
            break;
        }
        default:
            anotar(pId, TDestinoPedido::NaoImportado, QStringLiteral("enviado ao ERP, que ainda não o processou"));
    }
}

void TQueueOrdersFeed::anotar(qint64 pId, TDestinoPedido pDestino, const QString& pMotivo) {
    desfechos_.push_back({pId, pDestino, pMotivo});
}

bool TQueueOrdersFeed::atualizarConhecido(qint32 pIndex) {
    const qint64 id = Items()[pIndex].FId;
    const TRetornoApi r = motor_.chamar(QStringLiteral("GetOrdersID"), {TMotorFila::digitos(id)}, QString());
    if (r.codretorno == 404) {
        motor_.registrar(
            QStringLiteral("atualizar"),
            pedido(id) + QStringLiteral(" não encontrado no marketplace (404); o registro do feed fica como está."));
        return true;
    }
    if (r.codretorno != 200) {
        motor_.registrar(
            QStringLiteral("atualizar"),
            pedido(id) + QStringLiteral(": registro do feed não atualizado: ") + TMotorFila::textoRecusa(r, QString()));
        return false;
    }
    QString status, atualizacao;
    comDocumento(r, [&](auto& doc) {
        atualizacao = doc.atualizarCom(id, r);   // logs its own failure
        status = doc.FStatus;
        return atualizacao;
    });
    // Committed before the item goes: a runner that meets the same item then leaves it alone.
    if (atualizacao == QLatin1String("Ok")) {
        try {
            motor_.executar(dmOrders->qryTokenFeedOrders, {QVariant(Items()[pIndex].FToken), QVariant(id)});
        } catch (const std::exception& e) {
            motor_.registrar(QStringLiteral("atualizar"), pedido(id) + QStringLiteral(": token do feed não gravado: ") +
                                                              QString::fromUtf8(e.what()));
        }
    }
    if (status == QLatin1String("CANCELED")) {
        const std::optional<QVariantList> aberto = motor_.consultar(dmOrders->qryPedidoErpAberto, {QVariant(id)});
        if (aberto && !aberto->isEmpty())
            motor_.registrar(
                QStringLiteral("sincronizar"),
                QStringLiteral("%1 cancelado no marketplace, mas o pedido %2 do ERP continua em aberto "
                               "(posição %3): confira o pedido e cancele-o no ERP se for o caso.")
                    .arg(pedido(id), TMotorFila::digitos(aberto->value(0).toLongLong()), aberto->value(1).toString()));
    }
    return true;
}

QString TQueueOrdersFeed::registrarRecusa(qint32 pIndex, const QString& pMotivo) {
    const TItems& item = Items()[pIndex];
    const uMemoriaFeed::TProximaTentativa p = TMemoriaFeed::processo().recusado(item.FId, item.FToken, Relogio::now());
    QString texto = pMotivo.startsWith(pedido(item.FId) + QLatin1Char(' '))
                        ? pMotivo
                        : pedido(item.FId) + QStringLiteral(" recusado: ") + pMotivo;
    if (texto.endsWith(QLatin1Char('.'))) texto.chop(1);
    const qint64 espera = std::chrono::duration_cast<std::chrono::seconds>(TMemoriaFeed::kEsperaMaxima).count();
    const QString quando = p.peloRelogio ? QStringLiteral("a partir de ") +
                                               vtq::vcl::wallClockText(vtq::vcl::wallClockNow().addSecs(espera),
                                                                       QStringLiteral("dd/MM/yyyy HH:mm:ss"))
                                         : QStringLiteral("daqui a %1 passagens do feed").arg(p.passagens);
    texto += QStringLiteral("; nova tentativa ") + quando;
    motor_.registrar(QStringLiteral("sincronizar"), texto + QLatin1Char('.'));
    return semNumero(item.FId, texto);
}

void TQueueOrdersFeed::completarRegistros(const std::unordered_set<qint64>& pNoFeed) {
    try {
        const QVariantList ids = consultarNaTransacao(dmOrders->qryFeedOrdersIncompletos, {});
        for (const QVariant& v : ids) {
            if (vtq::sync::encerramentoSolicitado()) break;
            const qint64 id = v.toLongLong();
            // The feed still holds it: the runner that imported it a moment ago is updating it,
            // or its item is dealt with in this pass. A pass after the item has gone completes it.
            if (pNoFeed.contains(id)) continue;
            const TRetornoApi r = motor_.chamar(QStringLiteral("GetOrdersID"), {TMotorFila::digitos(id)}, QString());
            if (r.codretorno == 200) {
                comDocumento(r, [&](auto& doc) { return doc.atualizarCom(id, r); });   // logs its own failure
            } else if (r.codretorno == 404) {
                motor_.executar(dmOrders->qryUpStatusFeedOrders, {QVariant(naoEncontrado()), QVariant(id)});
                motor_.registrar(QStringLiteral("atualizar"),
                                 pedido(id) + QStringLiteral(" não encontrado no marketplace (404)."));
            } else {
                motor_.registrar(QStringLiteral("atualizar"),
                                 pedido(id) + QStringLiteral(": registro do feed não atualizado: ") +
                                     TMotorFila::textoRecusa(r, QString()));
            }
        }
    } catch (const std::exception& e) {
        desfazer();
        motor_.registrar(QStringLiteral("atualizar"), QString::fromUtf8(e.what()));
    }
}

QString TQueueOrdersFeed::sincronizar() {
    QString resultado;
    desfechos_.clear();
    QString interrupcao = QStringLiteral("a rotina está sendo encerrada");   // why the items left were not reached
    const TAlvosInsercao alvos;   // the shapes of the records' and the imports' tables, read once a pass
    try {
        TMemoriaFeed& memoria = TMemoriaFeed::processo();
        std::vector<qint64> ids;
        for (qint32 i = 0; i < static_cast<qint32>(Items().Count()); ++i) ids.push_back(Items()[i].FId);
        if (filaLida_) memoria.novaPassagem(ids, Relogio::now());
        completarRegistros(std::unordered_set<qint64>(ids.begin(), ids.end()));
        for (qint32 i = 0; i < static_cast<qint32>(Items().Count()); ++i) {
            const qint64 id = Items()[i].FId;
            const QString& token = Items()[i].FToken;
            if (memoria.aguarda(id, token, Relogio::now())) {   // refused for its content: not yet
                anotar(id, TDestinoPedido::NaoImportado,
                       QStringLiteral("recusado numa passagem anterior; nova tentativa numa próxima passagem do feed"));
                continue;
            }
            const std::optional<QVariantList> registro = motor_.consultar(dmOrders->qryConsultarPedido, {QVariant(id)});
            if (!registro || registro->isEmpty())
                throw std::runtime_error((pedido(id) + QStringLiteral(": o registro do feed não pôde ser consultado.")).toStdString());
            const QString conhecido = QStringLiteral("já recebido antes");
            if (registro->value(0).toLongLong() == 0) {
                // The item goes only once the order is imported; a claimed order is another
                // runner's, and so is its item.
                QString motivo;
                if (!reservar(i, motivo))
                    anotar(id, TDestinoPedido::NaoImportado, motivo);
                else if (importar(i, resultado))
                    retirarDaFila(i);
            } else if (registro->value(1).isNull() || registro->value(1).toString() != token) {
                const bool atualizado = atualizarConhecido(i);
                anotar(id, TDestinoPedido::Registrado,
                       conhecido + (atualizado ? QStringLiteral("; registro atualizado")
                                               : QStringLiteral("; registro não atualizado, fica no feed")));
                if (atualizado) retirarDaFila(i);
            } else if (registro->value(2).toString() == naoEncontrado()) {
                // Processed from this notification: the hub did not know the order.
                anotar(id, TDestinoPedido::NaoImportado, QStringLiteral("não encontrado no marketplace (404)"));
                retirarDaFila(i);
            } else {
                // Processed from this notification; the item goes when it came back after a pass
                // that left it to the runner that processed it.
                anotar(id, TDestinoPedido::Registrado, conhecido);
                if (memoria.deixado(id, token)) retirarDaFila(i);
            }
            if (vtq::sync::encerramentoSolicitado()) break;   // the items left stay in the feed
        }
        // Once a pass, after its items: each order awaiting payment costs a call.
        if (!vtq::sync::encerramentoSolicitado()) {
            TQueueStatusOrderPayment pagamentos;
            if (pagamentos.validar() > 0) pagamentos.sincronizar();
        }
    } catch (const std::exception& e) {
        desfazer();   // an order claimed when the failure came is pending again
        interrupcao = QStringLiteral("a passagem terminou numa falha: ") + QString::fromUtf8(e.what());
        motor_.registrar(QStringLiteral("sincronizar"), QString::fromUtf8(e.what()));
    }
    for (qsizetype i = qsizetype(desfechos_.size()); i < Items().Count(); ++i)
        anotar(Items()[i].FId, TDestinoPedido::NaoImportado, QStringLiteral("não tratado: ") + interrupcao);
    return resultado;
}

}  // namespace uQueueOrdersFeed
