#pragma once
// Small builders the main window's pages share: named buttons, labelled edits, radio groups,
// sub-page controls, and the look every grid of the window has (the toolkit's content and
// selection styles, no insert or delete). Each control gets the object name the code and the
// tests look it up by.

#include <QButtonGroup>
#include <QColor>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTabWidget>

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/OraQuery.h"
#include "platform/erp/TPesquisar.h"
#include "ui/kit/TPesquisarEditButton.h"

class QTableView;
struct TcxStyle;

namespace vtq::ui {
struct GridColumn;
}

namespace vtq::ui::principal {

// A colour written as the Windows BGR value.
QColor corBgr(int pBgr);

QPushButton* botao(const QString& pTexto, const char* pNome, QWidget* pPai);
// A line edit that takes whole numbers only, up to pDigitos digits (as somenteDigitos).
QLineEdit* editInteiro(const char* pNome, int pDigitos, QWidget* pPai);
// Digits only, up to pDigitos of them: a key or a paste with anything else is refused whole, and
// a hint under the edit says what it takes.
void somenteDigitos(QLineEdit* pEdit, int pDigitos);
// A tab page named pNome, added to pAbas with pTitulo.
QWidget* subPagina(QTabWidget* pAbas, const char* pNome, const QString& pTitulo);

// A product lookup of the filters: several codes, whole numbers, CODPROD / DESCRICAO.
TPesquisarEditButton* pesquisaProdutos(const char* pNome, vtq::erp::TPesquisar* pPesquisa, QWidget* pPai);

// A group of exclusive radio buttons laid out in pColunas columns; the first item is checked
// unless pMarcado says otherwise. The group box carries pNome, the button group "<pNome>Grupo".
struct TGrupoRadio {
    QGroupBox* caixa = nullptr;
    QButtonGroup* grupo = nullptr;
    int indice() const { return grupo->checkedId(); }
    void setIndice(int pIndice);
};
TGrupoRadio grupoRadio(const QString& pTitulo, const char* pNome, const QStringList& pItens, int pColunas,
                       QWidget* pPai, int pMarcado = 0);

// Paints a grid with the content and selection styles (an invalid colour keeps the view's own).
void aplicarEstilos(QTableView* pGrade, const TcxStyle& pConteudo, const TcxStyle& pSelecao);
// The look of every grid of the window: the toolkit module's styles when it exists, rows are
// selected whole, nothing is inserted or deleted through the grid.
void prepararGrade(QTableView* pGrade);

// Replaces pDados' fields and rows with the open query's: one field per column (dates, flags,
// whole numbers while every value of the column is whole, other numbers, text), on the first row.
void copiarConsulta(const vtq::db::OraQuery& pConsulta, vtq::dataset::ClientDataSet& pDados);
// A read-only column of pDados' field pCampo: captioned with the field name, numbers to the
// right, values as the program writes them (decimal comma, day/month/year).
vtq::ui::GridColumn colunaDoCampo(vtq::dataset::ClientDataSet& pDados, const QString& pCampo);

}  // namespace vtq::ui::principal
