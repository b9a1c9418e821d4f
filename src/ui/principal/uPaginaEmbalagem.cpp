#include "ui/principal/uPaginaEmbalagem.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/principal/uMontagemPaginas.h"
#include "ui/udmInterfaces.h"

using namespace vtq::ui::principal;

TPaginaEmbalagem::TPaginaEmbalagem(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tbsEmbalagem"));
    auto* filtros = new QGroupBox(QStringLiteral("Filtros"), this);
    filtros->setObjectName(QStringLiteral("gbxFiltrosEmbalagem"));

    psqProduto = pesquisaProdutos("psqProduto", dmInterfaces ? &dmInterfaces->psqProdutoPrincNivel0 : nullptr, filtros);
    edtCodAuxiliar = editInteiro("edtCodAuxiliar", 14, filtros);
    edtDescricaoEmbalagem = new QLineEdit(filtros);
    edtDescricaoEmbalagem->setObjectName(QStringLiteral("edtDescricaoEmbalagem"));
    edtDescricaoEmbalagem->setReadOnly(true);
    edtDescricaoEmbalagem->setPlaceholderText(QStringLiteral("Descrição da embalagem ou produto"));
    btnEmbPesquisar = botao(QStringLiteral("F3 - Pesquisar"), "btnEmbPesquisar", filtros);
    btnEmbLimpar = botao(QStringLiteral("F6 - Limpar"), "btnEmbLimpar", filtros);

    auto* g = new QGridLayout(filtros);
    g->addWidget(new QLabel(QStringLiteral("Produto Principal"), filtros), 0, 0);
    g->addWidget(psqProduto, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Cód. Auxiliar"), filtros), 1, 0);
    g->addWidget(edtCodAuxiliar, 1, 1);
    g->addWidget(edtDescricaoEmbalagem, 1, 2);
    g->addWidget(btnEmbPesquisar, 0, 3);
    g->addWidget(btnEmbLimpar, 1, 3);
    g->setColumnMinimumWidth(1, 120);
    g->setColumnMinimumWidth(2, 380);
    g->setColumnStretch(4, 1);

    grdEmbalagem = new vtq::ui::DataSetGridView(this);
    grdEmbalagem->setObjectName(QStringLiteral("grdEmbalagem"));
    prepararGrade(grdEmbalagem);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(filtros);
    l->addWidget(grdEmbalagem, 1);
}
