// The grid services: printing to PDF on the grid page, the preview and the page set-up, the column
// documentation files, layout reset, record walks and marking, zeroing, and the read-only look.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/dataset/ClientDataSet.h"
#include "platform/erp/MessageService.h"
#include "sync/workers/uRelogioSync.h"
#include "ui/kit/DataSetBandedGrid.h"
#include "ui/kit/DataSetGrid.h"
#include "ui/kit/TPesquisarEditButton.h"
#include "ui/uServicosGrade.h"

using namespace vtq::dataset;
using namespace vtq::ui;
using Kind = vtq::erp::MessageService::Kind;

// Gives googletest a readable form of QString values, so a failed EXPECT_EQ on two strings prints
// the quoted UTF-8 text of each side.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

// Builds a column from only a field name, a caption and a width; every other GridColumn member
// keeps its default. The width is 80 unless given, which is why the hidden branch column and the
// calculated one below end up 80 wide.
GridColumn coluna(const char* campo, const char* titulo, int largura = 80) {
    GridColumn c;
    c.fieldName = QString::fromUtf8(campo);
    c.caption = QString::fromUtf8(titulo);
    c.width = largura;
    return c;
}

// Messages are recorded; files and dialogs never reach the desktop.
class ServicosGradeTest : public ::testing::Test {
protected:
    // Runs before each fixture test and points every outside effect at something the test can
    // inspect: the spool directory, the recorded messages, a fixed clock, a list of opened files
    // and dialog hooks that fail by default.
    void SetUp() override {
        // If the temporary directory could not be created, the test stops here, before anything
        // tries to write into an empty path.
        ASSERT_TRUE(spool.isValid());
        // The documentation tests expect the generated files under this directory, so each test
        // gets its own fresh spool.
        qputenv("VTQ_SPOOL_DIR", spool.path().toUtf8());
        // Messages go to the recorder, which answers questions with mensagens.answer; TearDown
        // removes it again.
        vtq::erp::setMessageService(&mensagens);
        // The fixed clock makes the right-hand print title and the documentation's date line
        // predictable.
        servicos.Agora = [] { return QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)); };
        // Files that would be opened are only listed, so tests can check whether a Yes answer
        // opened the generated file.
        servicos.AbrirArquivo = [this](const QString& f) { abertos << f; };
        // Reaching any dialog without a test hook fails the test; the hook also returns false,
        // which the service treats as a cancel.
        servicos.DialogoImpressao = [](QPrinter&, QWidget*) -> bool {
            ADD_FAILURE() << "print dialog";
            return false;
        };
        servicos.DialogoLayout = [](QPrinter&, QWidget*) -> bool {
            ADD_FAILURE() << "page set-up";
            return false;
        };
        servicos.ExibirPrevia = [](QPrintPreviewDialog&) { ADD_FAILURE() << "preview"; };
    }
    // Clears the global message-service pointer before the fixture's members, mensagens among
    // them, are destroyed, so no later code can reach a dead recorder.
    void TearDown() override {
        vtq::erp::setMessageService(nullptr);
        qunsetenv("VTQ_SPOOL_DIR");
    }

    // The grid the menu actions act on; it is null until a test sets it.
    QTableView* gradeDoMenu = nullptr;
    // Declared after gradeDoMenu so that member already exists; the lambda reads it on each call,
    // so tests can set the grid after construction.
    TServicosGrade servicos{[this] { return gradeDoMenu; }};
    vtq::erp::RecordingMessageService mensagens;
    QTemporaryDir spool;
    QStringList abertos;
};

// Orders of a day: number, customer, total and an invoiced flag; the grid hides the branch.
struct Pedidos {
    // The dataset is named so that it can be told apart from the other datasets in these tests.
    ClientDataSet ds{"cdsPedidos"};
    DataSetGridView grade;
    // Builds linhas records. Record i gets NUMPED 7001+i, one of four customers in turn, TOTAL
    // 150.25*(i+1), FATURADO true on even i, and the same branch code. For example, i=2 gives
    // 7003, "Farmácia Vida", 450.75 and true.
    explicit Pedidos(int linhas = 4) {
        ds.fieldDefs = {{"NUMPED", FieldType::Integer},
                        {"CLIENTE", FieldType::String},
                        {"TOTAL", FieldType::Float},
                        {"FATURADO", FieldType::Boolean},
                        {"CODFILIAL", FieldType::String}};
        // The field definitions must be set before createDataSet, which builds the table that
        // appendRecord then fills.
        ds.createDataSet();
        const char* clientes[] = {"Mercado Aurora", "Padaria Sol", "Farmácia Vida", "Loja Centro"};
        for (int i = 0; i < linhas; ++i)
            ds.appendRecord({7001 + i, QString::fromUtf8(clientes[i % 4]), 150.25 * (i + 1), i % 2 == 0, "FILIAL99"});
        // Leaves the cursor on the first record, recNo 0. The record-walk test then moves it on
        // from here.
        ds.first();
        grade.setObjectName("grdPedidos");
        grade.setDataSet(&ds);
        grade.addColumn(coluna("NUMPED", "Pedido", 70));
        grade.addColumn(coluna("CLIENTE", "Cliente", 200));
        grade.addColumn(coluna("TOTAL", "Total", 90));
        GridColumn faturado = coluna("FATURADO", "Faturado", 70);
        faturado.editor = GridColumn::Editor::Check;
        grade.addColumn(faturado);
        // The branch column is hidden: the documentation still lists it, printing leaves it out,
        // and the layout tests show it.
        GridColumn filial = coluna("CODFILIAL", "Filial");
        filial.visible = false;
        grade.addColumn(filial);
        // Gives the grid a fixed size so printing and the preview do not depend on the platform's
        // default widget size.
        grade.resize(640, 300);
    }
};

