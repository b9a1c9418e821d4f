#include "ui/principal/uPaginaPedidos.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/principal/uMontagemPaginas.h"

using namespace vtq::ui::principal;

namespace {

vtq::ui::DataSetGridView* lista(const char* pNome, QWidget* pPagina) {
    auto* g = new vtq::ui::DataSetGridView(pPagina);
    g->setObjectName(QString::fromLatin1(pNome));
    g->setEditing(false);
    prepararGrade(g);
    auto* l = new QVBoxLayout(pPagina);
    l->setContentsMargins(2, 2, 2, 2);
    l->addWidget(g);
    return g;
}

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
    grdPedidosRejeitados = lista("grdPedidosRejeitados", tbsPedidosRejeitados);
    grdPedidosImportados = lista("grdPedidosImportados", tbsPedidosImportados);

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
}
