#pragma once
// The stocks queue (VTQTBL_FILAESTOQUE_ANYMARKET): each row's available quantity sent to the
// marketplace ("PutStocks") in the body its JSONPOSTAVOID template gives (first %s the SKU id,
// second the quantity as queued), each row logged in VTQTBL_LOGFILAESTOQUE_ANYMARKET in place of an
// earlier log row of the same CODFILA. Nothing is written back into the ERP. Only 204 is an
// acceptance; any other status, 200 included, is a refusal with a non-empty RETORNOAPI. A template
// that asks for more than the two values, or holds another format directive, sends nothing: the
// row is logged with the reason as its RETORNOAPI. Row failures are logged under
// "TQueueStocks.<step>(<CODPRODANYMARKET>)".

#include "sync/engine/TFilaCatalogo.h"

namespace uQueueStocks {

// One queue row: the product, its ids at the marketplace and its quantities. Codes and ids are
// whole numbers, quantities keep their decimals; QTDISPONIVEL is the text the filling side prepared.
class TItems : public vtq::sync::TLinhaDocumento {
public:
    qint64 FCodprod = 0;
    qint64 FCodprodprinc = 0;
    QString FDescricao;
    qint64 FIdskuanymarket = 0;
    qint64 FCodprodanymarket = 0;
    double FQtbloqueada = 0;
    QString FQtdisponivel;
    double FQtdisponivelant = 0;
    double FQtestger = 0;
    double FQtindeniz = 0;
    double FQtpendente = 0;
    double FQtreserv = 0;
    VTQ_JSON_CLASS
};

class TQueueStocks : public vtq::sync::TFilaCatalogo<TItems> {
public:
    TQueueStocks();
    VTQ_JSON_DTO

    // One pass; "Ok." when rows were read, "" when none were (or they could not be loaded).
    QString sincronizar();

protected:
    void salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) override;
    void liberarChaveDoLog(TItems& pLinha) override;
    QString nomePasso(const TItems& pLinha, const QString& pPasso) const override;
};

}  // namespace uQueueStocks

using uQueueStocks::TQueueStocks;
