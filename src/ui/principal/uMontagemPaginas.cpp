/*
 * Builders the main window's pages share to create named controls and to fill and dress their
 * grids. Most builders create a widget under pPai, give it the object name passed in and return
 * it. somenteDigitos adds the whole-number rule to any line edit. For grids, copiarConsulta copies
 * an open query into a ClientDataSet, choosing each field's type from the column type and its
 * values. colunaDoCampo then builds a read-only grid column for one of those fields.
 */
#include "ui/principal/uMontagemPaginas.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolTip>

#include "core/funcao/uFuncao.h"
#include "ui/kit/DataSetGrid.h"
#include "ui/kit/TNavegadorGrade.h"
#include "ui/uFormatoNumerico.h"
#include "ui/udmInterfaces.h"

namespace vtq::ui::principal {

namespace {
constexpr int kDicaRecusaMs = 4000;   // how long the hint of a refused key stays
}   // namespace

// The low byte is red and the third byte blue: 0x0000FF gives (255, 0, 0) and 0xFF0000 gives (0,
// 0, 255). Bits above the third byte are ignored.
QColor corBgr(int pBgr) { return QColor(pBgr & 0xFF, (pBgr >> 8) & 0xFF, (pBgr >> 16) & 0xFF); }

QPushButton* botao(const QString& pTexto, const char* pNome, QWidget* pPai) {
    auto* b = new QPushButton(pTexto, pPai);
    b->setObjectName(QString::fromLatin1(pNome));
    b->setMinimumHeight(25);
    return b;
}

QLineEdit* editInteiro(const char* pNome, int pDigitos, QWidget* pPai) {
    auto* e = new QLineEdit(pPai);
    e->setObjectName(QString::fromLatin1(pNome));
    somenteDigitos(e, pDigitos);
    return e;
}

void somenteDigitos(QLineEdit* pEdit, int pDigitos) {
    // maxLength and the validator both cap the length. The pattern also accepts an empty text, so
    // the edit can be cleared.
    pEdit->setMaxLength(pDigitos);
    pEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(pDigitos)), pEdit));
    // inputRejected is raised when the validator refuses a key or paste, or when the text is
    // already at maxLength. The hint shows at the edit's lower-left corner for kDicaRecusaMs.
    QObject::connect(pEdit, &QLineEdit::inputRejected, pEdit, [pEdit, pDigitos] {
        QToolTip::showText(pEdit->mapToGlobal(QPoint(0, pEdit->height())),
                           QStringLiteral("Informe somente números (até %1 dígitos).").arg(pDigitos), pEdit, {},
                           kDicaRecusaMs);
    });
}

QWidget* subPagina(QTabWidget* pAbas, const char* pNome, const QString& pTitulo) {
    auto* p = new QWidget;
    p->setObjectName(QString::fromLatin1(pNome));
    pAbas->addTab(p, pTitulo);
    return p;
}

TPesquisarEditButton* pesquisaProdutos(const char* pNome, vtq::erp::TPesquisar* pPesquisa, QWidget* pPai) {
    auto* e = new TPesquisarEditButton(pPai);
    e->setObjectName(QString::fromLatin1(pNome));
    e->Pesquisar = pPesquisa;
    e->Propriedades = {QStringLiteral("CODPROD"), QStringLiteral("DESCRICAO"), {}};
    e->MultiplaSelecao = true;
    e->SomenteInteiro = true;
    e->setHintEdit(QStringLiteral("Pressione a tecla CTRL + F para inicar a pesquisa."));
    return e;
}

void TGrupoRadio::setIndice(int pIndice) {
    // An id with no button leaves the current choice as it is.
    if (QAbstractButton* b = grupo->button(pIndice)) b->setChecked(true);
}

TGrupoRadio grupoRadio(const QString& pTitulo, const char* pNome, const QStringList& pItens, int pColunas,
                       QWidget* pPai, int pMarcado) {
    TGrupoRadio g;
    g.caixa = new QGroupBox(pTitulo, pPai);
    g.caixa->setObjectName(QString::fromLatin1(pNome));
    g.grupo = new QButtonGroup(g.caixa);
    g.grupo->setObjectName(QString::fromLatin1(pNome) + QStringLiteral("Grupo"));
    auto* grade = new QGridLayout(g.caixa);
    grade->setContentsMargins(6, 2, 6, 2);
    // The row count is the item count divided by pColunas, rounded up. Example: 7 items in 2
    // columns make 4 rows, with items 0 to 3 in the first column and 4 to 6 in the second.
    // pColunas must be above zero.
    const int linhas = (int(pItens.size()) + pColunas - 1) / pColunas;
    for (int i = 0; i < pItens.size(); ++i) {
        auto* r = new QRadioButton(pItens[i], g.caixa);
        // Each button's id is its item index, so indice() gives the position of the checked item,
        // or -1 when none is checked.
        g.grupo->addButton(r, i);
        grade->addWidget(r, i % linhas, i / linhas);   // filled column by column
    }
    g.setIndice(pMarcado);
    return g;
}

