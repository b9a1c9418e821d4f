#pragma once
// The categories queue (VTQTBL_FILACATEGORIA_ANYMARKET): departments, sections, categories and
// subcategories sent to the marketplace's category tree, their ids written back into PCDEPTO,
// PCSECAO, PCCATEGORIA or PCSUBCATEGORIA by level, each row logged in
// VTQTBL_LOGFILACATEGORIA_ANYMARKET. A refused call never overwrites an id in the ERP: a DELETE
// clears it only when the marketplace confirms the category is gone (200, 204, 404).

#include "sync/engine/TFilaCatalogo.h"

namespace uQueueCategories {

// One queue row: the node's level (1 department ... 4 subcategory), its codes and names.
class TItems : public vtq::sync::TLinhaDocumento {
public:
    QString FCategoria;
    qint64 FCodcategoria = 0;
    qint64 FCodepto = 0;
    qint64 FCodsec = 0;
    qint64 FCodsubcategoria = 0;
    QString FDepartamento;
    qint32 FNivel = 0;
    QString FSecao;
    QString FSubcategoria;
    VTQ_JSON_CLASS
};

class TQueueCategories : public vtq::sync::TFilaCatalogo<TItems> {
public:
    TQueueCategories();
    VTQ_JSON_DTO

protected:
    void salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) override;
    void atualizarID(TItems& pLinha, const vtq::sync::TEstadoLinha& pEstado) override;
};

}  // namespace uQueueCategories

using uQueueCategories::TQueueCategories;
