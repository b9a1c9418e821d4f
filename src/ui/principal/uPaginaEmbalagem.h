#pragma once
// The page "Manutenção de Embalagens" of the main window: the filter group (main product lookup,
// barcode, the packaging's description), its "F3 - Pesquisar" and "F6 - Limpar" buttons and the
// packaging grid. The search and the edits of the grid are this page's own.

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "ui/kit/DataSetGrid.h"
#include "ui/kit/TPesquisarEditButton.h"

class TPaginaEmbalagem : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaEmbalagem(QWidget* parent = nullptr);

    vtq::ui::TPesquisarEditButton* psqProduto = nullptr;
    QLineEdit* edtCodAuxiliar = nullptr;          // barcode, up to 14 digits
    QLineEdit* edtDescricaoEmbalagem = nullptr;   // read-only
    QPushButton* btnEmbPesquisar = nullptr;
    QPushButton* btnEmbLimpar = nullptr;
    vtq::ui::DataSetGridView* grdEmbalagem = nullptr;
};