// Runs an external tool and waits up to 60 seconds. A failed start, a timeout or a nonzero exit
// all return an empty string, so the callers' contains() checks fail with the output shown instead
// of hanging.
QString executar(const QString& programa, const QStringList& args) {
    QProcess p;
    p.start(programa, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Reads a generated file as Latin-1, so an accented character matches only if it was written as
// one byte. The file must end with CR LF. A missing file or a missing final CR LF comes back as
// one marker line, so EXPECT_EQ shows the cause. For example, "a\r\nb\r\n" gives {"a","b"}.
QStringList linhasDoArquivo(const QString& caminho) {
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) return {"<sem arquivo>"};
    const QByteArray bytes = f.readAll();
    QStringDecoder latin1(QStringConverter::Latin1);
    QString texto = latin1.decode(bytes);
    if (!texto.endsWith("\r\n")) return {"<sem CR LF no fim>"};
    texto.chop(2);
    return texto.split("\r\n");
}

// The lines a documentation file opens with (the date is the fixture's clock).
QStringList abertura(const QString& rotina, const char* formulario, const char* grade, const char* titulo) {
    // Eight lines: the routine, the date, a blank line, the form, an empty tab line, the grid
    // name, the title and another blank line. The column heading row therefore sits at index 8 of
    // the file.
    return {"Rotina;" + rotina,
            "Data;09/03/2026",
            "",
            QString::fromUtf8("Formulário;") + QString::fromUtf8(formulario),
            "Aba;",
            QString("Nome/Grid;") + grade,
            QString::fromUtf8("Título;") + QString::fromUtf8(titulo),
            ""};
}

// ---- actions and menu -----------------------------------------------------------------------------

TEST_F(ServicosGradeTest, AcoesEMenuComplementar) {
    // One row per action: the member, its object name, its text, its tooltip and whether it starts
    // enabled.
    struct Caso {
        QAction* acao;
        const char* nome;
        const char* texto;
        const char* dica;
        bool ativa;
    };
    // The rows are listed in the order actAcoes() must return them. Only the three print actions
    // start enabled.
    const Caso casos[] = {
        {servicos.actGridImprimir, "actGridImprimir", "Imprimir grid", "Imprimir o grid", true},
        {servicos.actGridVisualizar, "actGridVisualizar", "Visualizar impressão", "Visualizar impressão do grid", true},
        {servicos.actGridLayout, "actGridLayout", "Editar layout impressão", "Editar layout impressão do grid", true},
        {servicos.actGridExpandir, "actGridExpandir", "Expandir", "Expandir o conteúdo do grid", false},
        {servicos.actGridContrair, "actGridContrair", "Contrair", "Contrair o contéudo do grid", false},
        {servicos.actGridSalvar, "actGridSalvar", "Salvar...", "Salvar configuração do grid", false},
        {servicos.actGridRestaurar, "actGridRestaurar", "Restaurar...", "Restaurar configuração do grid", false},
    };
    // Stops the test before the loop indexes actAcoes() past its end.
    ASSERT_EQ(servicos.actAcoes().size(), 7);
    for (size_t i = 0; i < std::size(casos); ++i) {
        const Caso& c = casos[i];
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(servicos.actAcoes()[int(i)], c.acao);
        EXPECT_EQ(c.acao->objectName(), c.nome);
        EXPECT_EQ(c.acao->text(), QString::fromUtf8(c.texto));
        EXPECT_EQ(c.acao->toolTip(), QString::fromUtf8(c.dica));
        EXPECT_EQ(c.acao->isEnabled(), c.ativa);
        EXPECT_EQ(c.acao->property("Category").toString(), "Grids");
        // Only the print action has a shortcut; every other action must have an empty key
        // sequence.
        EXPECT_EQ(c.acao->shortcut(), c.acao == servicos.actGridImprimir ? QKeySequence("Ctrl+T") : QKeySequence());
    }
    QStringList menu;
    // Separators are written as "-" so the whole menu layout compares as one list.
    for (QAction* a : servicos.pmnComplementoGrid()->actions()) menu << (a->isSeparator() ? "-" : a->objectName());
    // The menu holds a different order from actAcoes(): there is no preview and no layout entry,
    // Contrair comes before Expandir, and Restaurar comes before Salvar.
    EXPECT_EQ(menu, QStringList({"actGridImprimir", "-", "actGridContrair", "actGridExpandir", "-", "actGridRestaurar",
                                 "actGridSalvar"}));
}

TEST_F(ServicosGradeTest, AcoesDeImpressaoAgemNaGradeDoMenu) {
    // No grid in the menu: nothing opens.
    servicos.actGridImprimir->trigger();
    servicos.actGridVisualizar->trigger();
    servicos.actGridLayout->trigger();

    Pedidos p;
    gradeDoMenu = &p.grade;
    // A title set in advance, which the print action must overwrite with an empty one.
    servicos.PaginaImpressao.TituloEsquerdo = "antigo";
    QStringList abertas;
    // Each hook records its name and cancels, so nothing is printed or changed.
    servicos.DialogoImpressao = [&](QPrinter&, QWidget*) {
        abertas << "impressao";
        return false;
    };
    servicos.ExibirPrevia = [&](QPrintPreviewDialog&) { abertas << "previa"; };
    servicos.DialogoLayout = [&](QPrinter&, QWidget*) {
        abertas << "layout";
        return false;
    };
    servicos.actGridImprimir->trigger();
    EXPECT_EQ(servicos.PaginaImpressao.TituloEsquerdo, "") << "the actions print with an empty title";
    servicos.actGridVisualizar->trigger();
    servicos.actGridLayout->trigger();
    // Each action reaches its own dialog, once, in the order triggered.
    EXPECT_EQ(abertas, QStringList({"impressao", "previa", "layout"}));
}

// ---- printing -------------------------------------------------------------------------------------

TEST_F(ServicosGradeTest, ImprimeAGradeEmPdfComAPaginaDoGrid) {
    // Sixty records, so the page header and the column headings can be checked on at least two
    // pages.
    Pedidos p(60);   // more than a landscape Letter page holds
    const QString pdf = spool.filePath("pedidos.pdf");
    QPageLayout naImpressora;
    // Checks that the dialog's parent is the grid's window, keeps the page layout as it arrives,
    // then sends the output to a PDF and accepts.
    servicos.DialogoImpressao = [&](QPrinter& printer, QWidget* parent) {
        EXPECT_EQ(parent, p.grade.window());
        naImpressora = printer.pageLayout();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    // ImprimirGrid fills PaginaImpressao before it prints. The following checks read back what it
    // set.
    servicos.ImprimirGrid(&p.grade, "Pedidos do dia");

    const TPaginaImpressao& pg = servicos.PaginaImpressao;
    EXPECT_EQ(pg.FonteCabecalho.pointSize(), 10);
    EXPECT_TRUE(pg.FonteCabecalho.bold());
    EXPECT_EQ(pg.Cabecalho, 20);
    EXPECT_EQ(pg.Rodape, 5080);
    EXPECT_TRUE(pg.SombreamentoCinza);
    // The right-hand title is the fixed clock formatted by textoMomento, so the same text can be
    // looked for on every PDF page.
    const QString momento = vtq::sync::textoMomento(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)));
    EXPECT_EQ(pg.TituloDireito, momento);
    EXPECT_EQ(pg.TituloEsquerdo, "Pedidos do dia");
    // These are the defaults the printer receives before the dialog, because the hook saved the
    // layout before changing anything.
    EXPECT_EQ(naImpressora.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(naImpressora.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(naImpressora.margins(QPageLayout::Millimeter), QMarginsF(12.7, 12.7, 12.7, 12.7));

    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A PDF file begins with "%PDF-"; the size check rules out an empty document.
    EXPECT_TRUE(f.read(5).startsWith("%PDF-"));
    EXPECT_GT(f.size(), 1000);
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    // Without the poppler tools, the checks above are all that can run, so the test is skipped
    // from here on.
    if (pdfinfo.isEmpty() || pdftotext.isEmpty()) {
        GTEST_SKIP() << "pdfinfo/pdftotext not installed: only the page layout and the file were checked";
    }
    const QString info = executar(pdfinfo, {pdf});
    // pdfinfo lists width before height, so 792 by 612 points means Letter in landscape.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+792 x 612 pts \\(letter\\)"))) << info.toStdString();
    // With -layout, pdftotext keeps the columns lined up and ends each page with a form feed.
    // SkipEmptyParts drops the empty piece after the last one.
    const QStringList paginas = executar(pdftotext, {"-layout", pdf, "-"}).split('\f', Qt::SkipEmptyParts);
    ASSERT_GE(paginas.size(), 2);
    for (const QString& pagina : paginas) {   // the page header and the column headings on every page
        EXPECT_TRUE(pagina.contains("Pedidos do dia")) << pagina.toStdString();
        EXPECT_TRUE(pagina.contains(momento)) << pagina.toStdString();
        EXPECT_TRUE(pagina.contains(QRegularExpression("Pedido\\s+Cliente\\s+Total\\s+Faturado")))
            << pagina.toStdString();
    }
    const QString texto = paginas.join('\n');
    // The dot in "150.25" is a regex wildcard, so either decimal separator matches.
    EXPECT_TRUE(texto.contains(QRegularExpression("7001\\s+Mercado Aurora\\s+150.25")));
    EXPECT_TRUE(texto.contains(QString::fromUtf8("Farmácia Vida")));
    // The last of sixty records is 7001+59 = 7060.
    EXPECT_TRUE(texto.contains("7060")) << "the last record is printed";
    EXPECT_FALSE(texto.contains("FILIAL99")) << "a hidden column is not printed";
    EXPECT_FALSE(texto.contains("Filial"));
}

TEST_F(ServicosGradeTest, ImpressaoCanceladaNaoImprime) {
    Pedidos p;
    servicos.DialogoImpressao = [&](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The output path is set but the hook returns false, so the file must never be created.
        printer.setOutputFileName(spool.filePath("cancelado.pdf"));
        return false;
    };
    servicos.ImprimirGrid(&p.grade, "x");
    EXPECT_FALSE(QFile::exists(spool.filePath("cancelado.pdf")));
}

TEST_F(ServicosGradeTest, LayoutEditadoValeParaAsProximasImpressoes) {
    Pedidos p;
    // The layout dialog changes the printer and then cancels. PaginaImpressao.Layout must keep
    // Letter.
    servicos.DialogoLayout = [](QPrinter& printer, QWidget*) {
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 6, 7, 8),
                                          QPageLayout::Millimeter));
        return false;   // cancelled: nothing kept
    };
    servicos.EditarImpressaoGrid(&p.grade, "ignorado");
    EXPECT_EQ(servicos.PaginaImpressao.Layout.pageSize().id(), QPageSize::Letter);

    servicos.DialogoLayout = [](QPrinter& printer, QWidget*) {
        // On the second edit, the printer arrives with the current layout, which is still the
        // landscape default.
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);   // the page so far
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 6, 7, 8),
                                          QPageLayout::Millimeter));
        return true;
    };
    servicos.EditarImpressaoGrid(&p.grade, "ignorado");
    const QString pdf = spool.filePath("a4.pdf");
    QPageLayout naImpressora;
    servicos.DialogoImpressao = [&](QPrinter& printer, QWidget*) {
        naImpressora = printer.pageLayout();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    // Once the edit is accepted, later prints start from the A4 portrait layout with 5, 6, 7 and 8
    // mm margins.
    servicos.ImprimirGrid(&p.grade, "");
    EXPECT_EQ(naImpressora.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(naImpressora.orientation(), QPageLayout::Portrait);
    EXPECT_EQ(naImpressora.margins(QPageLayout::Millimeter), QMarginsF(5, 6, 7, 8));
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    if (!pdfinfo.isEmpty()) {
        const QString info = executar(pdfinfo, {pdf});
        // Width 595 before height 842 points shows A4 in portrait.
        EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595 x 842 pts \\(A4\\)"))) << info.toStdString();
    }
}

TEST_F(ServicosGradeTest, PreviaMaximizadaSemImprimir) {
    // If the window were declared after Pedidos, it would be destroyed first and would delete the
    // grid, which Pedidos owns as a member.
    QWidget janela;   // before the grid, which leaves it when destroyed
    Pedidos p(12);
    janela.setWindowTitle("Pedidos");
    // With the grid reparented, its window() is janela, which the preview must take as its parent.
    p.grade.setParent(&janela);
    janela.show();
    bool exibida = false;
    // The hook checks the title, the maximized state and the parent, then shows, grabs and closes
    // the preview itself, so the test never waits on a modal dialog.
    servicos.ExibirPrevia = [&](QPrintPreviewDialog& previa) {
        exibida = true;
        EXPECT_EQ(previa.windowTitle(), QString::fromUtf8("Relatório"));
        EXPECT_TRUE(previa.windowState() & Qt::WindowMaximized);
        EXPECT_EQ(previa.parentWidget(), &janela);
        previa.show();
        // Lets the preview lay out and render its pages before the grab.
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        const QImage foto = previa.grab().toImage();
        ASSERT_FALSE(foto.isNull());
        // Screenshots are saved only when the variable is set; otherwise only the pixel count
        // below is checked.
        const QString fotos = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");   // set by the test runner
        if (!fotos.isEmpty()) {
            QDir().mkpath(fotos);
            EXPECT_TRUE(foto.save(fotos + "/impressao_previa.png"));
        }
        // Some of the page is ink: the grid's lines and text.
        int escuros = 0;
        // Samples every second pixel in each direction, a quarter of the image, and counts those
        // with a gray level under 60.
        for (int y = 0; y < foto.height(); y += 2)
            for (int x = 0; x < foto.width(); x += 2) escuros += qGray(foto.pixel(x, y)) < 60;
        EXPECT_GT(escuros, 50);
        // Closing with reject shows that previewing alone prints nothing.
        previa.reject();
    };
    servicos.VisualizarGrid(&p.grade, "Pedidos do dia");
    EXPECT_TRUE(exibida);
    // The preview fills the left-hand title the same way printing does.
    EXPECT_EQ(servicos.PaginaImpressao.TituloEsquerdo, "Pedidos do dia");
}

// ---- documentation --------------------------------------------------------------------------------

TEST_F(ServicosGradeTest, DocumentaAsColunasDaGrade) {
    Pedidos p;
    // A calculated field, a column bound to nothing, and a column moved to the front.
    p.ds.close();
    p.ds.fieldDefs.push_back({"MARGEM", FieldType::Float, 0, FieldKind::Calculated});
    p.ds.createDataSet();
    p.grade.addColumn(coluna("MARGEM", "Margem"));
    // A column with an empty field name: it is listed with an empty Coluna cell and still marked
    // Sim.
    p.grade.addColumn(coluna("", "Livre"));
    // Moving section 2 to the front puts TOTAL first. The file follows this on-screen order, not
    // the order in which columns were added.
    p.grade.horizontalHeader()->moveSection(2, 0);
    QWidget form;
    form.setWindowTitle(QString::fromUtf8("Pedidos não importados"));
    // The application display name becomes the Rotina value. It is reset afterwards so later tests
    // see the default.
    QApplication::setApplicationDisplayName("Integrador VTQ");
    const QString arquivo = servicos.GridDocumentar(&form, &p.grade);
    QApplication::setApplicationDisplayName({});

    // The file is named after the grid's object name and sits in the spool directory.
    EXPECT_EQ(arquivo, QDir(spool.path()).filePath("grdPedidos.csv"));
    EXPECT_EQ(linhasDoArquivo(arquivo), abertura("Integrador VTQ", "Pedidos não importados", "grdPedidos", "") +
                                            QStringList({
                                                QString::fromUtf8("Coluna;Display;Banco de dados;Comentário"),
                                                "TOTAL;Total;Sim;",
                                                "NUMPED;Pedido;Sim;",
                                                "CLIENTE;Cliente;Sim;",
                                                "FATURADO;Faturado;Sim;",
                                                "CODFILIAL;Filial;Sim;",
                                                QString::fromUtf8("MARGEM;Margem;Não;"),
                                                ";Livre;Sim;",
                                            }));
    // Exactly one message: a question built from two texts joined by \r\r.
    const auto m = mensagens.entries();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].kind, Kind::Question);
    EXPECT_EQ(m[0].text, "Documentação gerada com sucesso!\r\rDeseja abrir arquivo gerado?");
    // The recorder's default answer is No here, and with No the file is not opened.
    EXPECT_TRUE(abertos.isEmpty()) << "No keeps the file closed";
}

