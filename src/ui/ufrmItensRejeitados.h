#pragma once
// The items of one web order as PCPEDIFV holds them, with the ERP import's remark per item, in the
// order-detail window shape; opened from the main window's order log. Only the barcode column
// (CODAUXILIAR, "Cód. Auxiliar") takes typing: a whole number from 0 up, at most 20 characters.
// A confirmed barcode is written to the item's one PCPEDIFV row (order and sequence, bound) and
// committed at once; an empty or negative value is refused with a warning, and an update that
// would touch no row or several is rolled back with a message saying so. A refused value leaves
// the grid and the database as they were.

#include "ui/ufrmDetalhePedido.h"

class TfrmItensRejeitados : public TfrmDetalhePedido {
public:
    // pTituloRel: the frame's title; pNumpedRca: the order's NUMPEDRCA as text.
    TfrmItensRejeitados(QWidget* parent, const QString& pTituloRel, const QString& pNumpedRca);
    // Builds the window, shows it modally and frees it; answers the modal result.
    static int Executar(QWidget* parent, const QString& pTituloRel, const QString& pNumpedRca);

    // The grid column of CODAUXILIAR; -1 while the grid has no columns.
    int colunaCodAuxiliar() const;

protected:
    void configurarColunas() override;

private:
    void validarCodAuxiliar(QVariant& pValor, bool& pRecusado);
};
