/*
 * Opens the order-detail window for one order the import did not take: a fixed shape record is
 * handed to the base class, the constructor loads the rows for the given order number, and
 * Executar runs the window modally through the base's template helper.
 */
#include "ui/ufrmPedNaoImportado.h"

#include "ui/udmDados.h"

namespace {
const TFormaDetalhePedido kForma{"frmPedNaoImportado",
                                 QSize(1103, 371),
                                 6699784,
                                 14474460,
                                 "grdLogPedNaoImp",
                                 "tblLogPedNaoImp",
                                 &TdmDados::qryLogPedNaoImp,
                                 false,
                                 "Nenhum registro no log de importação deste pedido.",
                                 "Erro"};
}

TfrmPedNaoImportado::TfrmPedNaoImportado(QWidget* parent, const QString& pTituloRel, const QString& pNumpedRca)
    : TfrmDetalhePedido(parent, kForma, pTituloRel) {
    // Runs in the body, so the base constructor has already taken kForma before the rows for this
    // order number are loaded.
    carregar(pNumpedRca);
}

int TfrmPedNaoImportado::Executar(QWidget* parent, const QString& pTituloRel, const QString& pNumpedRca) {
    return executarModal<TfrmPedNaoImportado>(parent, pTituloRel, pNumpedRca);
}
