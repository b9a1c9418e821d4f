/*
 * Grid services used by the screens: printing and previewing a QTableView page by page, writing a
 * grid's column list as a CSV in the spool folder, restoring column order, walking, marking and
 * zeroing dataset records, and switching widgets and grid columns between editable and read-only
 * looks. The print dialog, preview, page-setup dialog, file opening and clock are std::function
 * members given defaults in the constructor, so each can be replaced. Traduzir is not set there.
 * The three print actions run on whatever grid the menu callback returns at trigger time.
 * PaginaImpressao is shared state: printing and preview refill its header first, and the layout
 * dialog stores the chosen page layout in it for later prints.
 */
#include "ui/uServicosGrade.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTableView>
#include <QUrl>

#include <cmath>
#include <stdexcept>

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/uhelDataSet.h"
#include "platform/erp/MessageService.h"
#include "platform/erp/Spool.h"
#include "sync/workers/uRelogioSync.h"
#include "ui/kit/DataSetBandedGrid.h"
#include "ui/kit/DataSetGrid.h"
#include "ui/kit/TPesquisarEditButton.h"

using vtq::dataset::ClientDataSet;
using vtq::dataset::FieldKind;
using vtq::dataset::FieldType;
using vtq::ui::DataSetBandedGridView;
using vtq::ui::DataSetGridView;
using vtq::ui::GridColumn;

// The default page is Letter, landscape, with 12.7 mm margins on every side and an 8-point Tahoma
// header font.
TPaginaImpressao::TPaginaImpressao()
    : Layout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(12.7, 12.7, 12.7, 12.7),
             QPageLayout::Millimeter),
      FonteCabecalho(QStringLiteral("Tahoma"), 8) {}

namespace {

// Every action gets the same text as tooltip and status tip, and the class's category in its
// "Category" property.
QAction* acao(QObject* dono, const char* nome, const QString& texto, const QString& dica) {
    auto* a = new QAction(texto, dono);
    a->setObjectName(QLatin1String(nome));
    a->setToolTip(dica);
    a->setStatusTip(dica);
    a->setProperty("Category", QLatin1String(TServicosGrade::CategoriaAcoes));
    return a;
}

// ---- printing -------------------------------------------------------------------------------------

// A page's geometry in printer pixels: the paper, the page header band and the table's area.
struct Folha {
    QRectF papel, cabecalho, corpo;
};

// px turns millimetres into printer pixels, so 12.7 mm at 1200 dpi is 600 px. The body is the
// paper less the margins. The header band runs from Cabecalho/1000 mm down to the body's top, and
// its height is held at 0 when that point lies below the body's top. With Cabecalho 20, the top is
// 0.02 mm, under 1 px at 1200 dpi, so the band fills almost the whole top margin.
Folha folhaDe(const QPrinter& printer, const TPaginaImpressao& pagina) {
    const double res = printer.resolution();
    auto px = [res](double mm) { return mm * res / 25.4; };
    const QPageLayout layout = printer.pageLayout();
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    const QRectF papel(QPointF(0, 0), layout.fullRectPixels(int(res)).size());
    Folha f;
    f.papel = papel;
    f.corpo = papel.adjusted(px(m.left()), px(m.top()), -px(m.right()), -px(m.bottom()));
    const double topo = px(pagina.Cabecalho / 1000.0);
    f.cabecalho = QRectF(f.corpo.left(), topo, f.corpo.width(), std::max(0.0, f.corpo.top() - topo));
    return f;
}

// The columns the grid shows, in the order it shows them.
QList<int> colunasVisiveis(const QTableView& grade) {
    // Sections are walked in visual order and mapped back to model columns. Hidden ones are
    // skipped, so the printout follows what the user has rearranged on screen.
    QList<int> colunas;
    const QHeaderView* h = grade.horizontalHeader();
    const int n = grade.model() ? grade.model()->columnCount() : 0;
    for (int v = 0; v < n; ++v) {
        const int c = h->logicalIndex(v);
        if (c >= 0 && !grade.isColumnHidden(c)) colunas << c;
    }
    return colunas;
}

// The box side is 60% of the cell's height or 80% of its width, whichever is smaller, and the box
// is centred. Only Qt::Checked draws the X, so a partly checked cell prints an empty box.
void desenharMarca(QPainter& p, const QRectF& celula, bool marcada) {
    const double lado = std::min(celula.height() * 0.6, celula.width() * 0.8);
    const QRectF caixa(celula.center() - QPointF(lado / 2, lado / 2), QSizeF(lado, lado));
    p.drawRect(caixa);
    if (!marcada) return;
    p.drawLine(caixa.topLeft(), caixa.bottomRight());
    p.drawLine(caixa.topRight(), caixa.bottomLeft());
}

}   // namespace