void aplicarEstilos(QTableView* pGrade, const TcxStyle& pConteudo, const TcxStyle& pSelecao) {
    QPalette p = pGrade->palette();
    if (pConteudo.Fundo.isValid()) p.setColor(QPalette::Base, pConteudo.Fundo);
    if (pConteudo.Texto.isValid()) p.setColor(QPalette::Text, pConteudo.Texto);
    if (pSelecao.Fundo.isValid()) p.setColor(QPalette::Highlight, pSelecao.Fundo);
    if (pSelecao.Texto.isValid()) p.setColor(QPalette::HighlightedText, pSelecao.Texto);
    pGrade->setPalette(p);
    QFont f = pGrade->font();
    if (!pConteudo.Fonte.isEmpty()) f.setFamily(pConteudo.Fonte);
    if (pConteudo.Tamanho > 0) f.setPointSize(pConteudo.Tamanho);
    // Bold is always taken from pConteudo, whereas an empty font name or a size of zero keeps the
    // view's own.
    f.setBold(pConteudo.Negrito);
    pGrade->setFont(f);
}

void prepararGrade(QTableView* pGrade) {
    // The column-header style serves as the content style and the first highlight style as the
    // selection style. Without the toolkit module the view keeps its own look.
    if (dmInterfaces) aplicarEstilos(pGrade, dmInterfaces->cxsCabecalhoColuna, dmInterfaces->cxsDestaque1);
    pGrade->setSelectionBehavior(QAbstractItemView::SelectRows);
    pGrade->setSelectionMode(QAbstractItemView::SingleSelection);
    pGrade->verticalHeader()->hide();
    pGrade->horizontalHeader()->setHighlightSections(false);
    pGrade->setWordWrap(false);
    TNavegadorGrade::Anexar(pGrade);
}

namespace {

vtq::dataset::FieldType tipoDaColuna(const vtq::db::OraQuery& pConsulta, int pColuna) {
    using vtq::dataset::FieldType;
    // Date-times and flags map directly, and any type that is not numeric becomes text. A Double
    // or LongLong column becomes LargeInt only if every non-null value came back as LongLong.
    // Example: 3, NULL, 5 give LargeInt; a single 2.5 makes it Float; an empty result gives
    // LargeInt.
    const int tipo = pConsulta.columnTypes().at(size_t(pColuna)).id();
    if (tipo == QMetaType::QDateTime) return FieldType::DateTime;
    if (tipo == QMetaType::Bool) return FieldType::Boolean;
    if (tipo != QMetaType::Double && tipo != QMetaType::LongLong) return FieldType::String;
    for (int r = 0; r < pConsulta.recordCount(); ++r) {
        const QVariant v = pConsulta.value(r, pColuna);
        if (!v.isNull() && v.typeId() != QMetaType::LongLong) return FieldType::Float;
    }
    return FieldType::LargeInt;
}

}  // namespace

void copiarConsulta(const vtq::db::OraQuery& pConsulta, vtq::dataset::ClientDataSet& pDados) {
    // Closing and clearing first drops the previous fields, so a query with other columns can be
    // copied in.
    pDados.close();
    pDados.fieldDefs.clear();
    const int colunas = int(pConsulta.columnNames().size());
    for (int c = 0; c < colunas; ++c) {
        vtq::dataset::FieldDef f;
        f.name = pConsulta.columnNames().at(c);
        f.type = tipoDaColuna(pConsulta, c);
        pDados.fieldDefs.push_back(f);
    }
    pDados.createDataSet();
    for (int r = 0; r < pConsulta.recordCount(); ++r) {
        QVariantList linha;
        for (int c = 0; c < colunas; ++c) linha << pConsulta.value(r, c);
        pDados.appendRecord(linha);
    }
    pDados.first();
}

vtq::ui::GridColumn colunaDoCampo(vtq::dataset::ClientDataSet& pDados, const QString& pCampo) {
    using vtq::dataset::FieldType;
    vtq::ui::GridColumn c;
    c.fieldName = pCampo;
    c.caption = pCampo;
    c.readOnly = true;
    const FieldType tipo = pDados.fieldByName(pCampo).dataType();
    // Only numeric fields are right-aligned. The display text comes from TFormatoNumerico by field
    // name.
    if (tipo == FieldType::LargeInt || tipo == FieldType::Float) c.alignment = Qt::AlignRight | Qt::AlignVCenter;
    c.displayText = TFormatoNumerico::TextoDaColuna(c.fieldName);
    return c;
}

}  // namespace vtq::ui::principal
