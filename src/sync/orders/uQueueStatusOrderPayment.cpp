#include "sync/orders/uQueueStatusOrderPayment.h"

#include <QMutexLocker>
#include <QRecursiveMutex>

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
    return {&dm.qryFilaStatusPayPedidoValid, &dm.qryFilaStatusPayPedido, &dm.qryFilaStatusPayPedidoLog, {}};
}

QString texto(const std::exception& e) { return QString::fromUtf8(e.what()); }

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
            const QString status = statusNoMarketplace(pedido);
            if (status == QLatin1String("CANCELED")) cancelarRecusado(pedido);
            else aplicarPagamento(pedido, status);
            if (vtq::sync::encerramentoSolicitado()) break;   // the candidates left wait for the next run
        }
    } catch (const std::exception& e) {   // ends the pass; the candidates left wait for the next
        motor_.registrar(QStringLiteral("sincronizar"), texto(e));
    }
    return QStringLiteral("Ok");
}

QString TQueueStatusOrderPayment::atualizar(qint64 pNumpedRca) {
    const QMutexLocker trava(&travaDoProcesso());
    try {
        aplicarPagamento(pNumpedRca, statusNoMarketplace(pNumpedRca));
        return QStringLiteral("Ok");
    } catch (const std::exception& e) {
        motor_.registrar(QStringLiteral("atualizar"), texto(e));
        return texto(e);
    }
}

bool TQueueStatusOrderPayment::cancelarPedido(qint64 pNumped) {
    // A call of its own on the routine's session: the shared component is not touched.
    vtq::db::OraSession* sessao = dmRotina->stdProcExec.session();
    try {
        vtq::db::OraStoredProc proc(sessao, dmRotina->stdProcExec.name());
        proc.clearParams();
        proc.storedProcName = QStringLiteral("PKG_CANCELA_PEDIDO.PRC_CANCELA");
        proc.describeParams();
        proc.paramByName(QStringLiteral("P_NUMPED")).value = pNumped;
        proc.paramByName(QStringLiteral("P_CODFUNC")).value = 1;
        proc.paramByName(QStringLiteral("P_MOTIVO")).value = QStringLiteral("CANCELAMENTO AUTOMATICO POR FALTA DE PAGAMENTO");
        proc.paramByName(QStringLiteral("P_CODMOTIVO")).value = 0;
        proc.prepare();
        proc.execProc();
        sessao->commit();   // what the ERP did, cancelled or not
        return proc.paramByName(QStringLiteral("P_CANCELADO")).value.toString() == QLatin1String("S");
    } catch (const std::exception& e) {
        try {
            sessao->rollback();
        } catch (const std::exception&) {
        }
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

QString TQueueStatusOrderPayment::statusNoMarketplace(qint64 pNumpedRca) const {
    TGetOrderIdPagto pedido;
    const TRetornoApi r = motor_.chamar(QStringLiteral("GetOrdersID"), {TMotorFila::digitos(pNumpedRca)}, QString());
    pedido.setAsJson(r.jsonretorno);   // whatever the status: an error answer has no status
    return pedido.FStatus;
}

void TQueueStatusOrderPayment::aplicarPagamento(qint64 pNumpedRca, const QString& pStatus) const {
    if (pStatus == QLatin1String("PENDING"))
        motor_.executar(dmOrdersPay->qryBloqPedido, {QVariant(pNumpedRca)});
    else if (pStatus == QLatin1String("PAID_WAITING_SHIP"))
        motor_.executar(dmOrdersPay->qryAtualizaPayPed, {QVariant(pNumpedRca)});
}

void TQueueStatusOrderPayment::cancelarRecusado(qint64 pNumpedRca) {
    // Asked again here: an order another check has dealt with meanwhile is no longer waiting.
    const std::optional<QVariantList> achado = motor_.consultar(dmOrdersPay->qryNumpedPayPed, {QVariant(pNumpedRca)});
    const qint64 numped = achado && !achado->isEmpty() ? achado->front().toLongLong() : 0;
    if (numped == 0) return;
    const QString pedidos = QStringLiteral("pedido %1 (pedido do marketplace %2)")
                                .arg(TMotorFila::digitos(numped), TMotorFila::digitos(pNumpedRca));
    if (!cancelarPedido(numped)) {
        motor_.registrar(QStringLiteral("cancelarPedido"),
                         QStringLiteral("O ERP não cancelou o %1; a posição e a observação do pedido ficam como estão.")
                             .arg(pedidos));
        return;
    }
    if (!motor_.executar(dmOrdersPay->qryCancPayPed, {QVariant(pNumpedRca)}))
        motor_.registrar(QStringLiteral("sincronizar"),
                         QStringLiteral("O %1 foi cancelado no ERP, mas não foi marcado 'Pagamento Recusado'.").arg(pedidos));
    atualizar(pNumpedRca);
}

}  // namespace uQueueStatusOrderPayment
