#pragma once
// The log rows the ERP order import wrote for one order it did not take (newest first), read-only,
// in the order-detail window shape; opened from the main window's order log. An order without
// such rows is said so under the grid.

#include "ui/ufrmDetalhePedido.h"

class TfrmPedNaoImportado : public TfrmDetalhePedido {
public:
    // pTituloRel: the frame's title; pNumpedRca: the order's NUMPEDRCA as text.
    TfrmPedNaoImportado(QWidget* parent, const QString& pTituloRel, const QString& pNumpedRca);
    // Builds the window, shows it modally and frees it; answers the modal result.
    static int Executar(QWidget* parent, const QString& pTituloRel, const QString& pNumpedRca);
};
