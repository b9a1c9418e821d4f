/*
 * Builds the "Gestão de Filas" page: a tab widget with one sub-page, "ERP", that holds three
 * buttons in a row above a read-only memo. The constructor only creates and lays out the widgets
 * and connects no signals, so the buttons do nothing here. The page's own layout has zero margins,
 * so the tab widget fills the page.
 */
#include "ui/principal/uPaginaFilas.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/principal/uMontagemPaginas.h"

using namespace vtq::ui::principal;

TPaginaFilas::TPaginaFilas(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tbsFilas"));
    pgcFilas = new QTabWidget(this);
    pgcFilas->setObjectName(QStringLiteral("pgcFilas"));
    tbsFilaERP = subPagina(pgcFilas, "tbsFilaERP", QStringLiteral("ERP"));
    btnRemoverItensFilaERP = botao(QStringLiteral("Remover Itens Fila ERP"), "btnRemoverItensFilaERP", tbsFilaERP);
    btnObterItensFilaERP = botao(QStringLiteral("Obter Itens Fila ERP"), "btnObterItensFilaERP", tbsFilaERP);
    btnSalvarJson = botao(QStringLiteral("Salvar Json"), "btnSalvarJson", tbsFilaERP);
    mmoFilaERP = new QPlainTextEdit(tbsFilaERP);
    mmoFilaERP->setObjectName(QStringLiteral("mmoFilaERP"));
    mmoFilaERP->setReadOnly(true);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(btnRemoverItensFilaERP);
    botoes->addWidget(btnObterItensFilaERP);
    botoes->addWidget(btnSalvarJson);
    // The stretch after the buttons keeps all three at the left edge.
    botoes->addStretch();
    auto* l = new QVBoxLayout(tbsFilaERP);
    l->addLayout(botoes);
    // Stretch factor 1 gives the memo all the height the button row does not need.
    l->addWidget(mmoFilaERP, 1);
    auto* lp = new QVBoxLayout(this);
    lp->setContentsMargins(0, 0, 0, 0);
    lp->addWidget(pgcFilas);
}