// Paints the whole model onto the printer, starting a new page whenever the rows of one page are
// used up. Every page repeats the header band and the column titles. It throws when the painter
// cannot begin on the printer.
void TServicosGrade::DesenharGrade(QPrinter& printer, QTableView& pGrid, const TPaginaImpressao& pPagina) {
    QPainter p;
    if (!p.begin(&printer)) throw std::runtime_error("Não foi possível iniciar a impressão do grid.");
    // Everything below is placed from the paper's corner.
    if (!printer.fullPage()) p.translate(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft());
    const Folha folha = folhaDe(printer, pPagina);

    const QAbstractItemModel* modelo = pGrid.model();
    const QList<int> colunas = colunasVisiveis(pGrid);
    // Screen widths on paper at the screen's resolution, narrowed to the page when wider.
    const double escalaTela = printer.resolution() / double(pGrid.logicalDpiX() > 0 ? pGrid.logicalDpiX() : 96);
    QList<double> larguras;
    double total = 0;
    for (int c : colunas) {
        larguras << pGrid.columnWidth(c) * escalaTela;
        total += larguras.last();
    }
    // Columns are narrowed only when too wide, never widened. For example, widths of 300 and 500
    // on a 96 dpi screen printed at 1200 dpi become 3750 and 6250, which total 10000. A 9000-px
    // body scales each by 0.9.
    if (total > folha.corpo.width())
        for (double& l : larguras) l *= folha.corpo.width() / total;

    // Building the font against the printer scales its point size to the printer's resolution.
    const QFont fonteGrade(pGrid.font(), &printer);
    p.setFont(fonteGrade);
    // A row is 1.5 times the font's line height, rounded up. Text keeps half an average character
    // of space from each cell side.
    const double alturaLinha = std::ceil(p.fontMetrics().height() * 1.5);
    const double folga = p.fontMetrics().averageCharWidth() / 2.0;
    const int linhas = modelo ? modelo->rowCount() : 0;
    // The first row on a page holds the titles. For a 9000-px body with 150-px rows,
    // (9000-150)/150 gives 59 records per page. At least one record is printed even when the body
    // is shorter than two rows.
    const int porPagina = std::max(1, int((folha.corpo.height() - alturaLinha) / alturaLinha));
    const QPen caneta(Qt::black, std::max(1.0, printer.resolution() / 300.0));

    // Both titles share the header band, one aligned left and one right. The grid font is restored
    // afterwards because the cells draw with it.
    auto cabecalhoDaPagina = [&] {
        p.setFont(QFont(pPagina.FonteCabecalho, &printer));
        p.setPen(Qt::black);
        const int vertical = Qt::AlignVCenter | Qt::TextSingleLine;
        p.drawText(folha.cabecalho, Qt::AlignLeft | vertical, pPagina.TituloEsquerdo);
        p.drawText(folha.cabecalho, Qt::AlignRight | vertical, pPagina.TituloDireito);
        p.setFont(fonteGrade);
    };
    // Text stays on one line and is cut with an ellipsis to fit the cell less its padding.
    auto texto = [&](const QRectF& celula, const QString& s, Qt::Alignment alinhamento) {
        const QRectF area = celula.adjusted(folga, 0, -folga, 0);
        p.drawText(area, int(alinhamento) | Qt::TextSingleLine,
                   p.fontMetrics().elidedText(s, Qt::ElideRight, int(area.width())));
    };
    // The titles are shaded grey only when SombreamentoCinza is set. The pen is set again after
    // fillRect so the border is drawn black.
    auto titulosDasColunas = [&](double y) {
        double x = folha.corpo.left();
        for (int i = 0; i < colunas.size(); ++i) {
            const QRectF celula(x, y, larguras[i], alturaLinha);
            if (pPagina.SombreamentoCinza) p.fillRect(celula, QColor(210, 210, 210));
            p.setPen(caneta);
            p.drawRect(celula);
            texto(celula, modelo->headerData(colunas[i], Qt::Horizontal, Qt::DisplayRole).toString(),
                  Qt::AlignLeft | Qt::AlignVCenter);
            x += larguras[i];
        }
    };

    int linha = 0;
    // The do-while prints at least one page, so an empty grid still shows the header. Without a
    // model or visible columns only the header band is drawn. linha only grows, by up to porPagina
    // per page, so newPage is called only between pages.
    do {
        if (linha > 0) printer.newPage();
        cabecalhoDaPagina();
        if (!modelo || colunas.isEmpty()) break;
        double y = folha.corpo.top();
        titulosDasColunas(y);
        y += alturaLinha;
        for (int k = 0; k < porPagina && linha < linhas; ++k, ++linha, y += alturaLinha) {
            double x = folha.corpo.left();
            for (int i = 0; i < colunas.size(); ++i) {
                const QRectF celula(x, y, larguras[i], alturaLinha);
                const QModelIndex idx = modelo->index(linha, colunas[i]);
                // A cell's background is painted only when the model returns a valid colour for
                // it.
                const QVariant fundo = idx.data(Qt::BackgroundRole);
                if (fundo.canConvert<QColor>() && fundo.value<QColor>().isValid())
                    p.fillRect(celula, fundo.value<QColor>());
                p.setPen(caneta);
                p.drawRect(celula);
                const QVariant marca = idx.data(Qt::CheckStateRole);
                // A cell that has a check state prints a box instead of its text. Text with no
                // alignment from the model defaults to the left and to the vertical centre.
                if (marca.isValid()) {
                    desenharMarca(p, celula, marca.toInt() == Qt::Checked);
                } else {
                    const QVariant al = idx.data(Qt::TextAlignmentRole);
                    Qt::Alignment alinhamento = al.isValid() ? Qt::Alignment(al.toInt()) : Qt::Alignment();
                    if (!(alinhamento & Qt::AlignHorizontal_Mask)) alinhamento |= Qt::AlignLeft;
                    if (!(alinhamento & Qt::AlignVertical_Mask)) alinhamento |= Qt::AlignVCenter;
                    texto(celula, idx.data(Qt::DisplayRole).toString(), alinhamento);
                }
                x += larguras[i];
            }
        }
    } while (linha < linhas);
    p.end();
}

