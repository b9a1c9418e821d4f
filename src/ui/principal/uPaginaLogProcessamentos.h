#pragma once
// The page "Log Processamentos" of the main window: the sub-pages "Pedidos" and "Catálogo", each
// with its filter group, its "F3 - Pesquisar" and "F6 - Limpar" buttons and its grid below a
// splitter, and the period pickers over their date edits (last 3 days for orders, 15 for the
// catalogue, no default date). The searches are this page's own; the window only presses its
// buttons and focuses its first filters.
//
// A search copies the report's template into dmDados->qryLogView, adds the filters' bound
// conditions (uFiltrosLog), opens it behind a processing window and shows a copy of its rows in
// the sub-page's grid (the grid works over a client dataset); the query stays open on the row the
// grid focuses, for the order actions; after a search the first row is current. A date edit
// holding an incomplete or impossible date, a start date later than the end date, an empty result
// or a failing query leave the grid empty with their message; an empty date edit sets no limit.
// The period applies to every report. "Status Pagamento" has no log: F3 says so. On "Pedidos" the
// order report lets the operator correct the ERP customer ("Cód. Cli"), opens the order's detail
// window on a double click (a double click on "Cód. Cli" edits it instead) and offers the order
// pop-up menu, whose last entry opens the order's import log; the other order reports do none of
// that. With "Atualizar dados dos pedidos não finalizados..." checked, the order report's search
// then reads each listed order the hub may still change (not cancelled, concluded or invoiced)
// once from the hub into its feed record; the grid keeps the rows it read. Each "F6 - Limpar"
// clears its own sub-page's filters.

#include <QCheckBox>
#include <QMenu>
#include <functional>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "ui/kit/DataSetGrid.h"
#include "ui/kit/TPesquisarEditButton.h"
#include "ui/kit/TPopupDate.h"
#include "ui/kit/uhrdProcessando.h"
#include "platform/dataset/ClientDataSet.h"
#include "ui/principal/uFiltrosLog.h"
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

    // The rows each grid shows, copied from qryLogView.
    vtq::dataset::ClientDataSet cdsLogPed{QStringLiteral("cdsLogPed")};
    vtq::dataset::ClientDataSet cdsLogCat{QStringLiteral("cdsLogCat")};
    QMenu* pmnPedidos = nullptr;   // the order actions, on the "Pedidos" report only
    QObject* actPedidos = nullptr;   // those actions (actPedidoReprocessar, ...), its children by name

    vtq::ui::principal::TFiltrosLog filtrosPedidos() const;
    vtq::ui::principal::TFiltrosLog filtrosCatalogo() const;

    void btnPesquisarLogPedClick();
    void btnPesquisarLogCatClick();
    void btnLimparLogPedClick();   // "F6 - Limpar" of "Pedidos"
    void btnLimparLogCatClick();   // "F6 - Limpar" of "Catálogo": its own filters, the sub-page stays
    void rdgTipoRelPedPropertiesChange();
    void rdgTipoRelCatPropertiesChange();
    void tblLogPedDblClick();
    // The focused order's import log (the menu's "Log de Importação do Pedido"), whatever its state.
    void abrirLogImportacao();
    // The "Cód. Cli" validation: looks the customer up and copies CODCLI, ESTENT, CLIENTE into
    // the row; an unknown code is refused with a warning, an empty or non-positive one silently.
    void validarCodCli(QVariant& pValor, QString& pErro, bool& pRecusar);

    // The detail windows (title, NUMPEDRCA); replaceable in tests.
    static std::function<void(QWidget* pPai, const QString& pTitulo, const QString& pNumpedRca)> abrirItensRejeitados;
    static std::function<void(QWidget* pPai, const QString& pTitulo, const QString& pNumpedRca)> abrirPedNaoImportado;

private:
    void montarPedidos();
    void montarCatalogo();
    void ligarEventos();
    void desligarGrade(vtq::ui::DataSetGridView* pGrade, vtq::dataset::ClientDataSet& pDados);
    // Copies qryLogView into pDados, shows it in pGrade with the fields' columns.
    void mostrarLinhas(vtq::ui::DataSetGridView* pGrade, vtq::dataset::ClientDataSet& pDados);
    bool datasValidas(vtq::ui::TDataEdit* pInicio, vtq::ui::TDataEdit* pFim);
    void pesquisar(const vtq::ui::principal::TFiltrosLog& f, vtq::ui::TDataEdit* pInicio, vtq::ui::TDataEdit* pFim,
                   const std::function<void(TProcessamentoAcao&)>& pMostrar);
    void formatarPedidos();
    void atualizarPedidosListados(TProcessamentoAcao& pJanela);
    void ajustarColunas(vtq::ui::DataSetGridView* pGrade);
    void semRegistros(QWidget* pInicio);
    void menuPedidos(const QPoint& pPonto);
    void acompanharLinha(vtq::ui::DataSetGridView* pGrade);
    bool pedidoFocado(QString& pNumero, QString& pNumeroCli, QString& pSituacao) const;
    void montarMenuPedidos();
};
