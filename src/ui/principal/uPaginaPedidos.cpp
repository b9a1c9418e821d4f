/*
 * Builds the orders page: an outer tab widget whose "Processados" sub-page holds three buttons
 * above an inner tab widget with one list page for rejected orders and one for imported orders.
 * Each list page is a read-only grid with a footer label under it. The constructor puts each grid
 * and its footer into a Lista, either rejeitados_ or importados_, and each Lista also owns its own
 * ClientDataSet. The two connected buttons go through carregar. carregar brings the list's tab
 * forward and gives the matching loader three lambdas that detach, attach and format that one
 * list.
 */
#include "ui/principal/uPaginaPedidos.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/principal/uMontagemPaginas.h"
#include "ui/udmDados.h"

using namespace vtq::ui::principal;

namespace {

// Stacks a new grid over a new footer label in a vertical layout installed on pPagina. It returns
// the grid and hands the label back through pTotal, so one call yields both widgets. The grid gets
// stretch 1, so it takes all extra height and the footer keeps its natural size.
vtq::ui::DataSetGridView* lista(const char* pNome, const char* pRodape, QLabel*& pTotal, QWidget* pPagina) {
    auto* g = new vtq::ui::DataSetGridView(pPagina);
    g->setObjectName(QString::fromLatin1(pNome));
    g->setEditing(false);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    prepararGrade(g);
    pTotal = new QLabel(pPagina);
    pTotal->setObjectName(QString::fromLatin1(pRodape));
    pTotal->setFrameShape(QFrame::StyledPanel);
    pTotal->setContentsMargins(6, 1, 6, 1);
    auto* l = new QVBoxLayout(pPagina);
    l->setContentsMargins(2, 2, 2, 2);
    l->setSpacing(0);
    l->addWidget(g, 1);
    l->addWidget(pTotal);
    return g;
}

// For example, total(3) gives "Registros: 3".
QString total(int pRegistros) { return QStringLiteral("Registros: %1").arg(pRegistros); }

}  // namespace

TPaginaPedidos::TPaginaPedidos(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tbsPedidos"));
    pgcPedidos = new QTabWidget(this);
    pgcPedidos->setObjectName(QStringLiteral("pgcPedidos"));
    tbsProcessados = subPagina(pgcPedidos, "tbsProcessados", QStringLiteral("Processados"));
    btnPedidosImportados = botao(QStringLiteral("Pedidos Importados"), "btnPedidosImportados", tbsProcessados);
    btnPedidoRejeitado = botao(QStringLiteral("Pedidos Rejeitados"), "btnPedidoRejeitado", tbsProcessados);
    btnReprocessarRejeitados =
        botao(QStringLiteral("Reprocessar Pedidos Rejeitados"), "btnReprocessarRejeitados", tbsProcessados);
    pgcProcessados = new QTabWidget(tbsProcessados);
    pgcProcessados->setObjectName(QStringLiteral("pgcProcessados"));
    tbsPedidosRejeitados = subPagina(pgcProcessados, "tbsPedidosRejeitados", QStringLiteral("Pedidos Rejeitados"));
    tbsPedidosImportados = subPagina(pgcProcessados, "tbsPedidosImportados", QStringLiteral("Pedidos Importados"));
    // lista fills lblTotalRejeitados and lblTotalImportados through its reference parameter, so
    // the assignments and setText calls below depend on these two calls coming first.
    grdPedidosRejeitados = lista("grdPedidosRejeitados", "lblTotalRejeitados", lblTotalRejeitados, tbsPedidosRejeitados);
    grdPedidosImportados = lista("grdPedidosImportados", "lblTotalImportados", lblTotalImportados, tbsPedidosImportados);
    rejeitados_.grade = grdPedidosRejeitados;
    rejeitados_.rodape = lblTotalRejeitados;
    importados_.grade = grdPedidosImportados;
    importados_.rodape = lblTotalImportados;
    // Each footer reads "Registros: 0" until its list is first loaded.
    lblTotalRejeitados->setText(total(0));
    lblTotalImportados->setText(total(0));

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnPedidosImportados);
    botoes->addWidget(btnPedidoRejeitado);
    botoes->addWidget(btnReprocessarRejeitados);
    botoes->addStretch();
    auto* l = new QVBoxLayout(tbsProcessados);
    l->addLayout(botoes);
    l->addWidget(pgcProcessados, 1);
    auto* lp = new QVBoxLayout(this);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(pgcPedidos);

    // A signal connection drops the slot's bool result; only code that calls the slot directly
    // sees it.
    connect(btnPedidoRejeitado, &QPushButton::clicked, this, &TPaginaPedidos::btnPedidoRejeitadoClick);
    connect(btnPedidosImportados, &QPushButton::clicked, this, &TPaginaPedidos::btnPedidosImportadosClick);
}

// The lambdas capture pLista and pConsulta by reference, so they stay usable only while this page
// and that query are alive.
bool TPaginaPedidos::carregar(Lista& pLista, vtq::db::OraQuery& pConsulta, QWidget* pPagina,
                              bool (*pCarregar)(const vtq::ui::TGradeLista&, QWidget*)) {
    pgcProcessados->setCurrentWidget(pPagina);
    vtq::ui::TGradeLista grade;
    // Detaches the dataset from the grid before closing it, so the grid never points at a closed
    // dataset, then resets the footer to zero.
    grade.desligar = [&pLista] {
        pLista.grade->setDataSet(nullptr);
        pLista.dados.close();
        pLista.rodape->setText(total(0));
    };
    // Copies the query into the list's own dataset first and attaches it to the grid only
    // afterwards, so the grid is bound to data that is already filled.
    grade.ligar = [&pLista, &pConsulta] {
        copiarConsulta(pConsulta, pLista.dados);
        pLista.grade->setDataSet(&pLista.dados);
    };
    // Adds one column per dataset field, sizes the columns to fit, makes the dataset's current
    // record the focused row, writes the record count into the footer and repaints the viewport.
    grade.formatar = [&pLista] {
        for (const QString& campo : pLista.dados.fieldNames()) pLista.grade->addColumn(colunaDoCampo(pLista.dados, campo));
        pLista.grade->resizeColumnsToContents();
        pLista.grade->focusRecord(pLista.dados.recNo());   // the first row current: "1 de N"
        pLista.rodape->setText(total(pLista.dados.recordCount()));
        pLista.grade->viewport()->update();
    };
    return pCarregar(grade, window());
}

bool TPaginaPedidos::btnPedidoRejeitadoClick() {
    // The rejected list is paired with dmDados->qryPedidoVodavuzNeg and shown on the rejected tab.
    return carregar(rejeitados_, dmDados->qryPedidoVodavuzNeg, tbsPedidosRejeitados, vtq::ui::carregarPedidosRejeitados);
}

bool TPaginaPedidos::btnPedidosImportadosClick() {
    // The imported list is paired with dmDados->qryPedidoVodavuzImp and shown on the imported tab.
    return carregar(importados_, dmDados->qryPedidoVodavuzImp, tbsPedidosImportados, vtq::ui::carregarPedidosImportados);
}