TEST_F(ServicosGradeTest, DocumentacaoTraduzOsRotulosEAbreComSim) {
    Pedidos p(1);
    // Every label is wrapped in angle brackets, which shows which texts pass through Traduzir.
    servicos.Traduzir = [](const QString& s) { return "<" + s + ">"; };
    mensagens.answer = true;
    // With no form, the Formulário value is empty, yet the file is still written.
    const QString arquivo = servicos.GridDocumentar(nullptr, &p.grade);
    const QStringList l = linhasDoArquivo(arquivo);
    ASSERT_GE(l.size(), 10);
    // Only the label is translated; the routine's value is not.
    EXPECT_EQ(l[0], "<Rotina>;" + QApplication::applicationDisplayName());
    EXPECT_EQ(l[3], QString::fromUtf8("<Formulário>;"));
    EXPECT_EQ(l[8], QString::fromUtf8("<Coluna>;<Display>;<Banco de dados>;<Comentário>"));
    // Row 9 is the first column row, right after the abertura lines and the heading. Neither its
    // values nor Sim are translated.
    EXPECT_EQ(l[9], "NUMPED;Pedido;Sim;") << "the table list leaves Sim as written";
    // A Yes answer opens the generated file exactly once.
    EXPECT_EQ(abertos, QStringList{arquivo});
}

