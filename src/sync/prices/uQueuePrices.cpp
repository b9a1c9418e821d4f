/*
 * Price-queue row sending. salvar stamps the processing time, sends the row's FJsonpost to PutSkus
 * with the product and SKU ids passed through TMotorFila::digitos, and marks the row as sent.
 */
#include "sync/prices/uQueuePrices.h"

#include "api/documents/uSavePricesResponseErrors.h"
#include "sync/prices/udmPrices.h"

namespace uQueuePrices {

VTQ_LINHA_MAP(TItems, VTQ_F(FCodauxiliar), VTQ_F(FCodprod), VTQ_F(FCodprodprinc), VTQ_F(FDescricao),
              VTQ_F(FIdskuanymarket), VTQ_F(FPtabela), VTQ_F(FPvenda), VTQ_F(FPvendaant))

VTQ_FILA_MAP(TQueuePrices)

TQueuePrices::TQueuePrices() : TFilaCatalogo(QStringLiteral("TQueuePrices"), [] { return dmPrices->comandos(); }) {}

void TQueuePrices::salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) {
    using vtq::sync::TMotorFila;
    pLinha.FDtprocessamento = vtq::vcl::wallClockNow();
    pEstado.retorno = motor().chamar(QStringLiteral("PutSkus"),
                                     {TMotorFila::digitos(pLinha.FIdanymarket), TMotorFila::digitos(pLinha.FIdskuanymarket)},
                                     pLinha.FJsonpost);
    // Set only after chamar returns, so a throwing call leaves the row unsent.
    pEstado.enviada = true;

    desfechoSemDocumento<TSavePricesResponseErrors>(pLinha, pEstado.retorno, 200);   // the SKU answered is not read
}

}  // namespace uQueuePrices
