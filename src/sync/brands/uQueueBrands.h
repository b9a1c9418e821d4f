#pragma once
// The brands queue (VTQTBL_FILAMARCA_ANYMARKET): the ERP's brands sent to the marketplace, their
// ids written back into PCMARCA, each row logged in VTQTBL_LOGFILAMARCA_ANYMARKET. Only an id the
// marketplace gave is written back: an accepted answer's, 0 for a brand confirmed gone (a DELETE
// answered 200, 204 or 404), or the one a 404 names. An accepted PUT without an id in its answer
// (a 204) keeps the id; an accepted POST without one stores why. A refused call, or a row with no
// call, leaves PCMARCA as it is.

#include "sync/engine/TFilaCatalogo.h"

namespace uQueueBrands {

// One queue row: the brand's code and name.
class TItems : public vtq::sync::TLinhaDocumento {
public:
    qint64 FCodmarca = 0;
    QString FMarca;
    VTQ_JSON_CLASS
};

class TQueueBrands : public vtq::sync::TFilaCatalogo<TItems> {
public:
    TQueueBrands();
    VTQ_JSON_DTO

protected:
    void salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) override;
    void atualizarID(TItems& pLinha, const vtq::sync::TEstadoLinha& pEstado) override;
};

}   // namespace uQueueBrands

using uQueueBrands::TQueueBrands;