// Two band levels: Pedido holds Valores; Cliente has none below it; one column sits in no band.
struct PedidosEmBandas {
    // The lookup field VLDESC is listed with Não in the band documentation, as the calculated
    // field is in the plain grid.
    ClientDataSet ds{"cdsBandas"};
    DataSetBandedGridView grade;
    PedidosEmBandas() {
        ds.fieldDefs = {{"NUMPED", FieldType::Integer},
                        {"VLTOTAL", FieldType::Float},
                        {"VLDESC", FieldType::Float, 0, FieldKind::Lookup},
                        {"CLIENTE", FieldType::String},
                        {"OBS", FieldType::String}};
        ds.createDataSet();
        grade.setObjectName("bgrPedidos");
        // levelCaption becomes the Título value in the documentation file.
        grade.levelCaption = "Pedidos por cliente";
        grade.setDataSet(&ds);
        // addBand returns the band's index; a second argument makes the new band a child of that
        // index.
        const int pedido = grade.addBand("Pedido");
        const int cliente = grade.addBand("Cliente");
        const int valores = grade.addBand("Valores", pedido);
        grade.setColumnBand(grade.addColumn(coluna("NUMPED", "Número")), pedido);
        grade.setColumnBand(grade.addColumn(coluna("VLTOTAL", "Total")), valores);
        grade.setColumnBand(grade.addColumn(coluna("VLDESC", "Desconto")), valores);
        grade.setColumnBand(grade.addColumn(coluna("CLIENTE", "Cliente")), cliente);
        // OBS is given no band, so its band cells stay empty.
        grade.addColumn(coluna("OBS", "Obs."));
    }
};

