#include "sync/orders/uQueueStatusOrderPayment.h"

#include <QMutexLocker>
#include <QRecursiveMutex>
#include <stdexcept>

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

void desfazer(vtq::db::OraSession& pSessao) {
    try {
        pSessao.rollback();
    } catch (const std::exception&) {
    }
}

}  // namespace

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
            const qint64 pedido = Items()[i].FNumpedrca;
            QString recusa;
            const QString status = statusNoMarketplace(pedido, recusa);
            if (!recusa.isEmpty()) motor_.registrar(QStringLiteral("sincronizar"), recusa);
            else if (status == QLatin1String("CANCELED")) cancelarRecusado(pedido);
            else aplicarPagamento(pedido, status);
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
    try {
        QString recusa;
        const QString status = statusNoMarketplace(pNumpedRca, recusa);
        if (!recusa.isEmpty()) {
            motor_.registrar(QStringLiteral("atualizar"), recusa);
            return recusa;
        }
        aplicarPagamento(pNumpedRca, status);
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

QString TQueueStatusOrderPayment::statusNoMarketplace(qint64 pNumpedRca, QString& pRecusa) const {
    TGetOrderIdPagto pedido;
    const TRetornoApi r = motor_.chamar(QStringLiteral("GetOrdersID"), {TMotorFila::digitos(pNumpedRca)}, QString());
    pedido.setAsJson(r.jsonretorno);   // whatever the status: an error answer has no status
    // An answer with nothing to act on changes nothing anyway; one that would act must be this order's.
    if (!pedido.FStatus.isEmpty() && pedido.FId != pNumpedRca) {
        pRecusa = QStringLiteral("Pedido %1 recusado: a resposta do marketplace é do pedido %2.")
                      .arg(TMotorFila::digitos(pNumpedRca), TMotorFila::digitos(pedido.FId));
        return QString();
    }
    return pedido.FStatus;
}

void TQueueStatusOrderPayment::aplicarPagamento(qint64 pNumpedRca, const QString& pStatus) const {
    if (pStatus == QLatin1String("PENDING"))
        motor_.executar(dmOrdersPay->qryBloqPedido, {QVariant(pNumpedRca)});
    else if (pStatus == QLatin1String("PAID_WAITING_SHIP"))
        motor_.executar(dmOrdersPay->qryAtualizaPayPed, {QVariant(pNumpedRca)});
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
        }
        sessao.commit();   // what the ERP did, and the mark
    } catch (const std::exception& e) {
        desfazer(sessao);
        falha = texto(e);
    }
    if (!falha.isEmpty()) {
        motor_.registrar(operacao,
                         cancelado ? QStringLiteral("O %1 não foi marcado 'Pagamento Recusado' (%2); o cancelamento "
                                                    "foi desfeito e o pedido será verificado de novo.")
                                         .arg(pedidos, falha)
                                   : QStringLiteral("Pedido %1: %2").arg(TMotorFila::digitos(numped), falha));
        return;
    }
    if (!cancelado) {
        motor_.registrar(QStringLiteral("cancelarPedido"),
                         QStringLiteral("O ERP não cancelou o %1; a posição e a observação do pedido ficam como estão.")
                             .arg(pedidos));
        return;
    }
    atualizar(pNumpedRca);
}

}  // namespace uQueueStatusOrderPayment