// ---- the service ---------------------------------------------------------------------------------

TServicosGrade::TServicosGrade(std::function<QTableView*()> pGradeDoMenu, QObject* parent)
    : QObject(parent), gradeDoMenu_(std::move(pGradeDoMenu)) {
    // Only printing gets a shortcut, Ctrl+T.
    actGridImprimir = acao(this, "actGridImprimir", QStringLiteral("Imprimir grid"), QStringLiteral("Imprimir o grid"));
    actGridImprimir->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    actGridVisualizar = acao(this, "actGridVisualizar", QStringLiteral("Visualizar impressão"),
                             QStringLiteral("Visualizar impressão do grid"));
    actGridLayout = acao(this, "actGridLayout", QStringLiteral("Editar layout impressão"),
                         QStringLiteral("Editar layout impressão do grid"));
    actGridExpandir =
        acao(this, "actGridExpandir", QStringLiteral("Expandir"), QStringLiteral("Expandir o conteúdo do grid"));
    actGridContrair =
        acao(this, "actGridContrair", QStringLiteral("Contrair"), QStringLiteral("Contrair o contéudo do grid"));
    actGridSalvar =
        acao(this, "actGridSalvar", QStringLiteral("Salvar..."), QStringLiteral("Salvar configuração do grid"));
    actGridRestaurar = acao(this, "actGridRestaurar", QStringLiteral("Restaurar..."),
                            QStringLiteral("Restaurar configuração do grid"));
    // Actions without a handler stay disabled.
    for (QAction* a : {actGridExpandir, actGridContrair, actGridSalvar, actGridRestaurar}) a->setEnabled(false);

    // Wraps one of the three print operations into a slot. The slot asks gradeDoMenu_ for the grid
    // when it is triggered and passes an empty title. A missing callback or a null grid makes the
    // operation return at once.
    auto naGrade = [this](void (TServicosGrade::*operacao)(QTableView*, const QString&)) {
        return [this, operacao] { (this->*operacao)(gradeDoMenu_ ? gradeDoMenu_() : nullptr, QString()); };
    };
    connect(actGridImprimir, &QAction::triggered, this, naGrade(&TServicosGrade::ImprimirGrid));
    connect(actGridVisualizar, &QAction::triggered, this, naGrade(&TServicosGrade::VisualizarGrid));
    connect(actGridLayout, &QAction::triggered, this, naGrade(&TServicosGrade::EditarImpressaoGrid));

    // The popup menu holds printing and the four disabled actions. Preview and layout editing are
    // left out of it.
    pmnComplementoGrid_ = std::make_unique<QMenu>();
    pmnComplementoGrid_->setObjectName(QStringLiteral("pmnComplementoGrid"));
    pmnComplementoGrid_->addAction(actGridImprimir);
    pmnComplementoGrid_->addSeparator();
    pmnComplementoGrid_->addAction(actGridContrair);
    pmnComplementoGrid_->addAction(actGridExpandir);
    pmnComplementoGrid_->addSeparator();
    pmnComplementoGrid_->addAction(actGridRestaurar);
    pmnComplementoGrid_->addAction(actGridSalvar);

    // The defaults run the standard Qt dialogs modally. A dialog counts as confirmed only when it
    // is accepted.
    DialogoImpressao = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog d(&printer, parent);
        return d.exec() == QDialog::Accepted;
    };
    ExibirPrevia = [](QPrintPreviewDialog& previa) { previa.exec(); };
    DialogoLayout = [](QPrinter& printer, QWidget* parent) {
        QPageSetupDialog d(&printer, parent);
        return d.exec() == QDialog::Accepted;
    };
    AbrirArquivo = [](const QString& arquivo) { QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)); };
    Agora = [] { return QDateTime::currentDateTime(); };
}

