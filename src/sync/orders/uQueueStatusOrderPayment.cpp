#include "sync/orders/uQueueStatusOrderPayment.h"

#include <QHash>
#include <QMutexLocker>
#include <QRecursiveMutex>

#include <stdexcept>

#include "api/http/uMotivoRecusa.h"
#include "core/udmRotina.h"
#include "platform/db/OraStoredProc.h"
#include "sync/orders/uGetOrderIdPagto.h"
#include "sync/orders/udmOrdersPay.h"

namespace uQueueStatusOrderPayment {

VTQ_JSON_MAP(TItems,
             .field(VTQ_F(FCliente), "CLIENTE")
             .field(VTQ_F(FData), "DATA", SuppressZeroAttribute{})
             .field(VTQ_F(FNumpedcli), "NUMPEDCLI")
             .field(VTQ_F(FNumpedrca), "NUMPEDRCA")
             .field(VTQ_F(FObs1), "OBS1")
             .field(VTQ_F(FPosicao), "POSICAO")
             .field(VTQ_F(FVlatend), "VLATEND"))

VTQ_FILA_MAP(TQueueStatusOrderPayment)

namespace {

using vtq::sync::TMotorFila;

// The order feed runs the check after every feed item while the payment worker runs it on its
// own thread: one check at a time in the process. Recursive: sincronizar calls atualizar.
QRecursiveMutex& travaDoProcesso() {
    static QRecursiveMutex trava;
    return trava;
}

vtq::sync::TComandosFila comandos() {
    TdmOrdersPay& dm = *dmOrdersPay;
    return {&dm.qryFilaStatusPayPedidoValid, &dm.qryFilaStatusPayPedido, &dm.qryFilaStatusPayPedidoLog};
}

QString texto(const std::exception& e) { return QString::fromUtf8(e.what()); }

QString pedido(qint64 n) {
    return TMotorFila::digitos(n);
}

}   // namespace

QString nomeStatusPedido(const QString& pStatus) {
    if (pStatus == QLatin1String("PENDING")) return QStringLiteral("Pendente");
    if (pStatus == QLatin1String("PAID_WAITING_SHIP")) return QStringLiteral("Pago");
    if (pStatus == QLatin1String("CANCELED")) return QStringLiteral("Cancelado");
    if (pStatus == QLatin1String("INVOICED")) return QStringLiteral("Faturado");
    if (pStatus == QLatin1String("CONCLUDED")) return QStringLiteral("Entregue ao Cliente");
    if (pStatus == QLatin1String("PAID_WAITING_DELIVERY")) return QStringLiteral("Entregue a Transportadora");
    return pStatus;
}

namespace {

// A refusal of the ERP to cancel an order is logged once until something about it changes: the
// check tries again every pass. Keyed by marketplace order; guarded by the process's lock.
QHash<qint64, QString>& recusasAvisadas() {
    static QHash<qint64, QString> avisadas;
    return avisadas;
}

void desfazer(vtq::db::OraSession& pSessao) {
    try {
        pSessao.rollback();
    } catch (const std::exception&) {
    }
}

}   // namespace

TQueueStatusOrderPayment::TQueueStatusOrderPayment() : motor_(QStringLiteral("TQueueStatusOrderPayment")) {}

// The data module's components are never opened here (each operation runs on copies of its
// own), so there is nothing of theirs to close.
TQueueStatusOrderPayment::~TQueueStatusOrderPayment() = default;

qint32 TQueueStatusOrderPayment::validar() {
    try {
        return motor_.contar(comandos());
    } catch (const std::exception& e) {
        motor_.registrar(QStringLiteral("validar"), texto(e));
    }
    return 0;
}

QString TQueueStatusOrderPayment::obter() {
    try {
        return motor_.ler(comandos());
    } catch (const std::exception& e) {
        motor_.registrar(QStringLiteral("obter"), texto(e));
    }
    return QString();
}

QString TQueueStatusOrderPayment::sincronizar() {
    const QMutexLocker trava(&travaDoProcesso());
    try {
        Items().Clear();
        vtq::sync::carregarLinhas(motor_, comandos(), Items());
        for (qsizetype i = 0; i < Items().Count(); ++i) {
            const qint64 numero = Items()[i].FNumpedrca;
            const TStatusHub hub = statusNoMarketplace(numero);
            if (!hub.recusa.isEmpty())
                motor_.registrar(QStringLiteral("sincronizar"), hub.recusa);
            else if (hub.status == QLatin1String("CANCELED"))
                cancelarRecusado(numero);
            // A pending order stays as it is recorded; a released one leaves the check, and its
            // feed record says so.
            else
                aplicarPagamento(numero, hub.status, hub.status == QLatin1String("PAID_WAITING_SHIP"));
            if (vtq::sync::encerramentoSolicitado()) break;   // the candidates left wait for the next run
        }
    } catch (const std::exception& e) {   // ends the pass; the candidates left wait for the next
        desfazer(*dmOrdersPay->qryNumpedPayPed.session());   // an order's lock, before the log commits
        motor_.registrar(QStringLiteral("sincronizar"), texto(e));
    }
    return QStringLiteral("Ok");
}

QString TQueueStatusOrderPayment::atualizar(qint64 pNumpedRca) {
    const QMutexLocker trava(&travaDoProcesso());
    resumo_.clear();
    alterou_ = false;
    try {
        const TStatusHub hub = statusNoMarketplace(pNumpedRca);
        QString falha = hub.recusa;
        if (falha.isEmpty() && hub.status.isEmpty())
            falha = QStringLiteral("Pedido %1: status de pagamento não obtido do marketplace: %2")
                        .arg(pedido(pNumpedRca), hub.semStatus);
        if (!falha.isEmpty()) {
            motor_.registrar(QStringLiteral("atualizar"), falha);
            return falha;
        }
        const bool pagamento =
            hub.status == QLatin1String("PENDING") || hub.status == QLatin1String("PAID_WAITING_SHIP");
        const bool mudou = aplicarPagamento(pNumpedRca, hub.status, true);
        alterou_ = mudou;
        const QString status = nomeStatusPedido(hub.status);
        if (!pagamento)
            resumo_ = QStringLiteral("Pedido %1 com status \"%2\" na plataforma; nada foi alterado no ERP.")
                          .arg(pedido(pNumpedRca), status);
        else if (!mudou)
            resumo_ = QStringLiteral(
                          "Pedido %1 com status \"%2\" na plataforma, mas no ERP ele não aguarda pagamento "
                          "(cancelado, faturado ou já liberado); nada foi alterado no ERP.")
                          .arg(pedido(pNumpedRca), status);
        else if (hub.status == QLatin1String("PENDING"))
            resumo_ = QStringLiteral("Pedido %1 aguardando pagamento na plataforma: bloqueado no ERP.")
                          .arg(pedido(pNumpedRca));
        else
            resumo_ = QStringLiteral("Pagamento do pedido %1 aprovado na plataforma: pedido liberado no ERP.")
                          .arg(pedido(pNumpedRca));
        return QStringLiteral("Ok");
    } catch (const std::exception& e) {
        motor_.registrar(QStringLiteral("atualizar"), texto(e));
        return texto(e);
    }
}

bool TQueueStatusOrderPayment::cancelarNaTransacao(qint64 pNumped) {
    // A call of its own on the routine's session: the shared component is not touched.
    vtq::db::OraStoredProc proc(dmRotina->stdProcExec.session(), dmRotina->stdProcExec.name());
    proc.clearParams();
    proc.storedProcName = QStringLiteral("PKG_CANCELA_PEDIDO.PRC_CANCELA");
    proc.describeParams();
    proc.paramByName(QStringLiteral("P_NUMPED")).value = pNumped;
    proc.paramByName(QStringLiteral("P_CODFUNC")).value = 1;
    proc.paramByName(QStringLiteral("P_MOTIVO")).value = QStringLiteral("CANCELAMENTO AUTOMATICO POR FALTA DE PAGAMENTO");
    proc.paramByName(QStringLiteral("P_CODMOTIVO")).value = 0;
    proc.prepare();
    proc.execProc();
    return proc.paramByName(QStringLiteral("P_CANCELADO")).value.toString() == QLatin1String("S");
}

bool TQueueStatusOrderPayment::cancelarPedido(qint64 pNumped) {
    vtq::db::OraSession* sessao = dmRotina->stdProcExec.session();
    try {
        const bool cancelado = cancelarNaTransacao(pNumped);
        sessao->commit();   // what the ERP did, cancelled or not
        return cancelado;
    } catch (const std::exception& e) {
        desfazer(*sessao);
        motor_.registrar(QStringLiteral("cancelarPedido"),
                         QStringLiteral("Pedido %1: %2").arg(TMotorFila::digitos(pNumped), texto(e)));
    }
    return false;
}

void TQueueStatusOrderPayment::gerarLog(const QString& pJson) {
    try {
        motor_.inserirLog(comandos(), pJson);
    } catch (const std::exception& e) {
        motor_.registrar(QStringLiteral("gerarLog"), texto(e) + QStringLiteral("\nLinha: ") + pJson);
    }
}

TQueueStatusOrderPayment::TStatusHub TQueueStatusOrderPayment::statusNoMarketplace(qint64 pNumpedRca) const {
    TGetOrderIdPagto doc;
    const TRetornoApi r = motor_.chamar(QStringLiteral("GetOrdersID"), {pedido(pNumpedRca)}, QString());
    doc.setAsJson(r.jsonretorno);   // whatever the status: an error answer has no status
    TStatusHub hub;
    // An answer with nothing to act on changes nothing anyway; one that would act must be this order's.
    if (!doc.FStatus.isEmpty() && doc.FId != pNumpedRca) {
        hub.recusa = QStringLiteral("Pedido %1 recusado: a resposta do marketplace é do pedido %2.")
                         .arg(pedido(pNumpedRca), pedido(doc.FId));
        return hub;
    }
    hub.status = doc.FStatus;
    if (hub.status.isEmpty())
        hub.semStatus =
            r.codretorno == 200 ? QStringLiteral("a resposta não traz o status do pedido.") : motivoRecusa(r);
    return hub;
}

bool TQueueStatusOrderPayment::aplicarPagamento(qint64 pNumpedRca, const QString& pStatus, bool pRegistro) const {
    const vtq::db::OraQuery* comando = pStatus == QLatin1String("PENDING")             ? &dmOrdersPay->qryBloqPedido
                                       : pStatus == QLatin1String("PAID_WAITING_SHIP") ? &dmOrdersPay->qryAtualizaPayPed
                                                                                       : nullptr;
    if (!comando && (!pRegistro || pStatus.isEmpty())) return false;
    vtq::db::OraSession& sessao = *dmOrdersPay->qryStatusFeedPayPed.session();
    try {
        // The ERP order and its feed record change together.
        const bool mudou = comando && vtq::sync::executarNaTransacao(*comando, {QVariant(pNumpedRca)}) > 0;
        if (pRegistro)
            vtq::sync::executarNaTransacao(dmOrdersPay->qryStatusFeedPayPed, {QVariant(pStatus), QVariant(pNumpedRca)});
        sessao.commit();
        return mudou;
    } catch (...) {
        desfazer(sessao);
        throw;
    }
}

void TQueueStatusOrderPayment::cancelarRecusado(qint64 pNumpedRca) {
    // Asked again, locking the ERP order's row: an order another check has dealt with meanwhile
    // is no longer waiting, and one another check holds is skipped. The lock lasts until the
    // cancellation and the mark commit together; nothing is logged before (a routine-log row
    // commits the session).
    vtq::db::OraSession& sessao = *dmOrdersPay->qryNumpedPayPed.session();
    const std::optional<QVariantList> achado = motor_.consultar(dmOrdersPay->qryNumpedPayPed, {QVariant(pNumpedRca)});
    if (!achado || achado->isEmpty()) return;   // not waiting any more, or locked by another check
    const qint64 numped = achado->front().toLongLong();
    const QString posicao = achado->value(1).toString();
    if (numped == 0) {
        sessao.commit();   // the lock goes; there is nothing to cancel
        return;
    }
    const QString pedidos = QStringLiteral("pedido %1 (pedido do marketplace %2)")
                                .arg(TMotorFila::digitos(numped), TMotorFila::digitos(pNumpedRca));
    bool cancelado = false;
    QString falha, operacao = QStringLiteral("cancelarPedido");
    try {
        cancelado = cancelarNaTransacao(numped);
        if (cancelado) {
            operacao = QStringLiteral("sincronizar");
            if (vtq::sync::executarNaTransacao(dmOrdersPay->qryCancPayPed, {QVariant(pNumpedRca)}) == 0)
                throw std::runtime_error("nenhuma linha marcada");
            vtq::sync::executarNaTransacao(dmOrdersPay->qryStatusFeedPayPed,
                                           {QVariant(QStringLiteral("CANCELED")), QVariant(pNumpedRca)});
        }
        sessao.commit();   // what the ERP did, the mark and the feed record
    } catch (const std::exception& e) {
        desfazer(sessao);
        falha = texto(e);
    }
    if (!falha.isEmpty() && cancelado) {
        recusasAvisadas().remove(pNumpedRca);
        motor_.registrar(operacao, QStringLiteral("O %1 não foi marcado 'Pagamento Recusado' (%2); o cancelamento "
                                                  "foi desfeito e o pedido será verificado de novo.")
                                       .arg(pedidos, falha));
        return;
    }
    if (!falha.isEmpty() || !cancelado) {
        // Tried again on every pass; said again only when the order or the ERP's answer changed.
        const QString aviso =
            !falha.isEmpty()
                ? QStringLiteral("Pedido %1: %2").arg(pedido(numped), falha)
                : QStringLiteral("O ERP não cancelou o %1; a posição e a observação do pedido ficam como estão.")
                      .arg(pedidos);
        QString& anterior = recusasAvisadas()[pNumpedRca];
        const QString chave = posicao + QLatin1Char('|') + aviso;
        if (anterior != chave) {
            anterior = chave;
            motor_.registrar(QStringLiteral("cancelarPedido"), aviso);
        }
        return;
    }
    recusasAvisadas().remove(pNumpedRca);
}

}  // namespace uQueueStatusOrderPayment
