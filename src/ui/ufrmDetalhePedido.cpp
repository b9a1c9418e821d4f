/*
 * Shows the rows of one order in a modal, frameless dialog: a read-only grid filled from a
 * data-module query filtered by the order number, an optional box with one long text field of the
 * focused row in full, and buttons to export to xlsx and to close. The constructor builds the
 * layout around the grid that montarGrade creates. carregar resets the query to its design SQL,
 * runs it, copies the rows into the dialog's own dataset and builds one column per field. Exportar
 * writes what the grid shows (visible columns in header order, rows the model lets through) to a
 * spreadsheet, with the file chosen and opened through replaceable static function objects.
 * Closing through done detaches the grid and closes the query and the local copy.
 */
#include "ui/ufrmDetalhePedido.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include "core/funcao/uFuncao.h"
#include "core/uhelOraQuery.h"
#include "platform/erp/udmLogin.h"
#include "ui/acoes/uAcaoOperador.h"
#include "ui/kit/uBorderButtonVTQ.h"
#include "ui/kit/uDialogoArquivo.h"
#include "ui/kit/uWallpaperIntegrador.h"
#include "ui/principal/uMontagemPaginas.h"
#include "ui/uFormatoNumerico.h"
#include "ui/uPlanilhaXlsx.h"
#include "ui/udmDados.h"
#include "ui/udmInterfaces.h"

using vtq::dataset::ClientDataSet;
using vtq::dataset::FieldType;
using vtq::ui::GridColumn;

namespace {

// Shown when there is nothing to export: the query or the local copy is closed or empty.
const char* const kSemRegistros = "Nenhum registro encontrado para ser exportado!";
// Header height in pixels; set in montarGrade and set again by ajustarColunas after each resize to
// contents.
constexpr int kAlturaCabecalho = 50;
constexpr int kLarguraMaximaColuna = 500;   // a long remark must not push the rest out of sight
constexpr int kLinhasTextoInteiro = 4;      // the long-text box's height; a longer text scrolls

// Folder set by setPastaInicial, shared by every dialog of the process; while empty, pastaInicial
// falls back to Documents or home.
QString gPastaInicial;

// Copies only the colors the style actually sets, so an unset color leaves the palette's own.
void aplicarEstilo(QPalette& p, QPalette::ColorRole fundo, QPalette::ColorRole texto, const TcxStyle& e) {
    if (e.Fundo.isValid()) p.setColor(fundo, e.Fundo);
    if (e.Texto.isValid()) p.setColor(texto, e.Texto);
}

// The indicator column: a mark on the row of the focused record.
class TIndicador : public QHeaderView {
public:
    // A fixed 14-pixel column whose sections the operator cannot resize.
    explicit TIndicador(QTableView* pGrade) : QHeaderView(Qt::Vertical, pGrade), grade_(pGrade) {
        setSectionResizeMode(QHeaderView::Fixed);
        setFixedWidth(14);
    }

protected:
    // Draws the normal section, then on the current row a filled right-pointing triangle in the
    // button-text color; with centre (7, 10) its points are (5, 6), (9, 10) and (5, 14).
    void paintSection(QPainter* p, const QRect& r, int linha) const override {
        QStyleOptionHeader opcao;
        initStyleOption(&opcao);
        opcao.rect = r;
        opcao.section = linha;
        style()->drawControl(QStyle::CE_HeaderSection, &opcao, p, this);
        // No mark without a current index or on another row; carregar connects currentChanged to a
        // repaint so the mark follows.
        if (!grade_->currentIndex().isValid() || grade_->currentIndex().row() != linha) return;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(Qt::NoPen);
        p->setBrush(palette().color(QPalette::ButtonText));
        const QPoint c = r.center();
        const QPolygon seta({QPoint(c.x() - 2, c.y() - 4), QPoint(c.x() + 2, c.y()), QPoint(c.x() - 2, c.y() + 4)});
        p->drawPolygon(seta);
        p->restore();
    }
    // The grid's vertical header is this object, so each section is 14 wide and as tall as its own
    // default row height.
    QSize sectionSizeFromContents(int) const override { return {14, grade_->verticalHeader()->defaultSectionSize()}; }

private:
    QTableView* grade_;
};

// ---- spreadsheet ------------------------------------------------------------------------------

}  // namespace