TServicosGrade::~TServicosGrade() = default;

// All seven actions, in the order they are created.
QList<QAction*> TServicosGrade::actAcoes() const {
    return {actGridImprimir, actGridVisualizar, actGridLayout,   actGridExpandir,
            actGridContrair, actGridSalvar,     actGridRestaurar};
}

// Changes to the header font persist in PaginaImpressao for every later print. The right-hand
// title is the current moment read through Agora, so a replaced clock sets it.
void TServicosGrade::prepararPagina(const QString& pTitulo) {
    PaginaImpressao.FonteCabecalho.setPointSize(10);
    PaginaImpressao.FonteCabecalho.setBold(true);
    PaginaImpressao.Cabecalho = 20;
    PaginaImpressao.TituloDireito = vtq::sync::textoMomento(Agora());
    PaginaImpressao.TituloEsquerdo = pTitulo;
}

// Full-page mode puts the painter's origin at the paper's corner, and DesenharGrade then skips its
// translation. The layout comes from PaginaImpressao, so a layout saved by EditarImpressaoGrid
// applies here.
void TServicosGrade::configurar(QPrinter& printer) const {
    printer.setPageLayout(PaginaImpressao.Layout);
    printer.setFullPage(true);
}

void TServicosGrade::ImprimirGrid(QTableView* pGrid, const QString& pTitulo) {
    if (!pGrid) return;
    prepararPagina(pTitulo);
    QPrinter printer(QPrinter::HighResolution);
    configurar(printer);
    // If the dialog is cancelled nothing prints, but the header has already been updated.
    if (!DialogoImpressao(printer, pGrid->window())) return;
    DesenharGrade(printer, *pGrid, PaginaImpressao);
}

void TServicosGrade::VisualizarGrid(QTableView* pGrid, const QString& pTitulo) {
    if (!pGrid) return;
    prepararPagina(pTitulo);
    QPrinter printer(QPrinter::HighResolution);
    configurar(printer);
    // The preview calls paintRequested each time it needs pages, and each call redraws the grid
    // with the current PaginaImpressao.
    QPrintPreviewDialog previa(&printer, pGrid->window());
    previa.setWindowTitle(QStringLiteral("Relatório"));
    previa.setWindowState(previa.windowState() | Qt::WindowMaximized);
    connect(&previa, &QPrintPreviewDialog::paintRequested, &previa,
            [this, pGrid](QPrinter* p) { DesenharGrade(*p, *pGrid, PaginaImpressao); });
    ExibirPrevia(previa);
}

void TServicosGrade::EditarImpressaoGrid(QTableView* pGrid, const QString& pTitulo) {
    Q_UNUSED(pTitulo);
    if (!pGrid) return;
    QPrinter printer(QPrinter::HighResolution);
    configurar(printer);
    if (!DialogoLayout(printer, pGrid->window())) return;
    // The layout read back is in the full-page mode set by configurar. It is stored in standard
    // mode, and configurar switches each new printer back to full page.
    QPageLayout escolhido = printer.pageLayout();
    escolhido.setMode(QPageLayout::StandardMode);
    PaginaImpressao.Layout = escolhido;
}

