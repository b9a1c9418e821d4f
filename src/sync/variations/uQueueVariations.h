#pragma once
// The variations queue (VTQTBL_FILAVARIACAO_ANYMARKET): each ERP grade (PCGRADE) or colour (PCCOR)
// sent to the marketplace as a variation value under a variation type, two calls per row (the
// type, then the value), both ids written back into the row's ERP table, each row logged in
// VTQTBL_LOGFILAVARIACAO_ANYMARKET with RETORNOAPI of the last call made (and, beside it, the type
// call's when that call did not do its part).
// Each id is written back on its own, only when the marketplace gave it or confirmed it gone; a
// refusal keeps the queued ids unless the error names one; the value call is not sent when the
// type call left the row without a type id; a DELETE removes the value under its queued type.

#include "sync/engine/TFilaCatalogo.h"

namespace uQueueVariations {

// One queue row: the grade or colour, and per call (type, value) its id, document and answer.
class TItems : public vtq::sync::TLinhaCadastro {
public:
    qint64 FCodvariacao = 0;
    qint64 FIdtipovariacaoanymarket = 0;
    qint64 FIdvalorvariacaoanymarket = 0;
    QString FJsonpostavoidtype;
    QString FJsonpostavoidvalue;
    QString FJsonposttype;
    QString FJsonpostvalue;
    QString FJsonresponsetype;
    QString FJsonresponsevalue;
    QString FTipovariacaoanymarket;
    QString FVariacao;
    VTQ_JSON_CLASS
};

class TQueueVariations : public vtq::sync::TFilaCatalogo<TItems> {
public:
    TQueueVariations();
    VTQ_JSON_DTO

protected:
    void salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) override;
    void atualizarID(TItems& pLinha, const vtq::sync::TEstadoLinha& pEstado) override;

private:
    // Records the outcome of the type or the value call: its answer (pResposta), its id (pId, bit
    // pBit of idsDoHub) and its outcome text (pTexto; pDado names the id for an answer without it).
    // True when pId is now the marketplace's.
    template <class TOk, class TErro, class TIdErro>
    bool registrar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado, QString& pResposta, qint64& pId, unsigned pBit,
                   const QString& pChamada, const QString& pDado, QString& pTexto, TIdErro pIdErro) const;
};

}   // namespace uQueueVariations

using uQueueVariations::TQueueVariations;
