#pragma once
// The page "Log Processamentos" of the main window: the sub-pages "Pedidos" and "Catálogo", each
// with its filter group, its "F3 - Pesquisar" and "F6 - Limpar" buttons and its grid below a
// splitter, and the period pickers over their date edits (last 3 days for orders, 15 for the
// catalogue, no default date). The searches are this page's own; the window only presses its
// buttons and focuses its first filters.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "ui/kit/DataSetGrid.h"
#include "ui/kit/TPesquisarEditButton.h"
#include "ui/kit/TPopupDate.h"
#include "ui/principal/uMontagemPaginas.h"

class TPaginaLogProcessamentos : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaLogProcessamentos(QWidget* parent = nullptr);

    QTabWidget* pgcLogProcessamentos = nullptr;
    QWidget* tbsPedido = nullptr;     // index 0
    QWidget* tbsCatalogo = nullptr;   // index 1

    // "Pedidos"
    vtq::ui::TDataEdit* dtaLogPedini = nullptr;
    vtq::ui::TDataEdit* dtaLogPedfim = nullptr;
    QCheckBox* chkSomenteErroPed = nullptr;
    vtq::ui::principal::TGrupoRadio rdgTipoRelPed;
    QCheckBox* chkBloqueado = nullptr;
    QCheckBox* chkPendente = nullptr;
    QCheckBox* chkLiberado = nullptr;
    QCheckBox* chkMontado = nullptr;
    QCheckBox* chkFaturado = nullptr;
    QCheckBox* chkNaoImportado = nullptr;
    QCheckBox* chkCancelado = nullptr;
    QLineEdit* edtLogNumpedRca = nullptr;
    QLineEdit* edtLogNumped = nullptr;
    QLineEdit* edtLogNumPedMktPlace = nullptr;
    QCheckBox* chkUpDadosPedPlataforma = nullptr;
    vtq::ui::principal::TGrupoRadio rdgStatusPedPlataforma;
    QPushButton* btnPesquisarLogPed = nullptr;
    QPushButton* btnLimparLogPed = nullptr;
    vtq::ui::DataSetGridView* grdLogPed = nullptr;
    vtq::ui::TPopupDate* ppDtLogPed = nullptr;

    // "Catálogo"
    vtq::ui::TDataEdit* dtaLogCatini = nullptr;
    vtq::ui::TDataEdit* dtaLogCatfim = nullptr;
    QCheckBox* chkSomenteErroCat = nullptr;
    vtq::ui::principal::TGrupoRadio rdgTipoRelCat;
    vtq::ui::TPesquisarEditButton* psqProdutoLog = nullptr;
    QPushButton* btnPesquisarLogCat = nullptr;
    QPushButton* btnLimparLogCat = nullptr;
    vtq::ui::DataSetGridView* grdLogCat = nullptr;
    vtq::ui::TPopupDate* ppDtLogCat = nullptr;

    // The buttons F3 and F6 press: those of the sub-page in front.
    QPushButton* botaoPesquisar() const;
    QPushButton* botaoLimpar() const;
    // The first filter of the sub-page in front.
    QWidget* primeiroFiltro() const;

private:
    void montarPedidos();
    void montarCatalogo();
};
