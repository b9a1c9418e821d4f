#pragma once
// The brands queue (VTQTBL_FILAMARCA_ANYMARKET): the ERP's brands sent to the marketplace, their
// ids written back into PCMARCA, each row logged in VTQTBL_LOGFILAMARCA_ANYMARKET. Only an id the
// marketplace gave is written back: an accepted answer's, 0 for a brand confirmed gone (a DELETE
// answered 200, 204 or 404), or the one a 404 names. An accepted PUT without an id in its answer
// (a 204) keeps the id; an accepted POST without one stores why. A refused call, or a row with no
// call, leaves PCMARCA as it is.

#include <QDateTime>

#include "sync/engine/TFilaCatalogo.h"

namespace uQueueBrands {

// One queue row; JSON names are the columns.
class TItems {
public:
    QString FAlteracoescadastro;
    qint64 FCodfila = 0;
    qint64 FCodmarca = 0;
    QDateTime FDtinclusao;
    QDateTime FDtprocessamento;
    qint64 FIdanymarket = 0;
    QString FJsonpost;
    QString FJsonpostavoid;
    QString FJsonresponse;
    QString FMarca;
    QString FMetodo;
    QString FOperacao;
    QString FRetornoapi;
    QString FRetornovodavuz;
    QString FTabela;
    VTQ_JSON_CLASS
};

class TQueueBrands : public vtq::sync::TFilaCatalogo<TItems> {
public:
    TQueueBrands();
    VTQ_JSON_DTO

protected:
    static vtq::sync::TComandosFila comandosMarcas();
    bool retirarDaFila(TItems& pLinha) override;
    void salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) override;
    void atualizarID(TItems& pLinha, const vtq::sync::TEstadoLinha& pEstado) override;
};

}   // namespace uQueueBrands

using uQueueBrands::TQueueBrands;