// Messages go through the login module's language service; without a login module a static default
// one answers.
const vtq::erp::TPCLinguas& TfrmDetalhePedido::linguas() {
    static const vtq::erp::TPCLinguas semLogin;
    return dmLogin ? dmLogin->PCLinguas1 : semLogin;
}

// ---- replaceable services ---------------------------------------------------------------------

std::function<QString(QWidget*, const QString&)> TfrmDetalhePedido::escolherArquivo =
    [](QWidget* pJanela, const QString& pProposta) {
        // Returns the chosen path, or empty on cancel or when nothing was selected.
        QFileDialog dialogo(pJanela, QStringLiteral("Exportar Dados"));
        vtq::ui::prepararDialogoArquivo(dialogo);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);   // asks before overwriting
        dialogo.setFileMode(QFileDialog::AnyFile);
        dialogo.setNameFilter(QStringLiteral("Excel (*.xlsx)"));
        dialogo.setDefaultSuffix(QStringLiteral("xlsx"));
        // The proposal is split so the dialog opens in its folder with its file name filled in.
        dialogo.setDirectory(QFileInfo(pProposta).absolutePath());
        dialogo.selectFile(QFileInfo(pProposta).fileName());
        if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return QString();
        return dialogo.selectedFiles().constFirst();
    };

// Hands the file to the desktop's default handler for its type.
std::function<void(const QString&)> TfrmDetalhePedido::abrirArquivo = [](const QString& pArquivo) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(pArquivo));
};

// Set folder first, then Documents, then the home folder when Documents has no location.
QString TfrmDetalhePedido::pastaInicial() {
    if (!gPastaInicial.isEmpty()) return gPastaInicial;
    const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documentos.isEmpty() ? QDir::homePath() : documentos;
}

void TfrmDetalhePedido::setPastaInicial(const QString& pPasta) { gPastaInicial = pPasta; }

QString TfrmDetalhePedido::NomeArquivoProposto(const QString& pTitulo) {
    QString nome;
    for (const QChar c : pTitulo) {
        if (c == QLatin1Char(':')) continue;
        const bool proibido = c.unicode() < 0x20 || QStringLiteral("\\/*?\"<>|").contains(c);
        nome += proibido ? QLatin1Char('_') : c;
    }
    nome = nome.trimmed();
    while (nome.endsWith(QLatin1Char('.'))) nome.chop(1);   // Windows drops trailing dots
    if (nome.trimmed().isEmpty()) nome = QStringLiteral("Exportacao");
    return nome.trimmed() + QStringLiteral(".xlsx");
}

// An xlsx or xls suffix in any case is kept; any other gets ".xlsx" added, so "dados.csv" becomes
// "dados.csv.xlsx".
QString TfrmDetalhePedido::ComExtensaoXlsx(const QString& pArquivo) {
    const QString sufixo = QFileInfo(pArquivo).suffix().toLower();
    if (sufixo == QLatin1String("xlsx") || sufixo == QLatin1String("xls")) return pArquivo;
    return pArquivo + QStringLiteral(".xlsx");
}

// ---- window -------------------------------------------------------------------------------------