TEST_F(ServicosGradeTest, DocumentacaoDeGradeEmBandas) {
    // The heading gains band columns before Coluna. Each row shows the path from its top band
    // down.
    const QStringList esperado =
        abertura(QApplication::applicationDisplayName(), "Pedidos", "bgrPedidos", "Pedidos por cliente") +
        QStringList{
            QString::fromUtf8("Banda;Sub-Banda;;Coluna;Display;Banco de dados;Comentário"),
            QString::fromUtf8("Pedido;;;NUMPED;Número;Sim;"),
            "Pedido;Valores;;VLTOTAL;Total;Sim;",
            QString::fromUtf8("Pedido;Valores;;VLDESC;Desconto;Não;"),
            "Cliente;;;CLIENTE;Cliente;Sim;",
            ";;;OBS;Obs.;Sim;",
        };
    // Through the banded overload and as a plain grid (the grid site form): the same list.
    for (bool comoGradeSimples : {false, true}) {
        SCOPED_TRACE(comoGradeSimples);
        // Clears the previous pass's messages, so each pass must produce its own single Inform.
        mensagens.clear();
        PedidosEmBandas b;
        QWidget form;
        form.setWindowTitle("Pedidos");
        const QString arquivo = comoGradeSimples
                                    ? servicos.GridDocumentar(&form, static_cast<DataSetGridView*>(&b.grade))
                                    : servicos.GridDocumentar(&form, &b.grade);
        EXPECT_EQ(linhasDoArquivo(arquivo), esperado);
        const auto m = mensagens.entries();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].kind, Kind::Inform);
        EXPECT_EQ(m[0].text, "Documentação gerada com sucesso!");
    }
    // With Inform and no question, neither pass opens a file.
    EXPECT_TRUE(abertos.isEmpty());
}

// bandDepth counts levels: a grid with no bands counts 1, and A, B and C nested make 3. A parent
// index that is not an existing band falls back to -1, so that band sits at the top level.
TEST(GradeEmBandas, ProfundidadeECaminho) {
    DataSetBandedGridView g;
    EXPECT_EQ(g.bandDepth(), 1) << "no bands: one level";
    const int a = g.addBand("A");
    const int b = g.addBand("B", a);
    const int c = g.addBand("C", b);
    const int solta = g.addBand("X", 99);   // a parent that is not an earlier band
    EXPECT_EQ(g.bands()[size_t(solta)].parent, -1);
    EXPECT_EQ(g.bandDepth(), 3);
    g.setColumnBand(2, c);
    // An unknown band index leaves the column unassigned, so columnBand gives -1.
    g.setColumnBand(0, 42);
    // bandPath walks the parents up from the column's band and returns them top first. A column
    // with no band gives an empty list.
    EXPECT_EQ(g.bandPath(2), QStringList({"A", "B", "C"}));
    EXPECT_EQ(g.columnBand(0), -1);
    EXPECT_EQ(g.bandPath(1), QStringList());
}

// ---- layouts --------------------------------------------------------------------------------------

