#pragma once
// The products queue (VTQTBL_FILAPRODUTO_ANYMARKET, filled by VTQPRC_FILAPRODUTO_ANYMARKET, which
// each count and each read runs first): a product without a grade, or a grade's parent, goes to
// the marketplace as a product; a grade's child goes as a SKU of its parent, whose id it finds in
// the parent's packaging of the default branch. Rows come MOVERLOG first, then parents, children
// and the rest, so a parent's ids are in PCEMBALAGEM before its children of the same pass look
// for them. The ids go back into PCPRODUT and PCEMBALAGEM, and PCEST is flagged for
// homologation, only when the marketplace accepted the row or named its product; each row is
// logged in VTQTBL_LOGFILAPRODUTO_ANYMARKET. MOVERLOG rows only move to the log.
//
// A row is keyed by CODPROD: the first row of a product takes every row of that product that this
// pass read off the queue (each by its own key), and those rows are all sent and logged; rows of
// the product queued after the read stay for the next pass.

#include <optional>

#include "sync/engine/TFilaCatalogo.h"

namespace uQueueProducts {

// One queue row: the product or SKU, its dimensions, stock and ids at the marketplace.
class TItems : public vtq::sync::TLinhaFila {
public:
    QString FAlteracoesanymarket;
    double FAltura = 0;
    QString FAtivo;
    qint64 FCodauxiliar = 0;
    qint64 FCodfuncinclusao = 0;
    qint64 FCodprod = 0;
    qint64 FCodprodprinc = 0;
    double FComprimento = 0;
    QString FDescricao;
    QString FEnviaranymarket;
    qint64 FIdanymarket = 0;
    qint64 FIdanymarketcor = 0;
    qint64 FIdanymarketgrade = 0;
    qint64 FIdcategoriaanymarket = 0;
    qint64 FIdmarcaanymarket = 0;
    qint64 FIdskuanymarket = 0;
    QString FJsonpost;
    QString FJsonresponse;
    double FLargura = 0;
    QString FNivelgrade;
    double FPeso = 0;
    QString FPvenda;
    QString FQtestdisp;
    double FQtprodfamilia = 0;
    double FQtunit = 0;
    QString FUtilizagradeanymarket;

    // Not a column: whether this pass took the row off the queue (unset until it tried).
    std::optional<bool> retirada;
    VTQ_JSON_CLASS
};

class TQueueProducts : public vtq::sync::TFilaCatalogo<TItems> {
public:
    TQueueProducts();
    VTQ_JSON_DTO

protected:
    bool retirarDaFila(TItems& pLinha) override;
    void salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) override;
    // The three write-backs: atualizarID, atualizarIDsku and atualizarEstoque.
    void atualizarID(TItems& pLinha, const vtq::sync::TEstadoLinha& pEstado) override;

private:
    // The parent's marketplace id from its packaging in the default branch; false (pEstado.motivo
    // tells it) when none has one.
    bool idDoPai(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) const;
    void resultado(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) const;
};

}  // namespace uQueueProducts

using uQueueProducts::TQueueProducts;
