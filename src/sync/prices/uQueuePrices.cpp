#include "sync/prices/uQueuePrices.h"

#include "api/documents/uSavePricesResponseErrors.h"
#include "sync/prices/udmPrices.h"

namespace uQueuePrices {

VTQ_JSON_MAP(TItems,
             .field(VTQ_F(FAlteracoescadastro), "ALTERACOESCADASTRO")
             .field(VTQ_F(FCodauxiliar), "CODAUXILIAR")
             .field(VTQ_F(FCodfila), "CODFILA")
             .field(VTQ_F(FCodprod), "CODPROD")
             .field(VTQ_F(FCodprodprinc), "CODPRODPRINC")
             .field(VTQ_F(FDescricao), "DESCRICAO")
             .field(VTQ_F(FDtinclusao), "DTINCLUSAO", SuppressZeroAttribute{})
             .field(VTQ_F(FDtprocessamento), "DTPROCESSAMENTO", SuppressZeroAttribute{})
             .field(VTQ_F(FIdanymarket), "IDANYMARKET")
             .field(VTQ_F(FIdskuanymarket), "IDSKUANYMARKET")
             .field(VTQ_F(FJsonpost), "JSONPOST")
             .field(VTQ_F(FJsonpostavoid), "JSONPOSTAVOID")
             .field(VTQ_F(FJsonresponse), "JSONRESPONSE")
             .field(VTQ_F(FMetodo), "METODO")
             .field(VTQ_F(FOperacao), "OPERACAO")
             .field(VTQ_F(FPtabela), "PTABELA")
             .field(VTQ_F(FPvenda), "PVENDA")
             .field(VTQ_F(FPvendaant), "PVENDAANT")
             .field(VTQ_F(FRetornoapi), "RETORNOAPI")
             .field(VTQ_F(FRetornovodavuz), "RETORNOVODAVUZ")
             .field(VTQ_F(FTabela), "TABELA"))

VTQ_FILA_MAP(TQueuePrices)

TQueuePrices::TQueuePrices() : TFilaCatalogo(QStringLiteral("TQueuePrices"), comandosPrecos) {}

// The document closes none of the shared queries.
vtq::sync::TComandosFila TQueuePrices::comandosPrecos() {
    return {&dmPrices->qryPrecoFilaValid, &dmPrices->qryPrecoFila, &dmPrices->qryPrecoFilaLogEmpty, {}};
}

bool TQueuePrices::retirarDaFila(TItems& pLinha) {
    return motor().executar(dmPrices->qryPrecoRemoverFila, {QVariant(pLinha.FCodfila)});
}

void TQueuePrices::salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) {
    using vtq::sync::TMotorFila;
    pLinha.FDtprocessamento = vtq::vcl::wallClockNow();
    pEstado.retorno = motor().chamar(QStringLiteral("PutSkus"),
                                     {TMotorFila::digitos(pLinha.FIdanymarket), TMotorFila::digitos(pLinha.FIdskuanymarket)},
                                     pLinha.FJsonpost);
    pEstado.enviada = true;

    const TRetornoApi& r = pEstado.retorno;
    if (r.codretorno == 200) {   // the answer (the SKU) is not read
        pLinha.FRetornoapi = QStringLiteral("Ok.");
        pLinha.FJsonresponse = QStringLiteral("No Content");
        return;
    }
    TSavePricesResponseErrors erro;
    if (!lerResposta(erro, r)) {
        pLinha.FRetornoapi = TMotorFila::textoRecusa(r, QString());
        return;
    }
    pLinha.FJsonresponse = erro.AsJson();
    pLinha.FRetornoapi = TMotorFila::textoRecusa(r, erro.FMessage);
}

}  // namespace uQueuePrices
