#include "ui/principal/uPaginaLogProcessamentos.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

#include "ui/udmInterfaces.h"

using namespace vtq::ui::principal;
using vtq::ui::TDataEdit;

namespace {

TDataEdit* editData(const char* pNome, QWidget* pPai) {
    auto* e = new TDataEdit(pPai);
    e->setObjectName(QString::fromLatin1(pNome));
    e->setFixedWidth(90);
    return e;
}

QCheckBox* caixa(const QString& pTexto, const char* pNome, QWidget* pPai, bool pMarcada = false) {
    auto* c = new QCheckBox(pTexto, pPai);
    c->setObjectName(QString::fromLatin1(pNome));
    c->setChecked(pMarcada);
    return c;
}

// "Dt. Processamento" [ini] "à" [fim] as one row.
QWidget* periodo(TDataEdit* pIni, TDataEdit* pFim, QWidget* pPai) {
    auto* w = new QWidget(pPai);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Dt. Processamento"), w));
    l->addWidget(pIni);
    l->addWidget(new QLabel(QStringLiteral("à"), w));
    l->addWidget(pFim);
    l->addStretch();
    return w;
}

// What both sub-pages' filter groups hold: the date edits under their period picker (pDias days
// back, no default date), the errors-only box, checked, and the two buttons. Object names end in
// pSufixo ("Ped", "Cat").
struct Filtros {
    QGroupBox* grupo;
    TDataEdit* ini;
    TDataEdit* fim;
    vtq::ui::TPopupDate* periodo;
    QCheckBox* soErros;
    QPushButton* pesquisar;
    QPushButton* limpar;
};

Filtros montarFiltros(QWidget* pPagina, QObject* pDono, const QString& pSufixo, int pDias) {
    const auto nome = [&](const char* pInicio, const char* pFim = "") {
        return QString::fromLatin1(pInicio) + pSufixo + QString::fromLatin1(pFim);
    };
    Filtros f;
    f.grupo = new QGroupBox(QStringLiteral("Filtros"), pPagina);
    f.grupo->setObjectName(nome("gbxFiltrosLog"));
    f.ini = editData(qPrintable(nome("dtaLog", "ini")), f.grupo);
    f.fim = editData(qPrintable(nome("dtaLog", "fim")), f.grupo);
    f.periodo = new vtq::ui::TPopupDate(pDono);
    f.periodo->setObjectName(nome("ppDtLog"));
    f.periodo->UltimosDias = pDias;
    f.periodo->Associar(f.ini, f.fim);
    f.soErros = caixa(QStringLiteral("Somente processamentos com erros"), qPrintable(nome("chkSomenteErro")), f.grupo, true);
    f.pesquisar = botao(QStringLiteral("F3 - Pesquisar"), qPrintable(nome("btnPesquisarLog")), f.grupo);
    f.limpar = botao(QStringLiteral("F6 - Limpar"), qPrintable(nome("btnLimparLog")), f.grupo);
    return f;
}

// The period as its first row, the errors-only box below it; the two buttons side by side, or one
// above the other, at the given cell.
void colocarComuns(QGridLayout* pGrade, const Filtros& pFiltros, Qt::Orientation pBotoes, int pLinha, int pColuna,
                   int pLinhas, int pColunas) {
    pGrade->addWidget(periodo(pFiltros.ini, pFiltros.fim, pFiltros.grupo), 0, 0, 1, 2);
    pGrade->addWidget(pFiltros.soErros, 1, 0, 1, 2);
    const bool lado = pBotoes == Qt::Horizontal;   // side by side, flush right
    auto* botoes = new QBoxLayout(lado ? QBoxLayout::RightToLeft : QBoxLayout::TopToBottom);
    botoes->addWidget(lado ? pFiltros.limpar : pFiltros.pesquisar);
    botoes->addWidget(lado ? pFiltros.pesquisar : pFiltros.limpar);
    botoes->addStretch();
    pGrade->addLayout(botoes, pLinha, pColuna, pLinhas, pColunas);
}

// Filters above, grid below, a splitter between.
void filtrosSobreGrade(QWidget* pPagina, QGroupBox* pFiltros, QWidget* pGrade, const char* pNomeDivisor) {
    auto* divisor = new QSplitter(Qt::Vertical, pPagina);
    divisor->setObjectName(QString::fromLatin1(pNomeDivisor));
    divisor->addWidget(pFiltros);
    divisor->addWidget(pGrade);
    divisor->setStretchFactor(1, 1);
    divisor->setChildrenCollapsible(false);
    auto* l = new QVBoxLayout(pPagina);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(divisor);
}

}  // namespace