TfrmDetalhePedido::TfrmDetalhePedido(QWidget* parent, const TFormaDetalhePedido& pForma, const QString& pTituloRel)
    : QDialog(parent), forma_(pForma) {
    setObjectName(QString::fromLatin1(pForma.nomeJanela));
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("PCPEDIFV"));
    setModal(true);
    resize(pForma.tamanho);
    // Centred on the primary screen's available area; left where it is when there is no screen.
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    WallpaperIntegrador1 = new TWallpaperIntegrador(this);
    WallpaperIntegrador1->setObjectName(QStringLiteral("WallpaperIntegrador1"));
    WallpaperIntegrador1->setSubTitulo(QStringLiteral("Customização"));
    WallpaperIntegrador1->setCorFontTitulo(vtq::ui::corDeTColor(pForma.corFonteTitulo));
    WallpaperIntegrador1->setTitulo(pTituloRel);
    mostrarUsuarioLogado(*WallpaperIntegrador1);
    auto* fundo = new QVBoxLayout(this);
    fundo->setContentsMargins(0, 0, 0, 0);
    fundo->addWidget(WallpaperIntegrador1);

    // The scroll area is a child of the wallpaper outside any layout; eventFilter fits it to the
    // wallpaper's client rectangle.
    rolagem_ = new QScrollArea(WallpaperIntegrador1);
    rolagem_->setObjectName(QStringLiteral("ScrollBox1"));
    rolagem_->setFrameShape(QFrame::NoFrame);
    rolagem_->setWidgetResizable(true);
    rolagem_->setAutoFillBackground(true);
    QPalette corRolagem = rolagem_->palette();
    corRolagem.setColor(QPalette::Window, vtq::ui::corDeTColor(pForma.corRolagem));
    rolagem_->setPalette(corRolagem);
    auto* conteudo = new QWidget;
    conteudo->setPalette(corRolagem);
    rolagem_->setWidget(conteudo);
    auto* coluna = new QVBoxLayout(conteudo);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(0);

    // Must run before the grid is used here; the grid gets the column's spare height.
    montarGrade(pForma);
    coluna->addWidget(grade_, 1);
    auto* rodape = new QFrame(conteudo);   // the grid's footer row
    rodape->setObjectName(QStringLiteral("rodapeGrade"));
    rodape->setFrameShape(QFrame::StyledPanel);
    // The footer is one row high plus 2 pixels of frame.
    rodape->setFixedHeight(grade_->verticalHeader()->defaultSectionSize() + 2);
    coluna->addWidget(rodape);
    semRegistros_ = new QLabel(rodape);
    semRegistros_->setObjectName(QStringLiteral("lblSemRegistros"));
    QFont destaque = semRegistros_->font();
    destaque.setBold(true);
    semRegistros_->setFont(destaque);
    // Stays hidden until dizerSemRegistros gives it text.
    semRegistros_->hide();
    auto* linhaRodape = new QHBoxLayout(rodape);
    linhaRodape->setContentsMargins(6, 0, 6, 0);
    linhaRodape->addWidget(semRegistros_);

    // The long-text box exists only when the form names a field for it.
    if (pForma.campoInteiro) {
        textoInteiro_ = new QPlainTextEdit(conteudo);
        textoInteiro_->setObjectName(QStringLiteral("memTextoInteiro"));
        textoInteiro_->setReadOnly(true);
        textoInteiro_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        textoInteiro_->setFont(grade_->font());
        const QMargins margens = textoInteiro_->contentsMargins();
        // Four line spacings plus the document margin on both sides plus the frame margins; with
        // spacing 13, margin 4 and frame 1 each: 52 + 8 + 2 = 62 pixels.
        textoInteiro_->setFixedHeight(kLinhasTextoInteiro * textoInteiro_->fontMetrics().lineSpacing() +
                                      int(2 * textoInteiro_->document()->documentMargin()) + margens.top() +
                                      margens.bottom());
        coluna->addWidget(textoInteiro_);
    }

    auto* faixa = new QWidget(conteudo);
    faixa->setFixedHeight(41);
    auto* botoes = new QHBoxLayout(faixa);
    botoes->setContentsMargins(8, 8, 8, 8);
    botoes->addStretch();
    btnExpGridsGeral = new QPushButton(QStringLiteral("F10 - Exportar Excel"), faixa);
    btnExpGridsGeral->setObjectName(QStringLiteral("btnExpGridsGeral"));
    btnFechar = new QPushButton(QStringLiteral("F4 - Fechar"), faixa);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    // Neither button is auto-default, so focusing one does not make it the dialog's default for
    // Enter.
    for (QPushButton* b : {btnExpGridsGeral, btnFechar}) {
        b->setFont(QFont(QStringLiteral("Tahoma"), 8));
        b->setFixedSize(std::max(113, b->sizeHint().width()), 25);   // the caption stays whole
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    coluna->addWidget(faixa);

    connect(btnExpGridsGeral, &QPushButton::clicked, this, &TfrmDetalhePedido::Exportar);
    connect(btnFechar, &QPushButton::clicked, this, &TfrmDetalhePedido::Fechar);
    // F10 and F4 act as the two buttons, wherever the focus is in the dialog.
    connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this, &TfrmDetalhePedido::Exportar);
    connect(new QShortcut(QKeySequence(Qt::Key_F4), this), &QShortcut::activated, this, &TfrmDetalhePedido::Fechar);
    WallpaperIntegrador1->installEventFilter(this);   // the scroll box follows the client area
}