// ---- documentation -------------------------------------------------------------------------------

QString TServicosGrade::t(const QString& texto) const {
    // Without a Traduzir hook, text is returned unchanged.
    return Traduzir ? Traduzir(texto) : texto;
}

// The dynamic_cast lets a banded view passed through the plain overload still list its bands.
QString TServicosGrade::GridDocumentar(QWidget* pForm, DataSetGridView* pTableView) {
    if (!pTableView) return {};
    return documentar(pForm, *pTableView, dynamic_cast<DataSetBandedGridView*>(pTableView));
}

QString TServicosGrade::GridDocumentar(QWidget* pForm, DataSetBandedGridView* pTableView) {
    if (!pTableView) return {};
    return documentar(pForm, *pTableView, pTableView);
}

// Writes one semicolon-separated CSV describing the grid: name/value lines for routine, date,
// form, tab, grid and title, a blank line, a row of column headings, and then one row per model
// column in the header's visual order.
QString TServicosGrade::documentar(QWidget* pForm, DataSetGridView& view, const DataSetBandedGridView* banded) {
    const QChar sep = QLatin1Char(';');
    auto par = [&](const char* rotulo, const QString& valor) { return t(QString::fromUtf8(rotulo)) + sep + valor; };
    QStringList l;
    l << par("Rotina", QApplication::applicationDisplayName());
    l << par("Data", Agora().date().toString(QStringLiteral("dd/MM/yyyy")));
    l << QString();
    l << par("Formulário", pForm ? pForm->windowTitle() : QString());
    l << par("Aba", QString());
    l << par("Nome/Grid", view.objectName());
    l << par("Título", banded ? banded->levelCaption : QString());
    l << QString();

    const QStringList rotulos{t(QStringLiteral("Coluna")), t(QStringLiteral("Display")),
                              t(QStringLiteral("Banco de dados")), t(QString::fromUtf8("Comentário"))};
    // With bands, the headings start with one column per band level and then an empty column. At
    // depth 3 this gives "Banda;Sub-Banda;Sub-Banda;;Coluna". A row whose band path is A/B gives
    // "A;B;" plus one padding sep plus the closing sep, "A;B;;;", so the fields line up under
    // Coluna.
    const int profundidade = banded ? banded->bandDepth() : 0;
    if (banded) {
        QString bandas = QStringLiteral("Banda;");
        for (int i = 1; i < profundidade; ++i) bandas += QStringLiteral("Sub-Banda;");
        l << t(bandas) + sep + rotulos.join(sep);
    } else {
        l << rotulos.join(sep);
    }

    ClientDataSet* ds = view.dataSet();
    const QHeaderView* h = view.horizontalHeader();
    const int n = view.gridModel() ? view.gridModel()->columnCountAll() : 0;
    // Every column of our grids is offered in the header's column list, so hidden ones are listed too.
    for (int v = 0; v < n; ++v) {
        const int c = h->logicalIndex(v);
        if (c < 0) continue;
        const GridColumn& col = view.column(c);
        const int campo = ds ? ds->indexOf(col.fieldName) : -1;
        // A column with no matching field, or a grid with no dataset, counts as database-backed
        // ("Sim"). Only fields of a kind other than Data get "Não". The answer is translated only
        // in the banded form.
        const bool deDados = campo < 0 || ds->field(campo).fieldKind() == FieldKind::Data;
        QString sim = deDados ? QStringLiteral("Sim") : QString::fromUtf8("Não");
        QString caminho;
        if (banded) {
            sim = t(sim);
            const QStringList bandas = banded->bandPath(c);
            for (const QString& b : bandas) caminho += b + sep;
            caminho += QString(std::max(0, profundidade - int(bandas.size())), sep);
            caminho += sep;
        }
        l << caminho + QStringList{col.fieldName, col.caption, sim, QString()}.join(sep);
    }

    // The file is named after the grid's object name in the spool folder. Each run overwrites it,
    // and grids with the same name share one file.
    const QString arquivo = vtq::erp::spoolDirectory() + view.objectName() + QStringLiteral(".csv");
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()).toStdString());
    // The operator's spreadsheet reads the file in the system's code page, lines ending in CR LF.
    QStringEncoder latin1(QStringConverter::Latin1);
    // The last line also ends in CR LF.
    const QByteArray conteudo = latin1.encode(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    // Both a short write and a failed flush raise the same error as a failed open.
    if (f.write(conteudo) != conteudo.size() || !f.flush())
        throw std::runtime_error(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(arquivo, f.errorString()).toStdString());
    f.close();

    // For banded grids the user is only told the file was made. For plain grids the user is asked,
    // and the file is opened through AbrirArquivo only on yes.
    if (banded) {
        vtq::erp::messages().informar(QStringLiteral("Documentação gerada com sucesso!"));
    } else if (vtq::erp::messages().perguntar(
                   QStringLiteral("Documentação gerada com sucesso!\r\rDeseja abrir arquivo gerado?"))) {
        AbrirArquivo(arquivo);
    }
    return arquivo;
}

