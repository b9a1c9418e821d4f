/*
 * Implements the stocks queue's row steps on the catalogue-queue engine: the field map binds the
 * row's columns, statements come from dmStocks, and salvar builds each request body from the row's
 * own template before making the call.
 */
#include "sync/stocks/uQueueStocks.h"

#include <stdexcept>

#include "api/documents/uSaveStocksResponseErrors.h"
#include "sync/stocks/udmStocks.h"

namespace uQueueStocks {

VTQ_LINHA_MAP(TItems, VTQ_F(FCodprod), VTQ_F(FCodprodprinc), VTQ_F(FDescricao), VTQ_F(FIdskuanymarket),
              VTQ_F(FCodprodanymarket), VTQ_F(FQtbloqueada), VTQ_F(FQtdisponivel), VTQ_F(FQtdisponivelant),
              VTQ_F(FQtestger), VTQ_F(FQtindeniz), VTQ_F(FQtpendente), VTQ_F(FQtreserv))

VTQ_FILA_MAP(TQueueStocks)

TQueueStocks::TQueueStocks() : TFilaCatalogo(QStringLiteral("TQueueStocks"), [] { return dmStocks->comandos(); }) {}

QString TQueueStocks::sincronizar() {
    const QString r = TFilaCatalogo::sincronizar();
    // Items() holds the rows the base pass loaded; when it is empty, the base's text is dropped.
    return Items().isEmpty() ? QString() : r;
}

QString TQueueStocks::nomePasso(const TItems& pLinha, const QString& pPasso) const {
    // Only the removal step is renamed, so for CODPRODANYMARKET 123 the logged name reads
    // retiraDaFila(123).
    const QString nome = pPasso == QLatin1String("retirarDaFila") ? QStringLiteral("retiraDaFila") : pPasso;
    return nome + QLatin1Char('(') + vtq::sync::TMotorFila::digitos(pLinha.FCodprodanymarket) + QLatin1Char(')');
}

void TQueueStocks::salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) {
    using vtq::sync::TMotorFila;
    // The processing time is stamped before the template is filled, so a row whose template fails
    // still carries it.
    pLinha.FDtprocessamento = vtq::vcl::wallClockNow();
    QString corpo, erro;
    if (!TMotorFila::preencherModelo(pLinha.FJsonpostavoid, {TMotorFila::digitos(pLinha.FIdskuanymarket), pLinha.FQtdisponivel},
                                     corpo, erro)) {
        pLinha.FRetornoapi = QStringLiteral("JSONPOSTAVOID não enviado: ") + erro + QLatin1Char('.');
        throw std::runtime_error(pLinha.FRetornoapi.toStdString());   // logged under salvar(...)
    }
    // enviada is set only after chamar returns, so if the call throws, the row stays marked as not
    // sent.
    pEstado.retorno = motor().chamar(QStringLiteral("PutStocks"), {QString()}, corpo);
    pEstado.enviada = true;

    desfechoSemDocumento<TSaveStocksResponseErrors>(pLinha, pEstado.retorno, 204,
                                                    nomePasso(pLinha, QStringLiteral("salvar")));
}

// An earlier log row of the same queue row gives way to this one.
void TQueueStocks::liberarChaveDoLog(TItems& pLinha) {
    motor().executar(dmStocks->qryEstoqueRemoverLog, {QVariant(pLinha.FCodfila)});
}

}  // namespace uQueueStocks