TfrmDetalhePedido::~TfrmDetalhePedido() {
    // The grid's model lets go of the dataset while the dataset still exists.
    if (grade_) grade_->setDataSet(nullptr);
}

void TfrmDetalhePedido::montarGrade(const TFormaDetalhePedido& pForma) {
    // The grid has no parent until the constructor adds it to the column layout.
    grade_ = new vtq::ui::DataSetGridView;
    grade_->setObjectName(QString::fromLatin1(pForma.nomeGrade));
    if (dmInterfaces) {   // content and selection styles of the toolkit
        const TcxStyle& conteudo = dmInterfaces->cxsCabecalhoColuna;
        QPalette p = grade_->palette();
        aplicarEstilo(p, QPalette::Base, QPalette::Text, conteudo);
        aplicarEstilo(p, QPalette::Highlight, QPalette::HighlightedText, dmInterfaces->cxsDestaque1);
        grade_->setPalette(p);
        QFont fonte(conteudo.Fonte, conteudo.Tamanho);
        fonte.setBold(conteudo.Negrito);
        grade_->setFont(fonte);
    }
    // The indicator replaces the vertical header before the row height is set, so that height
    // applies to it.
    grade_->setVerticalHeader(new TIndicador(grade_));
    // Row height: the font's height plus 6 pixels.
    grade_->verticalHeader()->setDefaultSectionSize(grade_->fontMetrics().height() + 6);
    QHeaderView* cabecalho = grade_->horizontalHeader();
    cabecalho->setFixedHeight(kAlturaCabecalho);
    cabecalho->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    cabecalho->setHighlightSections(false);
    grade_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // The corner over the indicator column shows and hides columns.
    if (auto* canto = grade_->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The table view's corner button loses its own connections to the grid and opens the
        // column menu instead.
        disconnect(canto, nullptr, grade_, nullptr);
        canto->setToolTip(QStringLiteral("Colunas"));
        connect(canto, &QAbstractButton::clicked, this, &TfrmDetalhePedido::personalizarColunas);
    }
    grade_->installEventFilter(this);
    // Starts with no dataset and no columns.
    grade_->setDataSet(nullptr);
}

// forma_.consulta points at a query member of the data module; dmDados must exist when this is
// called.
vtq::db::OraQuery& TfrmDetalhePedido::consulta() const { return dmDados->*(forma_.consulta); }

void TfrmDetalhePedido::carregar(const QString& pNumpedRca) {
    // Grid, local copy and long text are cleared first, so any early return leaves an empty
    // dialog.
    grade_->setDataSet(nullptr);   // detached, no columns
    dados_.close();
    if (textoInteiro_) textoInteiro_->clear();
    if (!dmDados) return;
    vtq::db::OraQuery& q = consulta();
    THelOraQuery h(q);
    // Restoring the query and going back to the design SQL with no parameters keeps one call's
    // filter from adding to the last.
    h.Restaurar(false);
    q.setSqlText(q.designSql());
    q.clearParams();

    bool numero = false;
    // Parsed as a 64-bit number after trimming; a text that is not a number ends here with the
    // no-records message.
    const qint64 pedido = pNumpedRca.trimmed().toLongLong(&numero);
    // The message shows by default and is cleared only once rows come back.
    dizerSemRegistros(QString::fromUtf8(forma_.semRegistros));
    if (!numero) return;   // no order has such a number
    // The order number is bound as a parameter, not pasted into the SQL.
    q.addWhere(QStringLiteral("NUMPEDRCA = ?"), {pedido});
    // A failed query says so under the grid and in a message, apart from an order without rows.
    const vtq::ui::TConsulta c = vtq::ui::consultarParaTela(QStringLiteral("TfrmDetalhePedido.carregar"), q);
    if (c.falhou()) {
        dizerSemRegistros(QStringLiteral("Não foi possível consultar os registros do pedido."));
        linguas().Erro(c.falha);
    }
    if (!c.linhas) return;
    dizerSemRegistros(QString());

    // The grid works on a local copy, not on the query.
    vtq::ui::principal::copiarConsulta(q, dados_);
    grade_->setDataSet(&dados_);
    grade_->gridModel()->setObjectName(QString::fromLatin1(forma_.nomeTabela));
    // One read-only column per field; 64-bit integer and float fields are right-aligned, and the
    // display text comes from the numeric format rules for the field name.
    for (int i = 0; i < dados_.fieldCount(); ++i) {
        GridColumn c;
        c.fieldName = dados_.field(i).fieldName();
        c.readOnly = true;
        const FieldType tipo = dados_.field(i).dataType();
        if (tipo == FieldType::LargeInt || tipo == FieldType::Float) c.alignment = Qt::AlignRight | Qt::AlignVCenter;
        c.displayText = TFormatoNumerico::TextoDaColuna(c.fieldName);
        grade_->addColumn(c);
    }
    configurarColunas();
    grade_->setEditing(forma_.edicao);
    // Changed data refits the columns; a new current cell repaints the indicator so the mark
    // moves.
    connect(grade_->gridModel(), &QAbstractItemModel::dataChanged, this, &TfrmDetalhePedido::ajustarColunas);
    connect(grade_->selectionModel(), &QItemSelectionModel::currentChanged, grade_->verticalHeader()->viewport(),
            qOverload<>(&QWidget::update));
    if (textoInteiro_)
        connect(grade_->selectionModel(), &QItemSelectionModel::currentChanged, this,
                &TfrmDetalhePedido::mostrarTextoInteiro);
    ajustarColunas();
    // Puts the focus on the first record and the first column.
    dados_.first();
    grade_->setFocusedColumn(0);
    grade_->focusRecord(0);
}

