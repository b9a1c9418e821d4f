#pragma once
// The variations queue (VTQTBL_FILAVARIACAO_ANYMARKET): each ERP grade (PCGRADE) or colour (PCCOR)
// sent to the marketplace as a variation value under a variation type, two calls per row (the
// type, then the value), both ids written back into the row's ERP table, each row logged in
// VTQTBL_LOGFILAVARIACAO_ANYMARKET with RETORNOAPI of the last call made.
// A refusal keeps the queued ids unless the error names one; the value call is not sent when the
// type call left the row without a type id; the ERP row never gets a 0 the marketplace did not
// give.

#include <QDateTime>

#include "sync/engine/TFilaCatalogo.h"

namespace uQueueVariations {

// One queue row; JSON names are the columns.
class TItems {
public:
    QString FAlteracoescadastro;
    qint64 FCodfila = 0;
    qint64 FCodvariacao = 0;
    QDateTime FDtinclusao;
    QDateTime FDtprocessamento;
    qint64 FIdtipovariacaoanymarket = 0;
    qint64 FIdvalorvariacaoanymarket = 0;
    QString FJsonpostavoidtype;
    QString FJsonpostavoidvalue;
    QString FJsonposttype;
    QString FJsonpostvalue;
    QString FJsonresponsetype;
    QString FJsonresponsevalue;
    QString FMetodo;
    QString FOperacao;
    QString FRetornoapi;
    QString FRetornovodavuz;
    QString FTabela;
    QString FTipovariacaoanymarket;
    QString FVariacao;
    VTQ_JSON_CLASS
};

class TQueueVariations : public vtq::sync::TFilaCatalogo<TItems> {
public:
    TQueueVariations();
    VTQ_JSON_DTO

protected:
    static vtq::sync::TComandosFila comandosVariacoes();
    bool retirarDaFila(TItems& pLinha) override;
    void salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) override;
    void atualizarID(TItems& pLinha, const vtq::sync::TEstadoLinha& pEstado) override;

private:
    // Records the outcome of the type or the value call in the row: its answer (pResposta), its
    // id (pId, bit pBit of idsDoHub) and RETORNOAPI.
    template <class TOk, class TErro, class TIdErro>
    void registrar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado, QString& pResposta, qint64& pId, unsigned pBit,
                   const QString& pChamada, TIdErro pIdErro) const;
};

}   // namespace uQueueVariations

using uQueueVariations::TQueueVariations;