TPaginaLogProcessamentos::TPaginaLogProcessamentos(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tbsLogProcessamentos"));
    pgcLogProcessamentos = new QTabWidget(this);
    pgcLogProcessamentos->setObjectName(QStringLiteral("pgcLogProcessamentos"));
    tbsPedido = subPagina(pgcLogProcessamentos, "tbsPedido", QStringLiteral("Pedidos"));
    tbsCatalogo = subPagina(pgcLogProcessamentos, "tbsCatalogo", QStringLiteral("Catálogo"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(pgcLogProcessamentos);
    montarPedidos();
    montarCatalogo();
}

void TPaginaLogProcessamentos::montarPedidos() {
    QWidget* p = tbsPedido;
    const Filtros f = montarFiltros(p, this, QStringLiteral("Ped"), 3);
    QGroupBox* filtros = f.grupo;
    dtaLogPedini = f.ini;
    dtaLogPedfim = f.fim;
    ppDtLogPed = f.periodo;
    chkSomenteErroPed = f.soErros;
    btnPesquisarLogPed = f.pesquisar;
    btnLimparLogPed = f.limpar;
    rdgTipoRelPed = grupoRadio(QStringLiteral("Tipo Relatório"), "rdgTipoRelPed",
                               {QStringLiteral("Pedidos"), QStringLiteral("Status Pedidos"), QStringLiteral("Status Pagamento")},
                               1, filtros);

    auto* posicao = new QGroupBox(QStringLiteral("Posição Pedido"), filtros);
    posicao->setObjectName(QStringLiteral("gbxPosicaoPedido"));
    auto* lp = new QGridLayout(posicao);
    lp->setContentsMargins(6, 2, 6, 2);
    chkBloqueado = caixa(QStringLiteral("Bloqueado"), "chkBloqueado", posicao);
    chkPendente = caixa(QStringLiteral("Pendente"), "chkPendente", posicao);
    chkLiberado = caixa(QStringLiteral("Liberado"), "chkLiberado", posicao);
    chkMontado = caixa(QStringLiteral("Montado"), "chkMontado", posicao);
    chkFaturado = caixa(QStringLiteral("Faturado"), "chkFaturado", posicao);
    chkNaoImportado = caixa(QStringLiteral("Não Importado"), "chkNaoImportado", posicao);
    chkCancelado = caixa(QStringLiteral("Cancelado"), "chkCancelado", posicao);
    QCheckBox* const ordem[] = {chkBloqueado, chkPendente, chkLiberado, chkMontado,
                                chkFaturado, chkNaoImportado, chkCancelado};
    for (int i = 0; i < 7; ++i) lp->addWidget(ordem[i], i % 4, i / 4);

    edtLogNumpedRca = editInteiro("edtLogNumpedRca", 18, filtros);
    edtLogNumped = editInteiro("edtLogNumped", 18, filtros);
    edtLogNumPedMktPlace = new QLineEdit(filtros);
    edtLogNumPedMktPlace->setObjectName(QStringLiteral("edtLogNumPedMktPlace"));
    chkUpDadosPedPlataforma = caixa(QStringLiteral("Atualizar dados dos pedidos não finalizados, de acordo com a plataforma"),
                                    "chkUpDadosPedPlataforma", filtros, true);
    rdgStatusPedPlataforma =
        grupoRadio(QStringLiteral("Status Pedido Plataforma"), "rdgStatusPedPlataforma",
                   {QStringLiteral("Cancelado"), QStringLiteral("Pendente"), QStringLiteral("Pago"), QStringLiteral("Faturado"),
                    QStringLiteral("Entregue a Transportadora"), QStringLiteral("Entregue ao Cliente"), QStringLiteral("Todos")},
                   2, filtros, 6);

    auto* g = new QGridLayout(filtros);
    colocarComuns(g, f, Qt::Horizontal, 5, 3, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Núm. Ped. Rca"), filtros), 2, 0);
    g->addWidget(edtLogNumpedRca, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Núm. Ped."), filtros), 3, 0);
    g->addWidget(edtLogNumped, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Núm. Ped. Mkt. Place"), filtros), 4, 0);
    g->addWidget(edtLogNumPedMktPlace, 4, 1);
    g->addWidget(chkUpDadosPedPlataforma, 5, 0, 1, 3);
    for (QLineEdit* e : {edtLogNumpedRca, edtLogNumped, edtLogNumPedMktPlace}) e->setMaximumWidth(170);
    g->setColumnStretch(5, 1);
    g->addWidget(rdgTipoRelPed.caixa, 0, 2, 5, 1);
    g->addWidget(posicao, 0, 3, 5, 1);
    g->addWidget(rdgStatusPedPlataforma.caixa, 0, 4, 5, 1);

    grdLogPed = new vtq::ui::DataSetGridView(p);
    grdLogPed->setObjectName(QStringLiteral("grdLogPed"));
    prepararGrade(grdLogPed);
    filtrosSobreGrade(p, filtros, grdLogPed, "splLogPed");
}

void TPaginaLogProcessamentos::montarCatalogo() {
    QWidget* p = tbsCatalogo;
    const Filtros f = montarFiltros(p, this, QStringLiteral("Cat"), 15);
    QGroupBox* filtros = f.grupo;
    dtaLogCatini = f.ini;
    dtaLogCatfim = f.fim;
    ppDtLogCat = f.periodo;
    chkSomenteErroCat = f.soErros;
    btnPesquisarLogCat = f.pesquisar;
    btnLimparLogCat = f.limpar;
    rdgTipoRelCat = grupoRadio(QStringLiteral("Tipo Relatório"), "rdgTipoRelCat",
                               {QStringLiteral("Categorias"), QStringLiteral("Marcas"), QStringLiteral("Variações"),
                                QStringLiteral("Produtos"), QStringLiteral("Preços"), QStringLiteral("Estoques")},
                               6, filtros);
    psqProdutoLog = pesquisaProdutos("psqProdutoLog", dmInterfaces ? &dmInterfaces->psqProduto : nullptr, filtros);
    psqProdutoLog->setEnabled(false);

    auto* g = new QGridLayout(filtros);
    colocarComuns(g, f, Qt::Vertical, 0, 3, 4, 1);
    g->setColumnStretch(4, 1);
    g->addWidget(rdgTipoRelCat.caixa, 2, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Produto"), filtros), 3, 0);
    g->addWidget(psqProdutoLog, 3, 1, 1, 2);
    g->setColumnMinimumWidth(2, 360);

    grdLogCat = new vtq::ui::DataSetGridView(p);
    grdLogCat->setObjectName(QStringLiteral("grdLogCat"));
    grdLogCat->setEditing(false);
    prepararGrade(grdLogCat);
    filtrosSobreGrade(p, filtros, grdLogCat, "splLogCat");
}

QPushButton* TPaginaLogProcessamentos::botaoPesquisar() const {
    return pgcLogProcessamentos->currentWidget() == tbsCatalogo ? btnPesquisarLogCat : btnPesquisarLogPed;
}

QPushButton* TPaginaLogProcessamentos::botaoLimpar() const {
    return pgcLogProcessamentos->currentWidget() == tbsCatalogo ? btnLimparLogCat : btnLimparLogPed;
}

QWidget* TPaginaLogProcessamentos::primeiroFiltro() const {
    return pgcLogProcessamentos->currentWidget() == tbsCatalogo ? static_cast<QWidget*>(dtaLogCatini) : edtLogNumpedRca;
}