void TfrmDetalhePedido::dizerSemRegistros(const QString& pTexto) {
    semRegistros_->setText(pTexto);
    // Shown only when the form has a no-records message and the text is not empty.
    semRegistros_->setVisible(forma_.semRegistros && !pTexto.isEmpty());
}

void TfrmDetalhePedido::mostrarTextoInteiro(const QModelIndex& pAtual) {
    // The view row maps to a record through the model; without a valid index or the field the box
    // is cleared.
    const int registro = pAtual.isValid() ? grade_->gridModel()->recordAt(pAtual.row()) : -1;
    const int campo = dados_.indexOf(QString::fromLatin1(forma_.campoInteiro));
    if (registro < 0 || campo < 0) {
        textoInteiro_->clear();
        return;
    }
    QString texto = TFuncao::TextoDoValor(dados_.value(registro, campo));
    // CR LF and lone CR both become LF, so "a\r\nb\rc" becomes "a\nb\nc".
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    textoInteiro_->setPlainText(texto);
}

void TfrmDetalhePedido::ajustarColunas() {
    // Columns fit their contents, then any wider than 500 pixels is cut back to 500.
    grade_->resizeColumnsToContents();
    for (int i = 0; i < grade_->model()->columnCount(); ++i)
        if (grade_->columnWidth(i) > kLarguraMaximaColuna) grade_->setColumnWidth(i, kLarguraMaximaColuna);
    grade_->horizontalHeader()->setFixedHeight(kAlturaCabecalho);
}

// Lists every column, hidden ones too, checked when visible; a toggle updates both the column's
// flag and the view; the menu opens just under the header's left end.
void TfrmDetalhePedido::personalizarColunas() {
    vtq::ui::DataSetTableModel* modelo = grade_->gridModel();
    if (!modelo || modelo->columnCountAll() == 0) return;
    QMenu menu(this);
    for (int i = 0; i < modelo->columnCountAll(); ++i) {
        QAction* a = menu.addAction(modelo->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString());
        a->setCheckable(true);
        a->setChecked(!grade_->isColumnHidden(i));
        connect(a, &QAction::toggled, this, [this, i](bool pVisivel) {
            grade_->column(i).visible = pVisivel;
            grade_->setColumnHidden(i, !pVisivel);
        });
    }
    menu.exec(grade_->mapToGlobal(QPoint(0, grade_->horizontalHeader()->height())));
}

bool TfrmDetalhePedido::eventFilter(QObject* pObjeto, QEvent* pEvento) {
    // Wallpaper resizes and shows move the scroll area and still go on to the wallpaper.
    if (pObjeto == WallpaperIntegrador1) {
        if (pEvento->type() == QEvent::Resize || pEvento->type() == QEvent::Show)
            rolagem_->setGeometry(WallpaperIntegrador1->RetanguloAreaCliente());
        return false;
    }
    if (pObjeto == grade_) {
        // When the grid takes focus the toolkit's grid menu is pointed at it.
        if (pEvento->type() == QEvent::FocusIn && dmInterfaces) dmInterfaces->cxGridMenu.setGrid(grade_);
        if (pEvento->type() == QEvent::KeyPress) {
            const auto* tecla = static_cast<QKeyEvent*>(pEvento);
            // Ctrl+C with a focused column copies that one cell and consumes the key.
            if (tecla->key() == Qt::Key_C && (tecla->modifiers() & Qt::ControlModifier) && grade_->focusedColumn() >= 0) {
                copiarCelula();
                return true;
            }
        }
    }
    return QDialog::eventFilter(pObjeto, pEvento);
}