TEST_F(ServicosGradeTest, RestauraOLayoutDeConstrucao) {
    // Each case says whether a question is asked, how it is answered, and whether the grids are
    // expected to be restored.
    struct Caso {
        const char* nome;
        bool perguntar;
        bool resposta;
        bool restaura;
    };
    const Caso casos[] = {
        {"sem pergunta", false, false, true},
        {"pergunta, Sim", true, true, true},
        {"pergunta, Não", true, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        mensagens.clear();
        mensagens.answer = c.resposta;
        Pedidos a, b;
        // The second grid is renamed so the two deleted layout names can be told apart.
        b.grade.setObjectName("grdItens");
        // Each grid gets its own changes: a moved column, a new width, a hidden column, and the
        // hidden branch column shown.
        for (Pedidos* p : {&a, &b}) {   // the operator's own arrangement
            p->grade.horizontalHeader()->moveSection(3, 0);
            p->grade.setColumnWidth(1, 333);
            p->grade.setColumnHidden(2, true);
            p->grade.setColumnHidden(4, false);
        }
        QStringList apagados;
        // The null entry is skipped. The callback receives the object name of each grid whose
        // saved layout is removed, and is not called when the operator says No.
        servicos.GridRestaurar({&a.grade, nullptr, &b.grade}, c.perguntar, [&](const QString& g) { apagados << g; });

        EXPECT_EQ(apagados, c.restaura ? QStringList({"grdPedidos", "grdItens"}) : QStringList());
        for (Pedidos* p : {&a, &b}) {
            const QHeaderView* h = p->grade.horizontalHeader();
            // Restored means the construction layout: column 3 back in place, width 200 as coluna
            // set it, column 2 visible and the branch hidden again.
            EXPECT_EQ(h->visualIndex(3), c.restaura ? 3 : 0);
            EXPECT_EQ(p->grade.columnWidth(1), c.restaura ? 200 : 333);
            EXPECT_EQ(p->grade.isColumnHidden(2), !c.restaura);
            EXPECT_EQ(p->grade.isColumnHidden(4), c.restaura);
        }
        QStringList vistas;
        // Each message is written as "kind:text" so kinds and texts are compared in order as one
        // list.
        for (const auto& e : mensagens.entries()) vistas << QString::number(int(e.kind)) + ":" + e.text;
        QStringList esperadas;
        if (c.perguntar)
            esperadas << QString::number(int(Kind::Question)) + ":" +
                             QString::fromUtf8("Deseja restaurar as configurações originais do grid?");
        if (c.restaura)
            esperadas << QString::number(int(Kind::Inform)) + ":" +
                             QString::fromUtf8(
                                 "Restauração concluída, para visualizar deve ser reiniciada a aplicação!");
        EXPECT_EQ(vistas, esperadas);
    }
}

// ---- record walks ---------------------------------------------------------------------------------

TEST_F(ServicosGradeTest, PercorreOsRegistrosDaGrade) {
    // Each case gives the dataset's tag before the walk, at the end, and at the moment the grid is
    // refreshed. -1 means no refresh happened.
    struct Caso {
        const char* nome;
        bool aberto;
        bool usaTag;
        int tagAntes;
        int tagNoFim;
        int tagAoDescongelar;
    };
    // With usaTag the tag reads 1 during the walk and 0 afterwards, whatever it was before.
    // Without it, the tag is left alone. A closed dataset causes no refresh.
    const Caso casos[] = {
        {"com tag", true, true, 0, 0, 1},
        {"com tag já marcada", true, true, 7, 0, 1},
        {"sem tag", true, false, 7, 7, 7},
        {"fechado", false, true, 0, 0, -1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Pedidos p;
        // Two moves put the cursor on record 2, so the test can check that the walk restores it.
        p.ds.next();
        p.ds.next();
        if (!c.aberto) p.ds.close();
        p.ds.tag = c.tagAntes;
        int tagAoDescongelar = -1, registroAoDescongelar = -1;
        // modelReset is taken as the moment the grid rereads the data, so the tag and position are
        // captured there.
        QObject::connect(p.grade.gridModel(), &QAbstractItemModel::modelReset, [&] {
            tagAoDescongelar = p.ds.tag;
            registroAoDescongelar = p.ds.recNo();
        });
        TServicosGrade::AtualizarGridsEx(&p.grade, c.usaTag);
        EXPECT_EQ(p.ds.tag, c.tagNoFim);
        EXPECT_EQ(tagAoDescongelar, c.tagAoDescongelar);
        // Controls must be enabled again after every case, including the closed dataset.
        EXPECT_FALSE(p.ds.controlsDisabled());
        EXPECT_EQ(p.ds.recNo(), c.aberto ? 2 : -1);
        if (c.aberto) {
            EXPECT_EQ(registroAoDescongelar, 2) << "back on its record before the grid rereads";
        }
    }
}

TEST_F(ServicosGradeTest, AtualizarGridsSoPercorreGrades) {
    Pedidos a;
    PedidosEmBandas b;
    // The banded dataset gets one record here; the plain grid's dataset already has four from
    // Pedidos.
    b.ds.appendRecord({1, 10.0, 1.0, "Ana", ""});
    QLabel outro;
    int descongelamentos = 0;
    for (DataSetGridView* g : {static_cast<DataSetGridView*>(&a.grade), static_cast<DataSetGridView*>(&b.grade)})
        QObject::connect(g->gridModel(), &QAbstractItemModel::modelReset, [&] { ++descongelamentos; });
    // The label and the null pointer are skipped; only the two grids are walked, so there are
    // exactly two resets.
    TServicosGrade::AtualizarGrids({&outro, nullptr, &a.grade, &b.grade}, true);
    EXPECT_EQ(descongelamentos, 2);
    EXPECT_EQ(a.ds.tag, 0);
    EXPECT_EQ(b.ds.tag, 0);
}

// The tag is a plain member: createDataSet, emptyDataSet and close all leave it as set.
TEST(ClientDataSetTag, SobreviveAAbrirEsvaziarEFechar) {
    ClientDataSet ds;
    EXPECT_EQ(ds.tag, 0);
    ds.tag = 3;
    ds.fieldDefs = {{"A", FieldType::Integer}};
    ds.createDataSet();
    ds.appendRecord({1});
    ds.emptyDataSet();
    ds.close();
    EXPECT_EQ(ds.tag, 3);
}

// ---- columns from a dataset -----------------------------------------------------------------------

TEST(CriarColunasDinamicas, NomeDaColuna) {
    struct Caso {
        const char* grade;
        const char* campo;
        const char* nome;
    };
    // The grid name plus "Col" plus the field name, with spaces and hyphens turned into
    // underscores and dots dropped. "VALOR UNIT.-X" becomes "VALOR_UNIT_X". "100"-style checks
    // aside, an empty grid name just gives "ColCODPROD".
    const Caso casos[] = {
        {"tbl1", "VALOR UNIT.-X", "tbl1ColVALOR_UNIT_X"},
        {"grd", "A.B.C", "grdColABC"},
        {"g", "-x y-", "gCol_x_y_"},
        {"", "CODPROD", "ColCODPROD"},
    };
    for (const Caso& c : casos) EXPECT_EQ(TServicosGrade::NomeColunaDinamica(c.grade, c.campo), c.nome) << c.campo;
}

TEST(CriarColunasDinamicas, CriaUmaVezEDepoisSoAjustaLarguras) {
    ClientDataSet ds;
    ds.fieldDefs = {{"VALOR UNIT.-X", FieldType::Float}, {"DESCRICAO", FieldType::String}};
    ds.createDataSet();
    ds.appendRecord({12.5, "Caixa de papelão ondulado reforçado com alças laterais"});
    DataSetGridView grade;
    grade.setObjectName("tbl1");
    // The first call binds the dataset and creates one column per field, each named by
    // NomeColunaDinamica.
    TServicosGrade::CriarColunasDinamicas(grade, &ds);
    ASSERT_NE(grade.gridModel(), nullptr);
    ASSERT_EQ(grade.gridModel()->columnCountAll(), 2);
    EXPECT_EQ(grade.dataSet(), &ds);
    EXPECT_EQ(grade.column(0).name, "tbl1ColVALOR_UNIT_X");
    EXPECT_EQ(grade.column(0).fieldName, "VALOR UNIT.-X");
    EXPECT_EQ(grade.column(1).name, "tbl1ColDESCRICAO");
    EXPECT_EQ(grade.gridModel()->data(grade.gridModel()->index(0, 0), Qt::DisplayRole).toDouble(), 12.5);
    // The long description widens its column past 200 pixels, and the column record keeps the same
    // width.
    const int ajustada = grade.columnWidth(1);
    EXPECT_GT(ajustada, 200) << "fitted to the long description";
    EXPECT_EQ(grade.column(1).width, ajustada);

    grade.setColumnWidth(1, 20);
    // A second call finds the columns already there, adds none, and only fits the widths again,
    // undoing the manual 20.
    TServicosGrade::CriarColunasDinamicas(grade, &ds);
    EXPECT_EQ(grade.gridModel()->columnCountAll(), 2) << "a second call creates nothing";
    EXPECT_EQ(grade.columnWidth(1), ajustada);
}

// ---- marking --------------------------------------------------------------------------------------

struct Marcacao {
    // Five records: the fifth has a null branch and a null selection. The cursor starts on record
    // 1, where each test expects it afterwards.
    ClientDataSet ds{"cdsMarcacao"};
    Marcacao() {
        ds.fieldDefs = {
            {"CODFILIAL", FieldType::String}, {"PREVENDA", FieldType::String}, {"SELECIONADO", FieldType::Integer}};
        ds.createDataSet();
        ds.appendRecord({"10", "S", 0});
        ds.appendRecord({"2", "N", 1});
        ds.appendRecord({"10", "N", 1});
        ds.appendRecord({"100", "S", 1});
        ds.appendRecord({QVariant(), "S", QVariant()});
        ds.first();
        ds.next();   // starts on the second record
    }
    QVariantList selecionados() const {
        QVariantList v;
        // Reads column 2, SELECIONADO, by row, without moving the cursor.
        for (int r = 0; r < ds.recordCount(); ++r) v << ds.value(r, 2);
        return v;
    }
};

TEST(MarcacaoRegistros, RegraPorRegistro) {
    struct Caso {
        const char* nome;
        bool marcar, inverter, alterados;
        const char* campo;
        const char* especifica;
        QVariantList esperado;
    };
    // A named field decides alone: records whose value equals the text exactly get 1, others 0, so
    // "10" does not match "100". Otherwise alterados wins over inverter: with marcar every record
    // gets 1, without it PREVENDA "N" gives 1 and "S" gives 0. inverter alone turns 0 and null
    // into 1 and 1 into 0.
    const Caso casos[] = {
        {"filial 10", false, false, false, "CODFILIAL", "10", {1, 0, 1, 0, 0}},
        {"filial vence as outras regras", true, true, true, "CODFILIAL", "2", {0, 1, 0, 0, 0}},
        {"marcar", true, false, false, "", "", {1, 1, 1, 1, 1}},
        {"pré-venda marcada", true, false, true, "", "", {1, 1, 1, 1, 1}},
        {"pré-venda desmarcada", false, false, true, "", "", {0, 1, 1, 0, 0}},
        {"pré-venda vence inverter", false, true, true, "", "", {0, 1, 1, 0, 0}},
        {"inverter", false, true, false, "", "", {1, 0, 0, 0, 1}},
        {"desmarcar", false, false, false, "", "", {0, 0, 0, 0, 0}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Marcacao m;
        int descongelou = 0;
        // Counts the moments controls are enabled again, which must happen once per call.
        m.ds.onControlsEnabled = [&] { ++descongelou; };
        TServicosGrade::MarcacaoRegistros(m.ds, c.marcar, c.inverter, c.alterados, c.campo, c.especifica);
        EXPECT_EQ(m.selecionados(), c.esperado);
        // Afterwards the cursor is back on its starting record and the dataset is browsing, not
        // editing.
        EXPECT_EQ(m.ds.recNo(), 1);
        EXPECT_EQ(m.ds.state(), DataSetState::Browse);
        EXPECT_FALSE(m.ds.controlsDisabled());
        EXPECT_EQ(descongelou, 1);
    }
}

TEST(MarcacaoRegistros, VazioFicaComoEstava) {
    Marcacao m;
    // With no records, nothing is marked and the callback never fires, so the controls were never
    // disabled.
    m.ds.emptyDataSet();
    int descongelou = 0;
    m.ds.onControlsEnabled = [&] { ++descongelou; };
    TServicosGrade::MarcacaoRegistros(m.ds, true, false, false, "", "");
    EXPECT_EQ(m.ds.recordCount(), 0);
    EXPECT_EQ(descongelou, 0);
    EXPECT_FALSE(m.ds.controlsDisabled());
}

TEST(MarcacaoRegistros, FalhaDevolvePosicaoEControles) {
    Marcacao m;
    // A field to compare that does not exist: the first record fails while being edited.
    EXPECT_THROW(TServicosGrade::MarcacaoRegistros(m.ds, true, false, false, "FILIAL", "10"), DataSetError);
    EXPECT_EQ(m.ds.recNo(), 1);
    EXPECT_EQ(m.ds.state(), DataSetState::Browse);
    EXPECT_FALSE(m.ds.controlsDisabled());
    // No record changed, which shows the failed edit was not posted.
    EXPECT_EQ(m.selecionados(), QVariantList({0, 1, 1, 1, QVariant()}));
}

// ---- zeroing --------------------------------------------------------------------------------------

TEST(ZerarCamposNumericos, SoOsNumericos) {
    ClientDataSet ds;
    struct Caso {
        FieldType tipo;
        QVariant antes;
        QVariant depois;
    };
    // Each numeric type becomes a zero of its own kind, including a null FMTBCD. Strings,
    // booleans, dates, date-times and memos keep their values.
    const Caso casos[] = {
        {FieldType::Integer, 5, 0},
        {FieldType::LargeInt, qint64(1) << 40, qint64(0)},
        {FieldType::Float, 2.5, 0.0},
        {FieldType::Currency, 19.99, 0.0},
        {FieldType::BCD, 3.75, 0.0},
        {FieldType::FMTBCD, QVariant(), 0.0},
        {FieldType::String, "12", "12"},
        {FieldType::Boolean, true, true},
        {FieldType::Date, QDate(2026, 1, 2), QDate(2026, 1, 2)},
        {FieldType::DateTime, QDateTime(QDate(2026, 1, 2), QTime(3, 4)), QDateTime(QDate(2026, 1, 2), QTime(3, 4))},
        {FieldType::Memo, "texto", "texto"},
    };
    QVariantList linha;
    for (size_t i = 0; i < std::size(casos); ++i) {
        // Fields are named F0, F1 and so on, one per case, in table order.
        ds.fieldDefs.push_back({QString("F%1").arg(i), casos[i].tipo});
        linha << casos[i].antes;
    }
    ds.createDataSet();
    ds.appendRecord(linha);
    // ZerarCamposNumericos writes into the current record, so the test opens it for editing and
    // posts afterwards.
    ds.edit();
    TServicosGrade::ZerarCamposNumericos(ds);
    ds.post();
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ds.value(0, int(i)), casos[i].depois);
    }
}

// ---- editable or read-only look -------------------------------------------------------------------

TEST_F(ServicosGradeTest, EstadoDosControles) {
    QWidget form;
    auto* texto = new QLineEdit(&form);
    auto* data = new QDateEdit(&form);
    auto* valor = new QDoubleSpinBox(&form);
    auto* marca = new QCheckBox(&form);
    auto* lista = new QComboBox(&form);
    auto* botao = new QPushButton(&form);
    auto* pesquisa = new TPesquisarEditButton(&form);
    // The three editors follow one rule: they stay enabled but become read-only, are recoloured,
    // and drop tab focus while keeping click focus.
    const QList<QWidget*> editores{texto, data, valor};
    for (bool habilitar : {false, true}) {
        SCOPED_TRACE(habilitar);
        for (QWidget* w : {static_cast<QWidget*>(texto), static_cast<QWidget*>(data), static_cast<QWidget*>(valor),
                           static_cast<QWidget*>(marca), static_cast<QWidget*>(lista), static_cast<QWidget*>(botao),
                           static_cast<QWidget*>(pesquisa)})
            servicos.EstadoComponente(w, habilitar);
        // When enabled, the colours come from CorHabilitado and CorTextoHabilitado; when
        // read-only, they are the fixed values checked here.
        const QColor fundo = habilitar ? TServicosGrade::CorHabilitado() : QColor(191, 205, 219);
        const QColor letra = habilitar ? TServicosGrade::CorTextoHabilitado() : QColor(0, 0, 0);
        for (QWidget* w : editores) {
            SCOPED_TRACE(w->metaObject()->className());
            EXPECT_EQ(w->property("readOnly").toBool(), !habilitar);
            EXPECT_TRUE(w->isEnabled());
            EXPECT_EQ(w->palette().color(QPalette::Base), fundo);
            EXPECT_EQ(w->palette().color(QPalette::Text), letra);
            EXPECT_EQ(bool(w->focusPolicy() & Qt::TabFocus), habilitar);
            EXPECT_TRUE(w->focusPolicy() & Qt::ClickFocus);
        }
        EXPECT_TRUE(marca->isEnabled());
        // The checkbox stays enabled but ignores the mouse while read-only, so its tick stays
        // readable.
        EXPECT_EQ(marca->testAttribute(Qt::WA_TransparentForMouseEvents), !habilitar);
        EXPECT_EQ(bool(marca->focusPolicy() & Qt::TabFocus), habilitar);
        EXPECT_EQ(bool(pesquisa->edtCodigo()->focusPolicy() & Qt::TabFocus), habilitar);
        // The combo box and the push button are simply disabled.
        EXPECT_EQ(lista->isEnabled(), habilitar);
        EXPECT_EQ(botao->isEnabled(), habilitar);
        // The search widget's code edit follows the editor rule and its button is disabled; the
        // description edit is always read-only.
        EXPECT_EQ(pesquisa->edtCodigo()->isReadOnly(), !habilitar);
        EXPECT_EQ(pesquisa->edtCodigo()->palette().color(QPalette::Base), fundo);
        EXPECT_EQ(pesquisa->btnPesquisar()->isEnabled(), habilitar);
        EXPECT_TRUE(pesquisa->edtDescricao()->isReadOnly()) << "the description stays read-only";
    }
    // A null widget must be accepted without crashing.
    servicos.EstadoComponente(static_cast<QWidget*>(nullptr), false);
}

TEST_F(ServicosGradeTest, EstadoFormularioPintaSoOsSomenteLeitura) {
    QWidget form;
    auto* travado = new QLineEdit(&form);
    travado->setReadOnly(true);
    auto* livre = new QLineEdit(&form);
    const QColor antes = livre->palette().color(QPalette::Base);
    // EstadoFormulario only changes editors that are already read-only; an editable one keeps its
    // colour, tab focus and editing.
    servicos.EstadoFormulario(&form);
    EXPECT_EQ(travado->palette().color(QPalette::Base), QColor(191, 205, 219));
    EXPECT_FALSE(travado->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(livre->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(livre->palette().color(QPalette::Base), antes);
    EXPECT_FALSE(livre->isReadOnly());
}

TEST_F(ServicosGradeTest, EstadoDaColunaComItemGemeo) {
    Pedidos p;
    // The first colour is the background and the second the text colour of editable cells, as the
    // later model checks show.
    servicos.cxsEditavel = {QColor(255, 255, 204), QColor(0, 0, 128)};
    const QStringList itens{"repValor", "redValor", "repSemGemeo"};
    // The stub reports "repValor" and its "redValor" twin as existing, and "repSemGemeo" as having
    // no twin.
    servicos.ItemRepositorioExiste = [&](const QString& item) { return itens.contains(item); };
    GridColumn& total = p.grade.column(2);
    GridColumn& cliente = p.grade.column(1);
    total.repositoryItem = "repValor";
    cliente.repositoryItem = "repSemGemeo";
    DataSetTableModel* m = p.grade.gridModel();

    // Making a column read-only swaps its item to the twin when one exists, clears the editable
    // flag, and paints the cells with the read-only colour.
    servicos.EstadoComponente(total, false);
    servicos.EstadoComponente(cliente, false);
    EXPECT_TRUE(total.readOnly);
    EXPECT_EQ(total.repositoryItem, "redValor");
    EXPECT_EQ(cliente.repositoryItem, "repSemGemeo") << "no read-only twin: the item stays";
    EXPECT_FALSE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_EQ(m->data(m->index(0, 2), Qt::BackgroundRole).value<QColor>(), QColor(191, 205, 219));

    // Enabling it again restores the original item and paints the cells with both cxsEditavel
    // colours.
    servicos.EstadoComponente(total, true);
    EXPECT_FALSE(total.readOnly);
    EXPECT_EQ(total.repositoryItem, "repValor");
    EXPECT_TRUE(m->flags(m->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_EQ(m->data(m->index(0, 2), Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 204));
    EXPECT_EQ(m->data(m->index(0, 2), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 128));
    // Only the column that was changed gets colours; column 0 gives no background, so it keeps the
    // grid's own.
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::BackgroundRole).isValid()) << "other columns keep the grid's colours";
}

}   // namespace
