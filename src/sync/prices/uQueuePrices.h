#pragma once
// The prices queue (VTQTBL_FILAPRECO_ANYMARKET): each row's price document sent to its SKU at the
// marketplace ("PutSkus", whatever the row's METODO), each row logged with its outcome in
// VTQTBL_LOGFILAPRECO_ANYMARKET. Nothing is written back into the ERP. Only 200 is an acceptance;
// any other status, 204 included, is a refusal with a non-empty RETORNOAPI.

#include "sync/engine/TFilaCatalogo.h"

namespace uQueuePrices {

// One queue row: the product, its SKU's id and its prices, which keep their decimals.
class TItems : public vtq::sync::TLinhaDocumento {
public:
    double FCodauxiliar = 0;
    qint64 FCodprod = 0;
    qint64 FCodprodprinc = 0;
    QString FDescricao;
    qint64 FIdskuanymarket = 0;
    double FPtabela = 0;
    double FPvenda = 0;
    double FPvendaant = 0;
    VTQ_JSON_CLASS
};

class TQueuePrices : public vtq::sync::TFilaCatalogo<TItems> {
public:
    TQueuePrices();
    VTQ_JSON_DTO

protected:
    void salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) override;
};

}  // namespace uQueuePrices

using uQueuePrices::TQueuePrices;