void TfrmDetalhePedido::copiarCelula() {
    const int coluna = grade_->focusedColumn();
    // Nothing is copied with the local copy closed, no current record or a column field not found.
    if (!dados_.isOpen() || dados_.recNo() < 0) return;
    const int campo = dados_.indexOf(grade_->column(coluna).fieldName);
    if (campo < 0) return;
    QGuiApplication::clipboard()->setText(TFuncao::TextoDoValor(dados_.value(dados_.recNo(), campo)));
}

void TfrmDetalhePedido::Exportar() {
    // Both the query and the local copy must be open and hold rows.
    if (!dmDados || !consulta().isOpen() || consulta().isEmpty() || !dados_.isOpen() || dados_.isEmpty()) {
        linguas().Informar(QString::fromUtf8(kSemRegistros));
        return;
    }
    // Proposed path: the start folder plus a name made from the window title.
    const QString proposta = QDir(pastaInicial()).filePath(NomeArquivoProposto(WallpaperIntegrador1->Titulo()));
    const QString escolhido = escolherArquivo(this, proposta);
    if (escolhido.isEmpty()) return;
    const QString arquivo = ComExtensaoXlsx(escolhido);
    // The dialog confirmed the name it showed; a name we extended is confirmed here.
    if (arquivo != escolhido && QFileInfo::exists(arquivo) &&
        !linguas().Questionar(QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?")
                                  .arg(QDir::toNativeSeparators(arquivo))))
        return;

    // What the grid shows: its visible columns in their order, the records its model lets through.
    vtq::ui::DataSetTableModel* modelo = grade_->gridModel();
    QHeaderView* cabecalho = grade_->horizontalHeader();
    std::vector<int> campos;
    QStringList titulos;
    vtq::ui::OpcoesPlanilha opcoes;
    // Walks the header in on-screen order; a money column is recorded by its place in the output,
    // so with visible columns A and then money column B the list gets 1.
    for (int v = 0; v < cabecalho->count(); ++v) {
        const int i = cabecalho->logicalIndex(v);
        if (grade_->isColumnHidden(i)) continue;
        if (TFormatoNumerico::Dinheiro(grade_->column(i).fieldName)) opcoes.colunasDinheiro << titulos.size();
        titulos << modelo->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        campos.push_back(dados_.indexOf(grade_->column(i).fieldName));
    }
    opcoes.nomeFolha = QStringLiteral("Planilha1");
    opcoes.formatoInteiro = true;
    opcoes.meiaNoiteComoData = true;
    // Output row goes through the model to a record; output column goes through campos to a field
    // index.
    auto valor = [&](int linha, int coluna) { return dados_.value(modelo->recordAt(linha), campos[size_t(coluna)]); };
    // A write failure is shown and the offer to open the file skipped.
    try {
        vtq::ui::GravarPlanilhaXlsx(
            arquivo, titulos, modelo->rowCount(), valor,
            [&](int linha, int coluna) { return TFuncao::TextoDoValor(valor(linha, coluna)); }, opcoes);
    } catch (const std::exception& e) {
        linguas().Erro(QString::fromUtf8(e.what()));
        return;
    }
    if (linguas().Questionar(QStringLiteral("Deseja abrir o arquivo gerado?"))) abrirArquivo(arquivo);
}

// Closing counts as rejection and goes through done, so the data is released.
void TfrmDetalhePedido::Fechar() { done(QDialog::Rejected); }

void TfrmDetalhePedido::desligar() {
    // The grid lets go of the dataset first, then the query (when the data module exists) and the
    // local copy are closed.
    grade_->setDataSet(nullptr);
    if (dmDados) consulta().close();
    dados_.close();
}

// Every close that passes through done releases the data before the dialog ends.
void TfrmDetalhePedido::done(int r) {
    desligar();
    QDialog::done(r);
}
