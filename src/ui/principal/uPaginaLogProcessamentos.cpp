/*
 * Builds and runs the "Log de Processamentos" page, whose two sub-pages, "Pedidos" and "Catálogo",
 * each put a filter group above a grid. A search reads that sub-page's filters into a TFiltrosLog
 * and loads the chosen report's SQL template into dmDados->qryLogView. It runs the query behind a
 * processing window and copies the rows into the sub-page's own ClientDataSet, which the grid
 * shows. In the "Pedidos" report the customer code column can be edited and is checked against the
 * customer lookup. A double click and a pop-up menu act on the focused order, and acompanharLinha
 * keeps qryLogView's cursor on that same row. Changing the report type or clearing the filters
 * closes the query and unbinds the grid.
 */
#include "ui/principal/uPaginaLogProcessamentos.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpressionValidator>
#include <QSet>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "core/funcao/uFuncao.h"
#include "core/udmRotina.h"
#include "core/uhelOraQuery.h"
#include "platform/erp/MessageService.h"
#include "platform/erp/udmLogin.h"
#include "sync/orders/uOperacoesPedido.h"
#include "ui/acoes/uAcaoOperador.h"
#include "ui/acoes/uAcoesPedido.h"
#include "ui/uFormatoNumerico.h"
#include "ui/udmDados.h"
#include "ui/udmInterfaces.h"
#include "ui/ufrmItensRejeitados.h"
#include "ui/ufrmPedNaoImportado.h"

using namespace vtq::ui::principal;
using vtq::dataset::ClientDataSet;
using vtq::dataset::FieldDef;
using vtq::dataset::FieldType;
using vtq::ui::DataSetGridView;
using vtq::ui::GridColumn;
using vtq::ui::TDataEdit;
using vtq::ui::mensagensAcao;

namespace {

// A named date edit with a fixed width of 90 pixels, parented to pPai.
TDataEdit* editData(const char* pNome, QWidget* pPai) {
    auto* e = new TDataEdit(pPai);
    e->setObjectName(QString::fromLatin1(pNome));
    e->setFixedWidth(90);
    return e;
}

// A named check box, unchecked unless pMarcada says otherwise.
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
    // Zero margins, so the row lines up with the other cells of the filter grid.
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

// The nome lambda joins a prefix, the sub-page suffix and an optional ending: with pSufixo "Ped",
// nome("dtaLog", "ini") gives "dtaLogPedini". The period picker belongs to pDono (the page), not
// to the group box.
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
    // The "Pedidos" sub-page passes 3 here and "Catálogo" passes 15.
    f.periodo->UltimosDias = pDias;
    // Ties the picker to the two edits it fills.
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
    // The period takes row 0 across columns 0 and 1, and the errors-only box takes row 1 across
    // the same columns. Callers therefore place their own widgets from row 2 down or from column 2
    // right.
    pGrade->addWidget(periodo(pFiltros.ini, pFiltros.fim, pFiltros.grupo), 0, 0, 1, 2);
    pGrade->addWidget(pFiltros.soErros, 1, 0, 1, 2);
    const bool lado = pBotoes == Qt::Horizontal;   // side by side, flush right
    // With RightToLeft the first widget added sits at the far right. "Limpar" therefore ends up
    // rightmost with "Pesquisar" to its left, and the stretch added last fills the left side. With
    // TopToBottom "Pesquisar" sits above "Limpar" and the stretch goes below them.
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
    // Stretch factor 1 on the grid pane gives it any extra height, so the filters keep their own
    // size.
    divisor->setStretchFactor(1, 1);
    // Neither pane can be dragged down to nothing.
    divisor->setChildrenCollapsible(false);
    auto* l = new QVBoxLayout(pPagina);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(divisor);
}

}  // namespace

