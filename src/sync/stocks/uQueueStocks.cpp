#include "sync/stocks/uQueueStocks.h"

#include <stdexcept>

#include "api/documents/uSaveStocksResponseErrors.h"
#include "sync/stocks/udmStocks.h"

namespace uQueueStocks {

VTQ_JSON_MAP(TItems,
             .field(VTQ_F(FAlteracoescadastro), "ALTERACOESCADASTRO")
             .field(VTQ_F(FCodfila), "CODFILA")
             .field(VTQ_F(FCodprod), "CODPROD")
             .field(VTQ_F(FCodprodprinc), "CODPRODPRINC")
             .field(VTQ_F(FDescricao), "DESCRICAO")
             .field(VTQ_F(FDtinclusao), "DTINCLUSAO", SuppressZeroAttribute{})
             .field(VTQ_F(FDtprocessamento), "DTPROCESSAMENTO", SuppressZeroAttribute{})
             .field(VTQ_F(FIdanymarket), "IDANYMARKET")
             .field(VTQ_F(FIdskuanymarket), "IDSKUANYMARKET")
             .field(VTQ_F(FCodprodanymarket), "CODPRODANYMARKET")
             .field(VTQ_F(FJsonpost), "JSONPOST")
             .field(VTQ_F(FJsonpostavoid), "JSONPOSTAVOID")
             .field(VTQ_F(FJsonresponse), "JSONRESPONSE")
             .field(VTQ_F(FMetodo), "METODO")
             .field(VTQ_F(FOperacao), "OPERACAO")
             .field(VTQ_F(FQtbloqueada), "QTBLOQUEADA")
             .field(VTQ_F(FQtdisponivel), "QTDISPONIVEL")
             .field(VTQ_F(FQtdisponivelant), "QTDISPONIVELANT")
             .field(VTQ_F(FQtestger), "QTESTGER")
             .field(VTQ_F(FQtindeniz), "QTINDENIZ")
             .field(VTQ_F(FQtpendente), "QTPENDENTE")
             .field(VTQ_F(FQtreserv), "QTRESERV")
             .field(VTQ_F(FRetornoapi), "RETORNOAPI")
             .field(VTQ_F(FRetornovodavuz), "RETORNOVODAVUZ")
             .field(VTQ_F(FTabela), "TABELA"))

VTQ_FILA_MAP(TQueueStocks)

TQueueStocks::TQueueStocks() : TFilaCatalogo(QStringLiteral("TQueueStocks"), comandosEstoques) {}

// The document closes none of the shared queries.
vtq::sync::TComandosFila TQueueStocks::comandosEstoques() {
    return {&dmStocks->qryEstoqueFilaValid, &dmStocks->qryEstoqueFila, &dmStocks->qryEstoqueFilaLogEmpty, {}};
}

QString TQueueStocks::sincronizar() {
    const QString r = TFilaCatalogo::sincronizar();
    return Items().isEmpty() ? QString() : r;
}

QString TQueueStocks::nomePasso(const TItems& pLinha, const QString& pPasso) const {
    const QString nome = pPasso == QLatin1String("retirarDaFila") ? QStringLiteral("retiraDaFila") : pPasso;
    return nome + QLatin1Char('(') + vtq::sync::TMotorFila::digitos(pLinha.FCodprodanymarket) + QLatin1Char(')');
}

bool TQueueStocks::retirarDaFila(TItems& pLinha) {
    return motor().executar(dmStocks->qryEstoqueRemoverFila, {QVariant(pLinha.FCodfila)});
}

void TQueueStocks::salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) {
    using vtq::sync::TMotorFila;
    pLinha.FDtprocessamento = vtq::vcl::wallClockNow();
    QString corpo, erro;
    if (!TMotorFila::preencherModelo(pLinha.FJsonpostavoid, {TMotorFila::digitos(pLinha.FIdskuanymarket), pLinha.FQtdisponivel},
                                     corpo, erro)) {
        pLinha.FRetornoapi = QStringLiteral("JSONPOSTAVOID não enviado: ") + erro + QLatin1Char('.');
        throw std::runtime_error(pLinha.FRetornoapi.toStdString());   // logged under salvar(...)
    }
    pEstado.retorno = motor().chamar(QStringLiteral("PutStocks"), {QString()}, corpo);
    pEstado.enviada = true;

    const TRetornoApi& r = pEstado.retorno;
    if (r.codretorno == 204) {
        pLinha.FRetornoapi = QStringLiteral("Ok.");
        pLinha.FJsonresponse = QStringLiteral("No Content");
        return;
    }
    TSaveStocksResponseErrors resposta;
    if (!lerResposta(resposta, r, nomePasso(pLinha, QStringLiteral("salvar")))) {
        pLinha.FRetornoapi = TMotorFila::textoRecusa(r, QString());
        return;
    }
    pLinha.FJsonresponse = resposta.AsJson();
    pLinha.FRetornoapi = TMotorFila::textoRecusa(r, resposta.FMessage);
}

// An earlier log row of the same queue row gives way to this one.
void TQueueStocks::liberarChaveDoLog(TItems& pLinha) {
    motor().executar(dmStocks->qryEstoqueRemoverLog, {QVariant(pLinha.FCodfila)});
}

}  // namespace uQueueStocks