// ---- layouts -------------------------------------------------------------------------------------

void TServicosGrade::GridRestaurar(const std::vector<DataSetGridView*>& pTableView, bool pPerguntar,
                                   const ApagarLayoutSalvo& pApagar) {
    // Declining the question returns before anything is touched. For each view, the saved layout
    // is deleted through pApagar, even when the view has no model. Then each logical column is
    // moved back to the visual position equal to its index. For visual order [2,0,1], column 0
    // moves from 1 to 0, giving [0,2,1], then column 1 moves from 2 to 1. The closing message
    // always shows, even for an empty list or null views.
    if (pPerguntar &&
        !vtq::erp::messages().perguntar(QString::fromUtf8("Deseja restaurar as configurações originais do grid?")))
        return;
    for (DataSetGridView* view : pTableView) {
        if (!view) continue;
        if (pApagar) pApagar(view->objectName());
        if (!view->gridModel()) continue;
        QHeaderView* h = view->horizontalHeader();
        for (int c = 0; c < view->gridModel()->columnCountAll(); ++c) h->moveSection(h->visualIndex(c), c);
        view->applyColumnSettings();
    }
    vtq::erp::messages().informar(
        QString::fromUtf8("Restauração concluída, para visualizar deve ser reiniciada a aplicação!"));
}

// A single view, which may be null, goes through the list form, so the question and the message
// are the same.
void TServicosGrade::GridRestaurar(DataSetGridView* pTableView, bool pPerguntar, const ApagarLayoutSalvo& pApagar) {
    GridRestaurar(std::vector<DataSetGridView*>{pTableView}, pPerguntar, pApagar);
}

// ---- records -------------------------------------------------------------------------------------

void TServicosGrade::AtualizarGrids(const QList<QObject*>& pTableView, bool pUsaTag) {
    // Objects that are not DataSetGridView are skipped without notice.
    for (QObject* o : pTableView)
        if (auto* view = dynamic_cast<DataSetGridView*>(o)) AtualizarGridsEx(view, pUsaTag);
}

// Walks every record from first to eof with controls disabled, then returns to the saved bookmark.
// When pUsaTag is set, tag is 1 for the whole walk. devolver runs on both the normal exit and the
// exception exit, so controls are always enabled again and the tag is always cleared before an
// error goes on. A closed or missing dataset is left alone.
void TServicosGrade::AtualizarGridsEx(DataSetGridView* pTableView, bool pUsaTag) {
    ClientDataSet* ds = pTableView ? pTableView->dataSet() : nullptr;
    if (!ds || !ds->isOpen()) return;
    if (pUsaTag) ds->tag = 1;
    vtq::dataset::Bookmark marca = ds->bookmark();
    ds->disableControls();
    auto devolver = [&] {
        if (ds->bookmarkValid(marca)) ds->gotoBookmark(marca);
        ds->freeBookmark(marca);
        ds->enableControls();
        if (pUsaTag) ds->tag = 0;
    };
    try {
        ds->first();
        while (!ds->eof()) ds->next();
    } catch (...) {
        devolver();
        throw;
    }
    devolver();
}

// Dots are removed and spaces and hyphens become underscores. Grid "grdItens" and field "Vl.
// Unit-Liq" give "grdItensColVl_Unit_Liq".
QString TServicosGrade::NomeColunaDinamica(const QString& pGrade, const QString& pCampo) {
    QString campo = pCampo;
    campo.remove(QLatin1Char('.'))
        .replace(QLatin1Char(' '), QLatin1Char('_'))
        .replace(QLatin1Char('-'), QLatin1Char('_'));
    return pGrade + QStringLiteral("Col") + campo;
}