// The order of the calls matters. The two sub-page widgets must exist before montarPedidos and
// montarCatalogo fill them, and ligarEventos comes last because it connects to the buttons, radio
// groups and grid those calls create.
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
    ligarEventos();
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
    // The report types, in this order, are indexed by filtrosPedidos: 0 Pedidos, 1 Status Pedidos,
    // 2 Status Pagamento. Index 0 is also what pedidoFocado and menuPedidos check for.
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
    // Row i % 4, column i / 4: the first four boxes fill column 0, rows 0 to 3, and the last three
    // fill column 1, rows 0 to 2. For example chkFaturado (i = 4) lands in row 0, column 1.
    for (int i = 0; i < 7; ++i) lp->addWidget(ordem[i], i % 4, i / 4);

    edtLogNumpedRca = editInteiro("edtLogNumpedRca", 18, filtros);
    edtLogNumped = editInteiro("edtLogNumped", 18, filtros);
    edtLogNumPedMktPlace = new QLineEdit(filtros);
    edtLogNumPedMktPlace->setObjectName(QStringLiteral("edtLogNumPedMktPlace"));
    // This box starts checked, so a "Pedidos" search refreshes unfinished orders unless the
    // operator unchecks it.
    chkUpDadosPedPlataforma = caixa(QStringLiteral("Atualizar dados dos pedidos não finalizados, de acordo com a plataforma"),
                                    "chkUpDadosPedPlataforma", filtros, true);
    rdgStatusPedPlataforma =
        grupoRadio(QStringLiteral("Status Pedido Plataforma"), "rdgStatusPedPlataforma",
                   {QStringLiteral("Cancelado"), QStringLiteral("Pendente"), QStringLiteral("Pago"), QStringLiteral("Faturado"),
                    QStringLiteral("Entregue a Transportadora"), QStringLiteral("Entregue ao Cliente"), QStringLiteral("Todos")},
                   2, filtros, 6);

    auto* g = new QGridLayout(filtros);
    // Beside the shared rows, the buttons go to row 5 across columns 3 and 4, side by side. The
    // number labels take rows 2 to 4 in columns 0 and 1, and the three group boxes take columns 2
    // to 4 across rows 0 to 4.
    colocarComuns(g, f, Qt::Horizontal, 5, 3, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Núm. Ped. Rca"), filtros), 2, 0);
    g->addWidget(edtLogNumpedRca, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Núm. Ped."), filtros), 3, 0);
    g->addWidget(edtLogNumped, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Núm. Ped. Mkt. Place"), filtros), 4, 0);
    g->addWidget(edtLogNumPedMktPlace, 4, 1);
    g->addWidget(chkUpDadosPedPlataforma, 5, 0, 1, 3);
    for (QLineEdit* e : {edtLogNumpedRca, edtLogNumped, edtLogNumPedMktPlace}) e->setMaximumWidth(170);
    // Column 5 is empty; it takes the spare width so the filters stay packed to the left.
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
    // filtrosCatalogo casts the chosen index straight to TRelatorioLog, and
    // rdgTipoRelCatPropertiesChange compares it with int(TRelatorioLog::Produtos). The six
    // captions must therefore stay in the same order as those enum values.
    rdgTipoRelCat = grupoRadio(QStringLiteral("Tipo Relatório"), "rdgTipoRelCat",
                               {QStringLiteral("Categorias"), QStringLiteral("Marcas"), QStringLiteral("Variações"),
                                QStringLiteral("Produtos"), QStringLiteral("Preços"), QStringLiteral("Estoques")},
                               6, filtros);
    // The lookup uses dmInterfaces->psqProduto when that module exists; otherwise it is built with
    // nullptr.
    psqProdutoLog = pesquisaProdutos("psqProdutoLog", dmInterfaces ? &dmInterfaces->psqProduto : nullptr, filtros);
    // Disabled at start; only choosing "Produtos" enables it (see rdgTipoRelCatPropertiesChange).
    psqProdutoLog->setEnabled(false);

    auto* g = new QGridLayout(filtros);
    // Here the buttons stack at column 3 across rows 0 to 3. The report group goes to row 2 and
    // the product lookup to row 3, both under the shared rows.
    colocarComuns(g, f, Qt::Vertical, 0, 3, 4, 1);
    g->setColumnStretch(4, 1);
    g->addWidget(rdgTipoRelCat.caixa, 2, 0, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Produto"), filtros), 3, 0);
    g->addWidget(psqProdutoLog, 3, 1, 1, 2);
    g->setColumnMinimumWidth(2, 360);

    grdLogCat = new vtq::ui::DataSetGridView(p);
    grdLogCat->setObjectName(QStringLiteral("grdLogCat"));
    // The catalogue grid is never edited. The orders grid switches editing on or off per report in
    // btnPesquisarLogPedClick and formatarPedidos.
    grdLogCat->setEditing(false);
    prepararGrade(grdLogCat);
    filtrosSobreGrade(p, filtros, grdLogCat, "splLogCat");
}

// The button, or below the first filter, of whichever sub-page is in front; any tab other than
// "Catálogo" counts as "Pedidos".
QPushButton* TPaginaLogProcessamentos::botaoPesquisar() const {
    return pgcLogProcessamentos->currentWidget() == tbsCatalogo ? btnPesquisarLogCat : btnPesquisarLogPed;
}

QPushButton* TPaginaLogProcessamentos::botaoLimpar() const {
    return pgcLogProcessamentos->currentWidget() == tbsCatalogo ? btnLimparLogCat : btnLimparLogPed;
}

QWidget* TPaginaLogProcessamentos::primeiroFiltro() const {
    // The cast gives both branches of the conditional one type, since one edit is a TDataEdit and
    // the other a QLineEdit.
    return pgcLogProcessamentos->currentWidget() == tbsCatalogo ? static_cast<QWidget*>(dtaLogCatini) : edtLogNumpedRca;
}

// ---- searches ---------------------------------------------------------------------------------

namespace {

const QString kSemRegistros = QStringLiteral("Não foi encontrado nenhum registro para o(s) filtro(s) informado(s)!");
constexpr int kLarguraMaximaColuna = 400;   // a long outcome text must not push the rest out of sight

// The trimmed text as a whole number. Empty text, text that is not a number such as "12a", or a
// number too large for qint64 gives no value.
std::optional<qint64> numero(const QLineEdit* pEdit) {
    bool ok = false;
    const qint64 n = pEdit->text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Picks the query whose SQL serves as the report's template. The default branch covers Pedidos and
// also Status Pagamento, although pesquisar stops that report before any query is opened.
vtq::db::OraQuery& modelo(TRelatorioLog pRelatorio) {
    TdmDados& d = *dmDados;
    switch (pRelatorio) {
    case TRelatorioLog::Categorias: return d.qryQueueCatLogView;
    case TRelatorioLog::Marcas: return d.qryQueueBrandLogView;
    case TRelatorioLog::Variacoes: return d.qryQueueVariationsLogView;
    case TRelatorioLog::Produtos: return d.qryQueueProductLogView;
    case TRelatorioLog::Precos: return d.qryQueuePricesListLogView;
    case TRelatorioLog::Estoques: return d.qryQueueStockLogView;
    case TRelatorioLog::StatusPedidos: return d.qryQueueStatusOrderLogView;
    default: return d.qryQueueOrderLogView;
    }
}

// The report's template with the filters' conditions, opened in qryLogView.
vtq::ui::TConsulta abrirRelatorio(const TFiltrosLog& pFiltros) {
    vtq::db::OraQuery& q = dmDados->qryLogView;
    // Closing and clearing the parameters first means nothing bound for the previous report
    // carries over. Only the template's SQL text is taken, and aplicarFiltrosLog then adds the
    // filters' conditions.
    q.close();
    q.clearParams();
    q.setSqlText(modelo(pFiltros.relatorio).sqlText());
    aplicarFiltrosLog(q, pFiltros);
    return vtq::ui::consultarParaTela(QStringLiteral("TPaginaLogProcessamentos.pesquisar"), q);
}

// A column whose values are all whole numbers stays whole, so codes show without decimals.
FieldType tipoDoCampo(const vtq::db::OraQuery& q, int pColuna) {
    // A Double or LongLong column gets a second check over every row. Values 12.0, null and 7.0
    // give LargeInt, while a single 7.5 makes it Float; nulls are skipped, and a result with no
    // rows gives LargeInt. Types other than date-time, date, double and long long become String.
    const int t = q.columnTypes().at(size_t(pColuna)).id();
    if (t == QMetaType::QDateTime) return FieldType::DateTime;
    if (t == QMetaType::QDate) return FieldType::Date;
    if (t != QMetaType::Double && t != QMetaType::LongLong) return FieldType::String;
    for (int r = 0; r < q.recordCount(); ++r) {
        const QVariant v = q.value(r, pColuna);
        if (v.isNull()) continue;
        const double d = v.toDouble();
        if (d != double(qint64(d))) return FieldType::Float;
    }
    return FieldType::LargeInt;
}

void copiarLinhas(const vtq::db::OraQuery& q, ClientDataSet& ds) {
    // The field definitions are rebuilt on every search because each report has its own columns.
    // That is why the dataset is closed and its definitions cleared before createDataSet. Rows are
    // copied in the query's order, which acompanharLinha relies on, and the cursor is left on the
    // first one.
    ds.close();
    ds.fieldDefs.clear();
    const int colunas = int(q.columnNames().size());
    for (int c = 0; c < colunas; ++c) {
        FieldDef f;
        f.name = q.columnNames().at(c);
        f.type = tipoDoCampo(q, c);
        // Every text column gets a size of 4000.
        if (f.type == FieldType::String) f.size = 4000;
        ds.fieldDefs.push_back(f);
    }
    ds.createDataSet();
    for (int r = 0; r < q.recordCount(); ++r) {
        QVariantList linha;
        for (int c = 0; c < colunas; ++c) linha << q.value(r, c);
        ds.appendRecord(linha);
    }
    ds.first();
}

// The customer code's editor: whole numbers, at most 20 characters.
class TEditorCodCli : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Digits only, at most 20 of them. The pattern also accepts an empty text, which validarCodCli
    // then refuses.
    QWidget* createEditor(QWidget* pPai, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* e = new QLineEdit(pPai);
        e->setMaxLength(20);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
        return e;
    }
};

// Looks for the column with a case-insensitive name match across all columns, hidden ones
// included. It returns -1 when the grid has no model or no column matches, so ocultar and legenda
// then do nothing.
int coluna(DataSetGridView* pGrade, const QString& pCampo) {
    vtq::ui::DataSetTableModel* m = pGrade->gridModel();
    for (int i = 0; m && i < m->columnCountAll(); ++i)
        if (m->column(i).fieldName.compare(pCampo, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void ocultar(DataSetGridView* pGrade, const QString& pCampo) {
    const int i = coluna(pGrade, pCampo);
    if (i >= 0) pGrade->column(i).visible = false;
}

void legenda(DataSetGridView* pGrade, const QString& pCampo, const QString& pLegenda) {
    const int i = coluna(pGrade, pCampo);
    if (i >= 0) pGrade->column(i).caption = pLegenda;
}

}  // namespace

// These are assignable static functions. By default each one runs its dialog's Executar with the
// parent window, the title and the order number.
std::function<void(QWidget*, const QString&, const QString&)> TPaginaLogProcessamentos::abrirItensRejeitados =
    [](QWidget* pPai, const QString& pTitulo, const QString& pNumero) {
        TfrmItensRejeitados::Executar(pPai, pTitulo, pNumero);
    };
std::function<void(QWidget*, const QString&, const QString&)> TPaginaLogProcessamentos::abrirPedNaoImportado =
    [](QWidget* pPai, const QString& pTitulo, const QString& pNumero) {
        TfrmPedNaoImportado::Executar(pPai, pTitulo, pNumero);
    };

void TPaginaLogProcessamentos::ligarEventos() {
    connect(btnPesquisarLogPed, &QPushButton::clicked, this, &TPaginaLogProcessamentos::btnPesquisarLogPedClick);
    connect(btnPesquisarLogCat, &QPushButton::clicked, this, &TPaginaLogProcessamentos::btnPesquisarLogCatClick);
    connect(btnLimparLogPed, &QPushButton::clicked, this, &TPaginaLogProcessamentos::btnLimparLogPedClick);
    connect(btnLimparLogCat, &QPushButton::clicked, this, &TPaginaLogProcessamentos::btnLimparLogCatClick);
    // idToggled fires both for the button that is unchecked and for the one that is checked. The
    // pMarcado test makes the handler run once per change of report.
    connect(rdgTipoRelPed.grupo, &QButtonGroup::idToggled, this, [this](int, bool pMarcado) {
        if (pMarcado) rdgTipoRelPedPropertiesChange();
    });
    connect(rdgTipoRelCat.grupo, &QButtonGroup::idToggled, this, [this](int, bool pMarcado) {
        if (pMarcado) rdgTipoRelCatPropertiesChange();
    });
    // A double click on the editable customer code edits it: that cell opens no window.
    connect(grdLogPed, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& pCelula) {
        if (!(pCelula.flags() & Qt::ItemIsEditable)) tblLogPedDblClick();
    });
    // The menu and its actions must exist before menuPedidos can be requested, since that handler
    // uses pmnPedidos and actPedidos.
    montarMenuPedidos();
    grdLogPed->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdLogPed, &QWidget::customContextMenuRequested, this, &TPaginaLogProcessamentos::menuPedidos);
}

TFiltrosLog TPaginaLogProcessamentos::filtrosPedidos() const {
    TFiltrosLog f;
    const TRelatorioLog relatorios[] = {TRelatorioLog::Pedidos, TRelatorioLog::StatusPedidos,
                                        TRelatorioLog::StatusPagamento};
    // The index is clamped to 0..2. If no button is checked (index -1), the report falls back to
    // Pedidos.
    f.relatorio = relatorios[std::clamp(rdgTipoRelPed.indice(), 0, 2)];
    f.dataInicial = dtaLogPedini->Data();
    f.dataFinal = dtaLogPedfim->Data();
    f.somenteErros = chkSomenteErroPed->isChecked();
    f.numPedRca = numero(edtLogNumpedRca);
    f.numPed = numero(edtLogNumped);
    f.numPedMktPlace = edtLogNumPedMktPlace->text();
    f.bloqueado = chkBloqueado->isChecked();
    f.pendente = chkPendente->isChecked();
    f.liberado = chkLiberado->isChecked();
    f.montado = chkMontado->isChecked();
    f.faturado = chkFaturado->isChecked();
    f.cancelado = chkCancelado->isChecked();
    f.naoImportado = chkNaoImportado->isChecked();
    // The platform status is the checked caption, for example "Pago"; it stays unset when no
    // button is checked.
    if (QAbstractButton* b = rdgStatusPedPlataforma.grupo->checkedButton()) f.statusPlataforma = b->text();
    return f;
}

TFiltrosLog TPaginaLogProcessamentos::filtrosCatalogo() const {
    TFiltrosLog f;
    // The index is clamped to 0..5 and cast to TRelatorioLog; see the order rule at rdgTipoRelCat.
    f.relatorio = static_cast<TRelatorioLog>(std::clamp(rdgTipoRelCat.indice(), 0, 5));
    f.dataInicial = dtaLogCatini->Data();
    f.dataFinal = dtaLogCatfim->Data();
    f.somenteErros = chkSomenteErroCat->isChecked();
    // The product list is used only by the "Produtos" report, and only when the lookup's code is
    // not blank. It then takes every code the lookup holds.
    if (f.relatorio == TRelatorioLog::Produtos && !psqProdutoLog->Codigo().trimmed().isEmpty())
        f.produtos = psqProdutoLog->Codigos();
    return f;
}

void TPaginaLogProcessamentos::desligarGrade(DataSetGridView* pGrade, ClientDataSet& pDados) {
    // Per-column editors are removed first, so an editor set for a column of one report does not
    // stay on whatever column lands at that index after the next search. The grid then lets go of
    // the dataset before the dataset is closed.
    if (pGrade->model())
        for (int i = 0; i < pGrade->model()->columnCount(); ++i) pGrade->setItemDelegateForColumn(i, nullptr);
    pGrade->setDataSet(nullptr);
    pDados.close();
}

void TPaginaLogProcessamentos::ajustarColunas(DataSetGridView* pGrade) {
    // The grid's columns are made after its rows: with no cell focused, the current record (the
    // first after a search) gets the focus, so the navigator shows "1 de N".
    if (ClientDataSet* d = pGrade->dataSet(); d && d->recNo() >= 0 && !pGrade->currentIndex().isValid())
        pGrade->focusRecord(d->recNo());
    // Columns are fitted to their contents, and any that ends up wider than kLarguraMaximaColuna
    // is cut back to it.
    pGrade->resizeColumnsToContents();
    for (int i = 0; pGrade->model() && i < pGrade->model()->columnCount(); ++i)
        if (pGrade->columnWidth(i) > kLarguraMaximaColuna) pGrade->setColumnWidth(i, kLarguraMaximaColuna);
}

void TPaginaLogProcessamentos::mostrarLinhas(DataSetGridView* pGrade, ClientDataSet& pDados) {
    // Takes the rows qryLogView holds now and builds one read-only column per field. Numeric
    // columns are right-aligned, and each column's display text comes from TFormatoNumerico by
    // field name.
    copiarLinhas(dmDados->qryLogView, pDados);
    pGrade->setDataSet(&pDados);
    for (int i = 0; i < pDados.fieldCount(); ++i) {
        GridColumn c;
        c.fieldName = pDados.field(i).fieldName();
        c.readOnly = true;
        const FieldType tipo = pDados.field(i).dataType();
        if (tipo == FieldType::LargeInt || tipo == FieldType::Float) c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        c.displayText = TFormatoNumerico::TextoDaColuna(c.fieldName);
        // A SELECIONADO field, when a report has one, becomes a hidden check-box column captioned
        // "Sel.".
        if (c.fieldName.compare(QLatin1String("SELECIONADO"), Qt::CaseInsensitive) == 0) {
            c.caption = QStringLiteral("Sel.");
            c.editor = GridColumn::Editor::Check;
            c.visible = false;
        }
        pGrade->addColumn(c);
    }
    // Each move of the current cell calls acompanharLinha, so qryLogView's cursor follows the
    // grid.
    connect(pGrade->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, pGrade] { acompanharLinha(pGrade); });
}

// The order actions read qryLogView's current row: it follows the record the grid focuses.
void TPaginaLogProcessamentos::acompanharLinha(DataSetGridView* pGrade) {
    // The query is walked from its first row: with recNo 3, first() and then three next() calls
    // reach the fourth row. This works because copiarLinhas copied the rows in the query's order.
    // It does nothing when the query is closed or the record number is out of range.
    ClientDataSet* d = pGrade->dataSet();
    vtq::db::OraQuery& q = dmDados->qryLogView;
    if (!d || !q.isOpen() || d->recNo() < 0 || d->recNo() >= q.recordCount()) return;
    q.first();
    for (int i = 0; i < d->recNo(); ++i) q.next();
}

void TPaginaLogProcessamentos::semRegistros(QWidget* pInicio) {
    // Warns that no rows matched, then focuses the sub-page's first date edit, through
    // dmInterfaces when that module exists.
    mensagensAcao().Atencao(kSemRegistros);
    if (dmInterfaces) dmInterfaces->ColocarFoco(pInicio, false);
    else pInicio->setFocus();
}

namespace {

void avisarErro(const QString& pMensagem) {
    // The message "Erro ao consultar logs!" comes first, then the detail on its own line after
    // "\r".
    vtq::erp::messages().erro(QStringLiteral("Erro ao consultar logs!\r%1").arg(pMensagem));
}

}  // namespace

// An edit with digits that do not make a whole, existing date is refused with its message and
// gets the focus; an empty edit means no limit.
bool TPaginaLogProcessamentos::datasValidas(TDataEdit* pInicio, TDataEdit* pFim) {
    // The start edit is checked before the end edit, and only the first bad one is reported. A day
    // 31 typed in a 30-day month, for example, leaves digits in the edit but no Data().
    for (TDataEdit* e : {pInicio, pFim}) {
        if (e->Vazio() || e->Data()) continue;
        const QString qual = e == pInicio ? QStringLiteral("Data inicial") : QStringLiteral("Data final");
        mensagensAcao().Exclamar(
            QStringLiteral("%1 inválida: \"%2\". Informe uma data completa e existente (dd/mm/aaaa).").arg(qual, e->text()));
        if (dmInterfaces) dmInterfaces->ColocarFoco(e, false);
        else e->setFocus();
        return false;
    }
    return true;
}

// Both searches: the date checks, then the report behind the processing window; with rows,
// `pMostrar` fills the grid. Its message (no rows, an error) comes once the window is gone.
void TPaginaLogProcessamentos::pesquisar(const vtq::ui::principal::TFiltrosLog& f, vtq::ui::TDataEdit* pInicio,
                                         vtq::ui::TDataEdit* pFim,
                                         const std::function<void(TProcessamentoAcao&)>& pMostrar) {
    if (!datasValidas(pInicio, pFim)) return;
    // Checks the order of the two dates. The focus goes back to the start edit only when
    // dmInterfaces exists.
    if (!periodoValido(f.dataInicial, f.dataFinal)) {
        mensagensAcao().Exclamar(QStringLiteral("Data inicial não pode ser posterior a Data final!"));
        if (dmInterfaces) dmInterfaces->ColocarFoco(pInicio, false);
        return;
    }
    if (f.relatorio == TRelatorioLog::StatusPagamento) {
        // No log holds the payment checks: say so rather than leave F3 without an answer.
        mensagensAcao().Informar(QStringLiteral("O relatório \"Status Pagamento\" não possui log para consulta."));
        return;
    }
    bool mostrada = false;
    QString erro;
    vtq::ui::TConsulta consulta;
    {
        TProcessamentoAcao janela(window(), QStringLiteral("Realizando consulta..."));
        dmDados->setFormProcessamento(janela.Janela());
        try {
            consulta = abrirRelatorio(f);
            // The grid is filled only when the query reports rows and qryLogView is not empty.
            // Otherwise mostrada stays false, and that leads to the "no rows" warning below.
            if (consulta.linhas && !dmDados->qryLogView.isEmpty()) {
                mostrada = true;
                pMostrar(janela);
            }
        } catch (const std::exception& e) {
            // A std::exception is turned into the operator's text here and shown after the window
            // closes.
            erro = falhaParaOperador(QStringLiteral("TPaginaLogProcessamentos.pesquisar"), e);
        }
        // Cleared inside the scope, before janela is destroyed, so dmDados does not keep a pointer
        // to the window after it is gone.
        dmDados->setFormProcessamento(nullptr);
    }
    // The messages have an order of priority: a caught exception first, then a failure the query
    // reported, and only then "no rows".
    if (!erro.isEmpty()) avisarErro(erro);
    else if (consulta.falhou())
        vtq::ui::avisarFalhaConsulta(consulta);
    else if (!mostrada) semRegistros(pInicio);
}

void TPaginaLogProcessamentos::btnPesquisarLogCatClick() {
    // The filters are read before the grid is unbound and qryLogView is closed, so a search never
    // shows rows left from the last one.
    const TFiltrosLog f = filtrosCatalogo();
    desligarGrade(grdLogCat, cdsLogCat);
    dmDados->qryLogView.close();
    pesquisar(f, dtaLogCatini, dtaLogCatfim, [this](TProcessamentoAcao& janela) {
        janela.ExibirMensagem(QStringLiteral("Carregando dados no grid..."));
        mostrarLinhas(grdLogCat, cdsLogCat);
        janela.ExibirMensagem(QStringLiteral("Formatando o grid..."));
        // The "Tabela" and "Método" columns are hidden, then applyColumnSettings applies the
        // column changes and the widths are fitted.
        ocultar(grdLogCat, QStringLiteral("Tabela"));
        ocultar(grdLogCat, QStringLiteral("Método"));
        grdLogCat->applyColumnSettings();
        ajustarColunas(grdLogCat);
    });
}

void TPaginaLogProcessamentos::btnPesquisarLogPedClick() {
    const TFiltrosLog f = filtrosPedidos();
    dmDados->qryLogView.close();
    desligarGrade(grdLogPed, cdsLogPed);
    // f is captured by reference; this is sound because pesquisar runs pMostrar before it returns.
    pesquisar(f, dtaLogPedini, dtaLogPedfim, [this, &f](TProcessamentoAcao& janela) {
        janela.ExibirMensagem(QStringLiteral("Carregando dados no grid..."));
        mostrarLinhas(grdLogPed, cdsLogPed);
        // Formatting and the refresh of the listed orders may fail: the rows stay.
        try {
            janela.ExibirMensagem(QStringLiteral("Formatando o grid..."));
            // Only the "Pedidos" report gets the editable customer column and the optional
            // refresh. The other reports are read-only and hide "Comando Request".
            if (f.relatorio == TRelatorioLog::Pedidos) {
                formatarPedidos();
                if (chkUpDadosPedPlataforma->isChecked()) atualizarPedidosListados(janela);
            } else {
                grdLogPed->setEditing(false);
                ocultar(grdLogPed, QStringLiteral("Comando Request"));
                grdLogPed->applyColumnSettings();
            }
        } catch (const std::exception&) {
        }
        // Runs even after a formatting failure, so the rows that were loaded are still sized and
        // focused.
        ajustarColunas(grdLogPed);
    });
}

void TPaginaLogProcessamentos::formatarPedidos() {
    // Editing is switched on for the grid, but mostrarLinhas made every column read-only, so
    // CODCLI below is the only column that can be written.
    grdLogPed->setEditing(true);
    legenda(grdLogPed, QStringLiteral("CODCLI"), QStringLiteral("Cód. Cli"));
    legenda(grdLogPed, QStringLiteral("ESTENT"), QStringLiteral("UF Cli"));
    legenda(grdLogPed, QStringLiteral("CLIENTE"), QStringLiteral("Cliente Vodavuz"));
    legenda(grdLogPed, QStringLiteral("NUMPEDRCA"), QStringLiteral("Núm. Ped. Rca"));
    // FINALIZADO is hidden from the grid but stays in the dataset, where atualizarPedidosListados
    // reads it.
    ocultar(grdLogPed, QStringLiteral("FINALIZADO"));
    const int i = coluna(grdLogPed, QStringLiteral("CODCLI"));
    if (i >= 0) {
        GridColumn& c = grdLogPed->column(i);
        c.readOnly = false;
        if (dmInterfaces) {
            c.background = dmInterfaces->cxsEditavel.Fundo;
            c.textColor = dmInterfaces->cxsEditavel.Texto;
        }
        // The value is shown as a whole number: 1234.0 is shown as "1234".
        c.displayText = [](const QVariant& v) { return QString::number(qint64(v.toDouble())); };
        c.onValidate = [this](GridColumn&, QVariant& pValor, QString& pErro, bool& pRecusar) {
            validarCodCli(pValor, pErro, pRecusar);
        };
        // Digits-only editor for this one column, owned by the grid's model. desligarGrade removes
        // it before the next search.
        grdLogPed->setItemDelegateForColumn(i, new TEditorCodCli(grdLogPed->gridModel()));
    }
    grdLogPed->applyColumnSettings();
}

// The listed orders not final at the hub, each once (an order the report lists twice, for two
// customers of one document, is read once). The grid keeps the rows it read: the refresh changes
// the feed records for the next search.
void TPaginaLogProcessamentos::atualizarPedidosListados(TProcessamentoAcao& pJanela) {
    // With no NUMPEDRCA column nothing is refreshed. Without FINALIZADO every row counts as
    // unfinished.
    const int campo = cdsLogPed.indexOf(QStringLiteral("NUMPEDRCA"));
    const int finalizado = cdsLogPed.indexOf(QStringLiteral("FINALIZADO"));
    if (campo < 0) return;
    QList<qint64> pedidos;
    QSet<qint64> listados;
    for (int r = 0; r < cdsLogPed.recordCount(); ++r) {
        const QVariant numeroPedido = cdsLogPed.value(r, campo);
        // For example, rows numbered 10, 10, 11 (FINALIZADO 1) and null give the list {10}. The
        // list keeps the order in which numbers first appear.
        if (numeroPedido.isNull() || (finalizado >= 0 && cdsLogPed.value(r, finalizado).toInt() == 1)) continue;
        const qint64 n = numeroPedido.toLongLong();
        if (!listados.contains(n)) {
            listados.insert(n);
            pedidos << n;
        }
    }
    // Each step shows its progress in the processing window, for example "Atualizando pedido 1 de
    // 1".
    vtq::sync::atualizarPedidosDaPlataforma(pedidos, [&](int pPosicao, int pTotal) {
        pJanela.ExibirMensagem(QStringLiteral("Atualizando pedido %1 de %2").arg(pPosicao).arg(pTotal));
    });
}

void TPaginaLogProcessamentos::validarCodCli(QVariant& pValor, QString& pErro, bool& pRecusar) {
    bool ok = false;
    // " 0042 " becomes 42. Text that is not a number, a code of 0 or below, or a missing
    // dmInterfaces is refused without a message.
    const qint64 codigo = pValor.toString().trimmed().toLongLong(&ok);
    if (!ok || codigo <= 0 || !dmInterfaces) {
        pRecusar = true;
        return;
    }
    vtq::erp::TPesquisar& psq = dmInterfaces->psqCliente;
    QVariant valor(QString::number(codigo));
    dmInterfaces->aoLocalizar(psq, cdsLogPed, {QStringLiteral("CODCLI"), QStringLiteral("ESTENT"), QStringLiteral("CLIENTE")},
                              valor, 0);
    // The code is accepted only if the customer lookup's dataset is open, not empty, has a CODCLI
    // field, and its CODCLI equals the code typed.
    const bool achou = psq.DataSet && psq.DataSet->isOpen() && !psq.DataSet->isEmpty() &&
                       psq.DataSet->fields().indexOf(QStringLiteral("CODCLI")) >= 0 &&
                       psq.DataSet->fieldByName(QStringLiteral("CODCLI")).asLargeInt() == codigo;
    if (!achou) {
        pErro = QStringLiteral("O Código de cliente informado não está cadastrado!");
        pRecusar = true;
        mensagensAcao().Atencao(pErro);
        return;
    }
    // The cell receives the integer rather than the typed text.
    pValor = codigo;
    if (dmLogin) dmLogin->qryPCExec.close();
    // Re-fitting the columns is deferred to a later turn of the event loop, after this validation
    // returns.
    QTimer::singleShot(0, this, [this] { ajustarColunas(grdLogPed); });
}

// The focused order of the "Pedidos" report: its NUMPEDRCA, "Núm. Ped. Cli." and "Status integração".
bool TPaginaLogProcessamentos::pedidoFocado(QString& pNumero, QString& pNumeroCli, QString& pSituacao) const {
    // Works only for the "Pedidos" report (index 0) with an open dataset and a current row. A
    // missing NUMPEDRCA gives false, while a missing customer-number or status column gives an
    // empty string.
    if (rdgTipoRelPed.indice() != 0 || !cdsLogPed.isOpen() || cdsLogPed.recNo() < 0) return false;
    const int pedido = cdsLogPed.indexOf(QStringLiteral("NUMPEDRCA"));
    if (pedido < 0) return false;
    const int r = cdsLogPed.recNo();
    const auto texto = [&](const char* pCampo) {
        const int i = cdsLogPed.indexOf(QString::fromUtf8(pCampo));
        return i < 0 ? QString() : vtq::dataset::valueAsString(cdsLogPed.value(r, i));
    };
    pNumero = vtq::dataset::valueAsString(cdsLogPed.value(r, pedido));
    pNumeroCli = texto("Núm. Ped. Cli.");
    pSituacao = texto("Status integração");
    return true;
}

namespace {

// The import log's title names its order: the customer's order number, or NUMPEDRCA when there is
// none yet (an order the integration never processed).
QString tituloLogImportacao(const QString& pNumero, const QString& pNumeroCli) {
    const QString cli = pNumeroCli.trimmed();
    // With an empty customer number and NUMPEDRCA "55" the title is "Log de Importação do Pedido
    // 55".
    return QStringLiteral("Log de Importação do Pedido ") + (cli.isEmpty() ? pNumero : cli);
}

}   // namespace

// Opens the import log whatever the order's status is, unlike the double click.
void TPaginaLogProcessamentos::abrirLogImportacao() {
    QString numero, numeroCli, situacao;
    if (pedidoFocado(numero, numeroCli, situacao))
        abrirPedNaoImportado(window(), tituloLogImportacao(numero, numeroCli), numero);
}

void TPaginaLogProcessamentos::tblLogPedDblClick() {
    QString numero, numeroCli, situacao;
    if (!pedidoFocado(numero, numeroCli, situacao)) return;
    // Only this exact status text opens the import log. Any other status opens the rejected items,
    // titled with the customer's order number, which may be empty.
    if (situacao == QStringLiteral("Pedido não processado pela integração"))
        abrirPedNaoImportado(window(), tituloLogImportacao(numero, numeroCli), numero);
    else
        abrirItensRejeitados(window(), QStringLiteral("Itens do Pedido ") + numeroCli, numero);
}

// ---- report changes, clear, menu ----------------------------------------------------------------

void TPaginaLogProcessamentos::rdgTipoRelPedPropertiesChange() {
    // Choosing another report closes the query and unbinds the grid, so no rows of the previous
    // report stay under the new choice. It also clears the two order-number edits and focuses the
    // start date.
    btnPesquisarLogPed->setEnabled(true);
    if (dmDados) dmDados->qryLogView.close();
    desligarGrade(grdLogPed, cdsLogPed);
    edtLogNumpedRca->clear();
    edtLogNumped->clear();
    if (dmInterfaces) dmInterfaces->ColocarFoco(dtaLogPedini, false);
}

void TPaginaLogProcessamentos::rdgTipoRelCatPropertiesChange() {
    btnPesquisarLogCat->setEnabled(true);
    if (dmDados) dmDados->qryLogView.close();
    desligarGrade(grdLogCat, cdsLogCat);
    psqProdutoLog->Limpar();
    // The product lookup is cleared on every change. It is enabled, and takes the focus, only for
    // "Produtos"; otherwise the start date gets the focus.
    const bool produtos = rdgTipoRelCat.indice() == int(TRelatorioLog::Produtos);
    psqProdutoLog->setEnabled(produtos);
    if (dmInterfaces) dmInterfaces->ColocarFoco(produtos ? psqProdutoLog->edtCodigo() : dtaLogCatini, false);
}

void TPaginaLogProcessamentos::btnLimparLogPedClick() {
    // Resets the numbers, both dates, the seven position boxes and the refresh box (which started
    // checked), and sets the report back to Pedidos. The errors-only box and the platform status
    // choice keep their values.
    for (QLineEdit* e : {edtLogNumpedRca, edtLogNumped, edtLogNumPedMktPlace}) e->clear();
    dtaLogPedini->setData(std::nullopt);
    dtaLogPedfim->setData(std::nullopt);
    for (QCheckBox* c : {chkBloqueado, chkPendente, chkLiberado, chkMontado, chkFaturado, chkNaoImportado, chkCancelado,
                         chkUpDadosPedPlataforma})
        c->setChecked(false);
    rdgTipoRelPed.setIndice(0);
    if (dmDados) dmDados->qryLogView.close();
    desligarGrade(grdLogPed, cdsLogPed);
    if (dmInterfaces) dmInterfaces->ColocarFoco(edtLogNumpedRca, false);
}

// The catalogue's own filters and grid; "Catálogo" stays in front, the "Pedidos" filters and grid stay.
void TPaginaLogProcessamentos::btnLimparLogCatClick() {
    // The errors-only box keeps its value here as well.
    dtaLogCatini->setData(std::nullopt);
    dtaLogCatfim->setData(std::nullopt);
    const int categorias = int(TRelatorioLog::Categorias);
    if (rdgTipoRelCat.indice() != categorias) rdgTipoRelCat.setIndice(categorias);
    psqProdutoLog->Limpar();
    psqProdutoLog->setEnabled(false);
    desligarGrade(grdLogCat, cdsLogCat);
    if (dmInterfaces) dmInterfaces->ColocarFoco(dtaLogCatini, false);
    else dtaLogCatini->setFocus();
}

namespace {

using vtq::ui::TEntradaPedido;
using vtq::ui::TLinhaPedido;
using vtq::ui::TPesquisarPedidos;
using TOperacaoPedido = void (*)(const TLinhaPedido&, QWidget* pDono, const TPesquisarPedidos& pPesquisar);

// The order pop-up menu: its actions in menu order, with their hints; an action without an
// operation stays disabled.
struct TAcaoPedido {
    TEntradaPedido entrada;
    const char* nome;
    const char* texto;
    const char* dica;   // nullptr: none
    // When true, a separator is added to the menu before this action.
    bool separadorAntes;
    TOperacaoPedido operacao;
};
// Each operation receives the focused row, the window that owns it and a callback that runs the
// orders search again. The payment update ignores the callback, and the two lock actions have no
// operation.
const TAcaoPedido kAcoesPedido[] = {
    {TEntradaPedido::Reprocessar, "actPedidoReprocessar", "Reprocessar pedido não importado",
     "Limpa os dados gerados pela integradora e reprocessa o pedido", false,
     [](const TLinhaPedido& l, QWidget* d, const TPesquisarPedidos& p) { vtq::ui::reprocessarPedido(l, d, p); }},
    {TEntradaPedido::Reimportar, "actPedidoResetar", "Importar novamente da plataforma",
     "Importa novamente o pedido direto da plataforma", true,
     [](const TLinhaPedido& l, QWidget* d, const TPesquisarPedidos& p) {
         vtq::ui::reimportarPedidoPlataforma(l, d, p);
     }},
    {TEntradaPedido::Excluir, "actPedidoExcluir", "Excluir pedido importado manualmente",
     "Exclui pedidos que foram importados manualmente fora da integração", true,
     [](const TLinhaPedido& l, QWidget* d, const TPesquisarPedidos& p) { vtq::ui::excluirPedidoImportado(l, d, p); }},
    {TEntradaPedido::AtualizarDados, "actAtualizarDadosPed", "Atualizar Dados Pedido Plataforma", nullptr, true,
     [](const TLinhaPedido& l, QWidget* d, const TPesquisarPedidos& p) { vtq::ui::atualizarDadosPedido(l, d, p); }},
    {TEntradaPedido::AtualizarPagamento, "actAtualizarPagto", "Atualizar Status Pagamento Plataforma", nullptr, false,
     [](const TLinhaPedido& l, QWidget* d, const TPesquisarPedidos&) { vtq::ui::atualizarPagamentoPedido(l, d); }},
    {TEntradaPedido::Bloquear, "actBloquearPedido", "Bloquear Pedido no Vodavuz", nullptr, true, nullptr},
    {TEntradaPedido::Desbloquear, "actDesbloquearPedido", "Desbloquear Pedido no Vodavuz", nullptr, false, nullptr},
    {TEntradaPedido::AtualizarCliente, "actAtualizarDadosCli", "Atualizar Dados Cliente Pedido", nullptr, true,
     [](const TLinhaPedido& l, QWidget* d, const TPesquisarPedidos& p) { vtq::ui::atualizarClientePedido(l, d, p); }},
};

// The actions belong to pLista (actPedidos), not to the menu, which is how menuPedidos finds them
// by name. A hint, when given, becomes both the status tip and the tool tip.
QAction* novaAcao(QObject* pLista, const char* pNome, const QString& pTexto, const char* pDica) {
    auto* a = new QAction(pTexto, pLista);
    a->setObjectName(QString::fromLatin1(pNome));
    if (pDica) {
        a->setStatusTip(QString::fromUtf8(pDica));
        a->setToolTip(QString::fromUtf8(pDica));
    }
    return a;
}

// The row the order menu acts on: the current row of the order view, with the customer the
// operator chose in the grid (the menu is open while the grid keeps its row).
std::optional<TLinhaPedido> linhaDoMenu(const ClientDataSet& pGrade) {
    // Returns nothing when there is no dmDados. The customer code read from qryLogView is replaced
    // by the grid's CODCLI for the current record, truncated to a whole number, so a code edited
    // in the grid is the one used.
    if (!dmDados) return std::nullopt;
    std::optional<TLinhaPedido> linha = TLinhaPedido::daLinhaAtual(dmDados->qryLogView);
    const int cli = pGrade.indexOf(QStringLiteral("CODCLI"));
    if (linha && cli >= 0 && pGrade.recNo() >= 0) linha->codCli = qint64(pGrade.value(pGrade.recNo(), cli).toDouble());
    return linha;
}

}   // namespace

void TPaginaLogProcessamentos::montarMenuPedidos() {
    // The menu is parented to the grid. actPedidos is a plain QObject that only holds the actions.
    pmnPedidos = new QMenu(grdLogPed);
    pmnPedidos->setObjectName(QStringLiteral("pmnPedidos"));
    pmnPedidos->setToolTipsVisible(true);   // the actions' hints
    actPedidos = new QObject(this);
    actPedidos->setObjectName(QStringLiteral("actPedidos"));
    for (const TAcaoPedido& d : kAcoesPedido) {
        QAction* a = novaAcao(actPedidos, d.nome, QString::fromUtf8(d.texto), d.dica);
        if (d.separadorAntes) pmnPedidos->addSeparator();
        pmnPedidos->addAction(a);
        if (!d.operacao) continue;
        const TOperacaoPedido operacao = d.operacao;
        // The function pointer is captured by value. The row is read again each time the action is
        // triggered, and the search callback reruns the orders search.
        connect(a, &QAction::triggered, this, [this, operacao] {
            if (const auto linha = linhaDoMenu(cdsLogPed))
                operacao(*linha, window(), [this] { btnPesquisarLogPedClick(); });
        });
    }
    // The import log of any listed order, also of one whose items the double click shows.
    pmnPedidos->addSeparator();
    QAction* log =
        novaAcao(actPedidos, "actLogImportacaoPedido", QStringLiteral("Log de Importação do Pedido"), nullptr);
    pmnPedidos->addAction(log);
    connect(log, &QAction::triggered, this, [this] { abrirLogImportacao(); });
}

// The order actions serve the order report only; each runs on the row the grid focuses.
void TPaginaLogProcessamentos::menuPedidos(const QPoint& pPonto) {
    // No menu appears unless the "Pedidos" report is chosen, its rows are open and dmDados exists.
    if (rdgTipoRelPed.indice() != 0 || !cdsLogPed.isOpen() || !dmDados) return;
    // Moves qryLogView to the grid's focused row before that row is read.
    acompanharLinha(grdLogPed);
    const std::optional<TLinhaPedido> linha = linhaDoMenu(cdsLogPed);
    const vtq::ui::TMenuPedido regras = vtq::ui::regrasMenuPedido(linha);
    for (const TAcaoPedido& d : kAcoesPedido)
        if (auto* a = actPedidos->findChild<QAction*>(QString::fromLatin1(d.nome)))
            a->setEnabled(d.operacao && vtq::ui::habilitada(regras, d.entrada) && linha.has_value());
    if (auto* log = actPedidos->findChild<QAction*>(QStringLiteral("actLogImportacaoPedido")))
        log->setEnabled(linha.has_value());
    // The request's point is in viewport coordinates, so it is mapped from the viewport to global
    // coordinates.
    pmnPedidos->popup(grdLogPed->viewport()->mapToGlobal(pPonto));
}