// A grid that already has columns only has its widths refitted, and no columns are added.
// Otherwise one column per field of DataSource is added, named by NomeColunaDinamica and captioned
// with the field name. DataSource is bound only when the view has no model yet. With no DataSource
// and no columns the view is left as it is.
void TServicosGrade::CriarColunasDinamicas(DataSetGridView& cxGrid1DBTableView, ClientDataSet* DataSource) {
    DataSetGridView& view = cxGrid1DBTableView;
    if (view.gridModel() && view.gridModel()->columnCountAll() > 0) {
        view.resizeColumnsToContents();
        return;
    }
    if (!DataSource) return;
    if (!view.gridModel()) view.setDataSet(DataSource);
    const int primeira = view.gridModel()->columnCountAll();
    for (const QString& campo : DataSource->fieldNames()) {
        GridColumn c;
        c.name = NomeColunaDinamica(view.objectName(), campo);
        c.fieldName = campo;
        c.caption = campo;
        view.addColumn(c);
    }
    view.resizeColumnsToContents();
    // The fitted widths are the ones these columns were built with.
    for (int i = primeira; i < view.gridModel()->columnCountAll(); ++i) view.column(i).width = view.columnWidth(i);
}

// Sets SELECIONADO on each record from the cursor's position after SalvarPosicao to eof. The first
// option present decides the rule. pEspecifica sets 1 where pCampoVerifica equals it and 0
// elsewhere. bAlterados changes only records whose PREVENDA is "S", though every record is still
// edited and posted. bInverter turns 1 into 0 and null or any other value into 1. Otherwise every
// record gets bMarcar. An empty dataset is left untouched.
void TServicosGrade::MarcacaoRegistros(ClientDataSet& pDataSet, bool bMarcar, bool bInverter, bool bAlterados,
                                       const QString& pCampoVerifica, const QString& pEspecifica) {
    if (pDataSet.isEmpty()) return;
    auto hel = vtq::dataset::helDataSet(pDataSet);
    vtq::dataset::Bookmark marca;
    hel.SalvarPosicao(marca, true);
    try {
        while (!pDataSet.eof()) {
            pDataSet.edit();
            auto selecionado = pDataSet.fieldByName(QStringLiteral("SELECIONADO"));
            if (!pEspecifica.isEmpty()) {
                selecionado.setValue(pDataSet.fieldByName(pCampoVerifica).asString() == pEspecifica ? 1 : 0);
            } else if (bAlterados) {
                if (pDataSet.fieldByName(QStringLiteral("PREVENDA")).asString() == QLatin1String("S"))
                    selecionado.setValue(bMarcar ? 1 : 0);
            } else if (bInverter) {
                selecionado.setValue(!selecionado.isNull() && selecionado.value().toInt() == 1 ? 0 : 1);
            } else {
                selecionado.setValue(bMarcar ? 1 : 0);
            }
            pDataSet.post();
            pDataSet.next();
        }
    } catch (...) {
        pDataSet.cancel();   // going back to the saved record would post the half-made edit
        hel.RestaurarPosicao(marca, true);
        throw;
    }
    hel.RestaurarPosicao(marca, true);
}

// Sets only the current record's integer, float, currency and BCD fields to 0, and leaves other
// types as they are. It starts no edit and posts nothing.
void TServicosGrade::ZerarCamposNumericos(ClientDataSet& vDataSet) {
    for (int i = 0; i < vDataSet.fieldCount(); ++i) {
        switch (vDataSet.field(i).dataType()) {
            case FieldType::Integer:
            case FieldType::LargeInt:
            case FieldType::Float:
            case FieldType::Currency:
            case FieldType::BCD:
            case FieldType::FMTBCD:
                vDataSet.field(i).setValue(0);
                break;
            default:
                break;
        }
    }
}

// ---- editable or read-only look ------------------------------------------------------------------

QColor TServicosGrade::CorHabilitado() {
    // The editable colours follow the application's active palette, so they track the theme. The
    // read-only colours are fixed.
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}
QColor TServicosGrade::CorTextoHabilitado() {
    return QApplication::palette().color(QPalette::Active, QPalette::Text);
}
QColor TServicosGrade::CorDesabilitado() {
    return QColor(191, 205, 219);
}
QColor TServicosGrade::CorTextoDesabilitado() {
    return QColor(0, 0, 0);
}

namespace {

// Only the widget's own palette changes. Base and Text are set together so the text stays readable
// on either background.
void pintar(QWidget* w, bool habilitar) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, habilitar ? TServicosGrade::CorHabilitado() : TServicosGrade::CorDesabilitado());
    p.setColor(QPalette::Text,
               habilitar ? TServicosGrade::CorTextoHabilitado() : TServicosGrade::CorTextoDesabilitado());
    w->setPalette(p);
}

// Only the tab stop changes: a read-only control can still be clicked into (to copy its text).
void paradaDeTab(QWidget* w, bool habilitar) {
    if (w->focusPolicy() == Qt::NoFocus) return;   // never took the focus: leave it so
    const int politica = w->focusPolicy();
    // StrongFocus is TabFocus plus ClickFocus, so a read-only widget keeps only ClickFocus and
    // enabling it adds TabFocus back.
    w->setFocusPolicy(Qt::FocusPolicy(habilitar ? politica | Qt::TabFocus : politica & ~Qt::TabFocus));
}

// Only properties declared in the meta-object are found. Dynamic properties set at run time do not
// count.
bool temPropriedade(const QObject* o, const char* nome) {
    return o->metaObject()->indexOfProperty(nome) >= 0;
}

}   // namespace

// A search field is handled through its parts: the code edit turns read-only, takes the colours
// and loses its tab stop, and the search button is disabled. Any other widget gets readOnly when
// it declares that property. Check and radio buttons go transparent to the mouse, other buttons
// are disabled, and every widget then gets its tab stop and colours.
void TServicosGrade::EstadoComponente(QWidget* pComponente, bool pHabilitar) {
    if (!pComponente) return;
    QWidget* w = pComponente;
    if (auto* pesquisa = qobject_cast<vtq::ui::TPesquisarEditButton*>(w)) {
        pesquisa->edtCodigo()->setReadOnly(!pHabilitar);
        pintar(pesquisa->edtCodigo(), pHabilitar);
        paradaDeTab(pesquisa->edtCodigo(), pHabilitar);
        pesquisa->btnPesquisar()->setEnabled(pHabilitar);
        return;
    }
    if (temPropriedade(w, "readOnly")) w->setProperty("readOnly", !pHabilitar);
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        // Qt's check boxes have no read-only state: read-only ones ignore the mouse and the keys.
        w->setAttribute(Qt::WA_TransparentForMouseEvents, !pHabilitar);
    } else if (qobject_cast<QAbstractButton*>(w)) {
        w->setEnabled(pHabilitar);
    }
    paradaDeTab(w, pHabilitar);
    pintar(w, pHabilitar);
    if (qobject_cast<QComboBox*>(w)) w->setEnabled(pHabilitar);   // a combo box has no read-only state
}

// A grid column gets its read-only flag and the colours of cxsEditavel or cxsDesabilitado. A
// repository item named with "rep" or "red", in any case, is swapped for its twin when
// ItemRepositorioExiste finds it. Disabling "RepValor" gives "redValor", since the new prefix is
// always lower case. Without the hook, or with no twin, the item stays.
void TServicosGrade::EstadoComponente(GridColumn& pComponente, bool pHabilitar) {
    pComponente.readOnly = !pHabilitar;
    const EstiloConteudo& estilo = pHabilitar ? cxsEditavel : cxsDesabilitado;
    pComponente.background = estilo.Fundo;
    pComponente.textColor = estilo.Texto;
    const QString item = pComponente.repositoryItem;
    if (item.size() < 3 || !ItemRepositorioExiste) return;
    const QString prefixo = item.left(3).toLower();
    if (prefixo != QLatin1String("rep") && prefixo != QLatin1String("red")) return;
    const QString gemeo = (pHabilitar ? QStringLiteral("rep") : QStringLiteral("red")) + item.mid(3);
    if (ItemRepositorioExiste(gemeo)) pComponente.repositoryItem = gemeo;
}

// Every descendant widget whose readOnly property is already true gets the full read-only look.
// Other widgets are left exactly as they are.
void TServicosGrade::EstadoFormulario(QWidget* pForm) {
    if (!pForm) return;
    for (QWidget* w : pForm->findChildren<QWidget*>())
        if (temPropriedade(w, "readOnly") && w->property("readOnly").toBool()) EstadoComponente(w, false);
}
