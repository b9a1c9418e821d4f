// The two order-detail windows on the stand-in, through the operator's ERP session: the grid of one
// order (rows with quotes and accents), the barcode edit committed only when it touches exactly
// one PCPEDIFV row, the long error texts of the import log read whole under its grid, the xlsx
// export read back cell by cell, and a picture of each window.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

#include "platform/erp/MessageService.h"
#include "platform/erp/udmLogin.h"
#include "support/RoutineModules.h"
#include "support/TestDatabase.h"
#include "ui/kit/uBorderButtonVTQ.h"
#include "ui/kit/uWallpaperIntegrador.h"
#include "ui/support/ModulosTela.h"
#include "ui/udmDados.h"
#include "ui/udmInterfaces.h"
#include "ui/ufrmItensRejeitados.h"
#include "ui/ufrmPedNaoImportado.h"

using vtq::erp::MessageService;
using vtq::test::exec;
using vtq::test::scalar;

namespace {

// Expected header titles of the rejected-items grid, in column order. The export tests rely on
// this order for sheet letters: A is "Nº Ped. RCA", G is "Cód. Auxiliar", J is "Prç. Venda", L is
// "Observação Importação", M is "Dt. Inclusão" and N is the last title, "Versão Package
// Integração".
const QStringList kTitulosItens = {
    "Nº Ped. RCA", "CNPJ/CPF Cliente", "Cód. RCA",     "Dt. Abertura Ped. Web", "Nº Seq.",
    "Cód. Prod.",  "Cód. Auxiliar",    "Descrição",    "Qtde",                  "Prç. Venda",
    "Qtde Faturada", "Observação Importação", "Dt. Inclusão", "Versão Package Integração"};
// Titles of the import-log grid, in order. The corner-menu test also expects exactly these texts
// as the menu's items.
const QStringList kTitulosLog = {"Dt. Processamento", "Processo", "Erro"};

// Order 4101: three items stored out of sequence; 4102 and one with 18 digits: one item; 4103: none.
// Orders 5201 and 5202: import log rows only.
void carregarPedidos() {
    // Emptied on every SetUp, so each test starts from the same rows whatever an earlier test
    // wrote or deleted.
    exec("TRUNCATE PCPEDIFV, PCPRODUT, VTQTBL_LOGIMPPED_ANYMARKET");
    // Doubled single quotes are the SQL escape for one quote, and the double quotes go in
    // literally. The grid test expects these texts title-cased with both kinds of quote kept, for
    // example "Caneta Esferografica 'Azul' \"Bic\"".
    exec("INSERT INTO PCPRODUT (CODPROD, DESCRICAO) VALUES "
         "(10, 'CANETA ESFEROGRAFICA ''AZUL'' \"BIC\"'), (20, 'caderno ação 96 folhas'), (30, 'LÁPIS Nº 2')");
    // Order 4101 is inserted as sequences 3, 1, 2, so the 1, 2, 3 order the tests expect comes
    // from the window's query, not from insertion. Sequence 1's remark has outer spaces and a CR
    // in the middle and is expected as "Produto sem estoque / Código \"inválido\" d'água".
    // Sequence 2 has a midnight DTINCLUSAO and a NULL barcode. The 18-digit order number is the
    // one the export test sends out as text.
    exec("INSERT INTO PCPEDIFV (NUMPEDRCA, NUMSEQ, CGCCLI, CODUSUR, DTABERTURAPEDPALM, CODPROD, CODAUXILIAR, QT, "
         "PVENDA, QT_FATURADA, OBSERVACAO_PC, DTINCLUSAO, VERSAOPKG) VALUES "
         "(4101, 3, '12345678000190', 7, '2026-11-30 14:05:09', 30, 7890000000031, 1, 1.99, NULL, NULL, "
         "'2026-12-01 08:00:00', '1.2'), "
         "(4101, 1, '12345678000190', 7, '2026-11-30 14:05:09', 10, 7890000000017, 2, 12.5, NULL, "
         "'  Produto sem estoque' || CHR(13) || 'Código \"inválido\" d''água  ', '2026-12-01 08:00:00', '1.2'), "
         "(4101, 2, '12345678000190', 7, '2026-11-30 14:05:09', 20, NULL, 3, 8, 0, 'Preço divergente', "
         "'2026-12-01 00:00:00', '1.2'), "
         "(4102, 1, '98765432100', 8, '2026-12-02 09:00:00', 10, 7890000000017, 1, 12.5, NULL, NULL, "
         "'2026-12-02 09:00:00', '1.3'), "
         "(900000000000000123, 1, NULL, 8, NULL, 20, NULL, 1, 1, NULL, NULL, '2026-12-02 09:00:00', '1.3')");
    // The rows of order 5201 are inserted out of time order (10:00, 11:30, 09:15). The log window
    // is expected to list them newest first.
    exec("INSERT INTO VTQTBL_LOGIMPPED_ANYMARKET (DTPROCESSAMENTO, PROCESSO, ERRO, NUMPEDRCA) VALUES "
         "('2026-12-01 10:00:00', 'Validação do cliente', 'Cliente ''São João'' sem praça', 5201), "
         "('2026-12-01 11:30:00', 'Validação dos itens', 'Produto \"10\" inativo', 5201), "
         "('2026-12-01 09:15:00', 'Importação', 'Início', 5201), "
         "('2026-12-02 08:00:00', 'Importação', 'Plano de pagamento inexistente', 5202)");
}

// Reads the header texts from the model so the tests can find a column by its title and not by a
// fixed position.
QStringList titulos(const vtq::ui::DataSetGridView& g) {
    QStringList t;
    for (int i = 0; i < g.model()->columnCount(); ++i) t << g.model()->headerData(i, Qt::Horizontal).toString();
    return t;
}

// Gives -1 when the title is absent, for example on a grid without columns. The order-number loop
// in CadaAberturaMostraSoOPedidoDaVez checks for that before calling celula.
int colunaDe(const vtq::ui::DataSetGridView& g, const QString& titulo) { return titulos(g).indexOf(titulo); }

// Uses DisplayRole, so the result is the text as formatted for display (for example "12,50"), not
// the stored value.
QString celula(const vtq::ui::DataSetGridView& g, int linha, const QString& titulo) {
    return g.model()->index(linha, colunaDe(g, titulo)).data(Qt::DisplayRole).toString();
}

// Values of one column from top to bottom, in the model's row order, which is what the ordering
// checks compare.
QStringList coluna(const vtq::ui::DataSetGridView& g, const QString& titulo) {
    QStringList v;
    for (int r = 0; r < g.model()->rowCount(); ++r) v << celula(g, r, titulo);
    return v;
}

// The cells of the first sheet of an xlsx file: reference -> kind and text (shared strings resolved,
// number formats by their code).
struct Celula {
    QString tipo;      // "s" shared string, "n" number, "b" boolean
    // For shared strings this holds the resolved text. For numbers it holds the raw stored value,
    // so dates come out as day serials such as "46357".
    QString texto;
    QString formato;   // number format code; empty for General
};

// An xlsx file is a zip archive. "unzip -p" writes one member to standard output, and the XML
// readers below parse that output.
QByteArray parteDoXlsx(const QString& arquivo, const char* parte) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, QString::fromLatin1(parte)});
    // The wait is at most 30 s. If the member is missing or unzip fails, the output is empty, the
    // reader sees no elements, and the cells it should have yielded are simply absent from the
    // result.
    unzip.waitForFinished(30000);
    return unzip.readAllStandardOutput();
}

std::map<QString, Celula> lerPlanilha(const QString& arquivo) {
    QStringList compartilhados;
    // Every <t> element is appended in document order, so the n-th <t> is taken as shared string
    // n.
    QXmlStreamReader ss(parteDoXlsx(arquivo, "xl/sharedStrings.xml"));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t"))
            compartilhados << ss.readElementText();

    // Built-in number formats are not declared in styles.xml, so id 1 is seeded with its code "0".
    // The test expects "0" on integer cells, and only custom formats come from numFmt elements.
    std::map<int, QString> codigos = {{1, "0"}};   // built-in formats in use
    // Position = the style index a cell names in its s attribute; value = that style's numFmtId.
    std::vector<int> estilos;
    QXmlStreamReader st(parteDoXlsx(arquivo, "xl/styles.xml"));
    // Set only between <cellXfs> and </cellXfs>, so xf elements in other lists (such as
    // cellStyleXfs) do not shift the style indexes.
    bool emXfs = false;
    while (!st.atEnd()) {
        st.readNext();
        if (st.isStartElement() && st.name() == QLatin1String("numFmt"))
            codigos[st.attributes().value("numFmtId").toInt()] = st.attributes().value("formatCode").toString();
        // Checked on both start and end tokens: the flag becomes true at the opening tag and false
        // at the closing one.
        if (st.name() == QLatin1String("cellXfs")) emXfs = st.isStartElement();
        if (emXfs && st.isStartElement() && st.name() == QLatin1String("xf"))
            estilos.push_back(st.attributes().value("numFmtId").toInt());
    }

    std::map<QString, Celula> celulas;
    QXmlStreamReader sh(parteDoXlsx(arquivo, "xl/worksheets/sheet1.xml"));
    QString ref;
    Celula atual;
    while (!sh.atEnd()) {
        sh.readNext();
        if (sh.isStartElement() && sh.name() == QLatin1String("c")) {
            ref = sh.attributes().value("r").toString();
            atual = {};
            // A cell without a t attribute is a number in SpreadsheetML, hence the "n" default.
            atual.tipo = sh.attributes().hasAttribute("t") ? sh.attributes().value("t").toString() : QStringLiteral("n");
            const int s = sh.attributes().value("s").toInt();
            // Style 0 is left as General (empty format), as is an index outside the list. An id
            // not found in codigos is inserted with an empty code by operator[], so it also reads
            // as "".
            if (s > 0 && s < int(estilos.size())) atual.formato = codigos[estilos[size_t(s)]];
        } else if (sh.isStartElement() && sh.name() == QLatin1String("v")) {
            atual.texto = sh.readElementText();
            // Turns the shared-string index into its text. An index outside the list gives an
            // empty string through QStringList::value.
            if (atual.tipo == QLatin1String("s")) atual.texto = compartilhados.value(atual.texto.toInt());
            celulas[ref] = atual;
        }
    }
    return celulas;
}

// Each test gets a connected ERP session with freshly loaded orders. Messages go to a recorder,
// and the save dialog and file-open hooks are replaced by members the test controls.
class DetalhePedido : public ::testing::Test {
protected:
    // Runs once for the suite. Without unzip on the PATH, none of the export tests could read
    // their files back.
    static void SetUpTestSuite() { ASSERT_FALSE(QStandardPaths::findExecutable("unzip").isEmpty()) << "unzip"; }

    // Stops the test with the connection error if the session did not open. Messages are routed to
    // the recorder, so warnings and questions become entries the test can inspect instead of
    // dialogs waiting for a click.
    void SetUp() override {
        tela = std::make_unique<vtq::test::ModulosTela>();
        ASSERT_TRUE(tela->conectado()) << tela->erro.toStdString();
        login = tela->login;
        dados = tela->dados;
        vtq::erp::setMessageService(&mensagens);
        carregarPedidos();

        // Exports go into this temporary folder, which is removed with the fixture. Because it is
        // set as the initial folder, the proposed file name is expected as this folder plus
        // NomeArquivoProposto of the title.
        ASSERT_TRUE(pasta.isValid());
        TfrmDetalhePedido::setPastaInicial(pasta.path());
        // The hooks are static and shared by every window, so the previous ones are saved here and
        // put back in TearDown.
        escolherAntes = TfrmDetalhePedido::escolherArquivo;
        abrirAntes = TfrmDetalhePedido::abrirArquivo;
        // Records each proposed name and answers with resposta. An empty resposta stands for the
        // operator cancelling, as ExportacaoSemRegistrosOuCanceladaNaoGravaNada uses it.
        TfrmDetalhePedido::escolherArquivo = [this](QWidget*, const QString& proposta) {
            propostas << proposta;
            return resposta;
        };
        TfrmDetalhePedido::abrirArquivo = [this](const QString& arquivo) { abertos << arquivo; };
    }

    // Undoes SetUp: it restores the hooks and the initial folder and detaches the recorder before
    // the session objects are destroyed.
    void TearDown() override {
        TfrmDetalhePedido::escolherArquivo = escolherAntes;
        TfrmDetalhePedido::abrirArquivo = abrirAntes;
        TfrmDetalhePedido::setPastaInicial(QString());
        vtq::erp::setMessageService(nullptr);
        tela.reset();
    }

    // Texts of the recorded messages of one kind, in the order they were raised.
    QStringList textos(MessageService::Kind tipo) const {
        QStringList t;
        for (const auto& e : mensagens.entries())
            if (e.kind == tipo) t << e.text;
        return t;
    }

    std::unique_ptr<vtq::test::ModulosTela> tela;
    TdmLogin* login = nullptr;
    TdmDados* dados = nullptr;
    // Collects every message. Its answer field is what it replies to questions, such as "Deseja
    // abrir o arquivo gerado?".
    vtq::erp::RecordingMessageService mensagens;
    QTemporaryDir pasta;
    QString resposta;   // what the save dialog answers
    // propostas gets one entry each time an export reaches the save dialog; abertos gets each file
    // handed to the open hook.
    QStringList propostas, abertos;
    std::function<QString(QWidget*, const QString&)> escolherAntes;
    std::function<void(const QString&)> abrirAntes;
};

}  // namespace

// The grid is expected in sequence order with formatted money, dates and remarks, and only the
// barcode column is editable.
TEST_F(DetalhePedido, ItensRejeitadosMostraOsItensDoPedidoPorSequencia) {
    TfrmItensRejeitados janela(nullptr, QStringLiteral("Itens rejeitados: pedido 4101"), QStringLiteral("4101"));
    const vtq::ui::DataSetGridView& g = *janela.grade();
    // Fixed window size; the caption is the table name, while the wallpaper carries the caller's
    // title.
    EXPECT_EQ(janela.size(), QSize(1118, 372));
    EXPECT_EQ(janela.windowTitle(), QStringLiteral("PCPEDIFV"));
    EXPECT_EQ(janela.WallpaperIntegrador1->Titulo(), QStringLiteral("Itens rejeitados: pedido 4101"));
    EXPECT_EQ(janela.WallpaperIntegrador1->SubTitulo(), QStringLiteral("Customização"));
    // The database name is taken from the live login, so the expected line does not depend on
    // which database the test runs against.
    EXPECT_EQ(janela.WallpaperIntegrador1->UsuarioBD(),
              QStringLiteral("Usuário Logado: 9001 - SUPERVISOR DEMONSTRACAO | Usuário BD: VTQ_SUPERVISOR | BD: ") +
                  login->Banco);
    EXPECT_EQ(g.objectName(), QStringLiteral("grdItensRejeitados"));
    EXPECT_EQ(janela.WallpaperIntegrador1->CorFontTitulo(), vtq::ui::corDeTColor(6699785));
    EXPECT_EQ(janela.findChild<QScrollArea*>("ScrollBox1")->palette().color(QPalette::Window),
              vtq::ui::corDeTColor(15395820));

    EXPECT_EQ(titulos(g), kTitulosItens);
    // Sequences inserted as 3, 1, 2 come back as 1, 2, 3.
    EXPECT_EQ(coluna(g, "Nº Seq."), QStringList({"1", "2", "3"}));
    EXPECT_EQ(coluna(g, "Descrição"), QStringList({"Caneta Esferografica 'Azul' \"Bic\"", "Caderno Ação 96 Folhas",
                                                  "Lápis Nº 2"}));
    // Sequence 1's remark is trimmed and its CR is shown as " / "; sequence 3's NULL remark is an
    // empty cell.
    EXPECT_EQ(coluna(g, "Observação Importação"),
              QStringList({"Produto sem estoque / Código \"inválido\" d'água", "Preço divergente", ""}));
    // The NULL barcode of sequence 2 is blank, and 13-digit codes are shown with every digit.
    EXPECT_EQ(coluna(g, "Cód. Auxiliar"), QStringList({"7890000000017", "", "7890000000031"}));
    EXPECT_EQ(coluna(g, "Prç. Venda"), QStringList({"12,50", "8,00", "1,99"})) << "money with two places";
    // Sequence 2's midnight timestamp is shown as a date only; the others keep their time.
    EXPECT_EQ(coluna(g, "Dt. Inclusão"), QStringList({"01/12/2026 08:00:00", "01/12/2026", "01/12/2026 08:00:00"}));
    EXPECT_EQ(g.horizontalHeader()->height(), 50);
    // The vertical header stays visible because it serves as the row indicator column.
    EXPECT_FALSE(g.verticalHeader()->isHidden()) << "indicator column";

    // Only the barcode column takes typing.
    for (int c = 0; c < g.model()->columnCount(); ++c) {
        SCOPED_TRACE(titulos(g)[c].toStdString());
        const bool editavel = g.model()->flags(g.model()->index(0, c)) & Qt::ItemIsEditable;
        EXPECT_EQ(editavel, titulos(g)[c] == QStringLiteral("Cód. Auxiliar"));
    }
}

// A line the ERP import refused for a product it does not know (an unknown code, or none) is shown
// with its remark, and its barcode can be corrected there (picture of the window with the line).
TEST_F(DetalhePedido, ItemDeProdutoDesconhecidoApareceECorrigeOCodigoDeBarras) {
    // Order 4104 is added here only. Product 999 has no PCPRODUT row and sequence 3 has no product
    // at all, yet all three items are expected in the grid with a blank description.
    exec("INSERT INTO PCPEDIFV (NUMPEDRCA, NUMSEQ, CODUSUR, CODPROD, CODAUXILIAR, QT, PVENDA, OBSERVACAO_PC) VALUES "
         "(4104, 1, 7, 10, 7890000000017, 1, 12.5, NULL), "
         "(4104, 2, 7, 999, 7899999999999, 2, 59.9, 'Produto não encontrado'), "
         "(4104, 3, 7, NULL, 7898888888888, 1, 5, 'Produto não informado')");
    TfrmItensRejeitados janela(nullptr, QStringLiteral("Itens do Pedido 4104"), QStringLiteral("4104"));
    vtq::ui::DataSetGridView& g = *janela.grade();
    ASSERT_NE(g.model(), nullptr);
    EXPECT_EQ(coluna(g, "Nº Seq."), QStringList({"1", "2", "3"}));
    EXPECT_EQ(coluna(g, "Cód. Prod."), QStringList({"10", "999", ""}));
    EXPECT_EQ(coluna(g, "Descrição"), QStringList({"Caneta Esferografica 'Azul' \"Bic\"", "", ""}));
    EXPECT_EQ(coluna(g, "Observação Importação"),
              QStringList({"", "Produto não encontrado", "Produto não informado"}));

    // colunaCodAuxiliar gives the barcode column directly; row 1 is sequence 2.
    const QModelIndex codigo = g.model()->index(1, janela.colunaCodAuxiliar());
    // setData writes straight to PCPEDIFV. The value is read back through scalar, so the edit has
    // to be stored in the table, not only in the grid.
    EXPECT_TRUE(g.model()->setData(codigo, QStringLiteral("7891000315507"), Qt::EditRole));
    EXPECT_EQ(scalar("SELECT CODAUXILIAR::text FROM PCPEDIFV WHERE NUMPEDRCA = 4104 AND NUMSEQ = 2").toString(),
              "7891000315507");
    // A successful edit raises no message of any kind.
    EXPECT_TRUE(mensagens.entries().empty());

    // The picture is taken only when the variable is set; otherwise the test ends after its
    // checks.
    const QString destino = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    if (destino.isEmpty()) return;
    QDir().mkpath(destino);
    janela.show();
    // The edited cell is made current so the picture shows it.
    g.setCurrentIndex(codigo);
    QApplication::processEvents();
    EXPECT_TRUE(janela.grab().save(QDir(destino).filePath("detalhe_itens_rejeitados_produto_desconhecido.png")));
}

// Log rows are listed newest first, and every column is read-only.
TEST_F(DetalhePedido, PedNaoImportadoMostraOLogDoPedidoDoMaisNovo) {
    TfrmPedNaoImportado janela(nullptr, QStringLiteral("Pedido 5201"), QStringLiteral("5201"));
    const vtq::ui::DataSetGridView& g = *janela.grade();
    EXPECT_EQ(janela.size(), QSize(1103, 371));
    EXPECT_EQ(g.objectName(), QStringLiteral("grdLogPedNaoImp"));
    EXPECT_EQ(janela.WallpaperIntegrador1->CorFontTitulo(), vtq::ui::corDeTColor(6699784));
    EXPECT_EQ(janela.findChild<QScrollArea*>("ScrollBox1")->palette().color(QPalette::Window),
              vtq::ui::corDeTColor(14474460));
    EXPECT_EQ(titulos(g), kTitulosLog);
    // Inserted at 10:00, 11:30 and 09:15, the rows are expected as 11:30, 10:00, 09:15.
    EXPECT_EQ(coluna(g, "Dt. Processamento"),
              QStringList({"01/12/2026 11:30:00", "01/12/2026 10:00:00", "01/12/2026 09:15:00"}));
    EXPECT_EQ(coluna(g, "Erro"), QStringList({"Produto \"10\" inativo", "Cliente 'São João' sem praça", "Início"}));
    for (int c = 0; c < g.model()->columnCount(); ++c)
        EXPECT_FALSE(g.model()->flags(g.model()->index(0, c)) & Qt::ItemIsEditable) << c;
}

// An error text wider than its column is read whole, wrapped, in the read-only box under the grid,
// which follows the focused row; line breaks of any kind stay breaks. The cut cell also shows it in
// its tooltip. The rejected-items window has no such box.
TEST_F(DetalhePedido, PedNaoImportadoMostraOErroInteiroSobAGrade) {
    // The sentence repeated six times is far wider than any column. It contains no apostrophe, so
    // it can be placed inside the quoted SQL literal with arg() and no escaping.
    const QString longo = QStringLiteral(
                              "ORA-20001: Não foi possível gravar o pedido 5203 porque o produto 2001 "
                              "não está cadastrado na filial 1 nem na região de preço 3; ")
                              .repeated(6);
    // The older row (09:00) holds a CRLF and a lone CR. Both are expected to become single line
    // breaks, giving three lines in the box.
    exec(QStringLiteral("INSERT INTO VTQTBL_LOGIMPPED_ANYMARKET (DTPROCESSAMENTO, PROCESSO, ERRO, NUMPEDRCA) VALUES "
                        "('2026-12-03 10:00:00', 'Importação', '%1', 5203), "
                        "('2026-12-03 09:00:00', 'Validação', 'Linha 1' || CHR(13) || CHR(10) || 'Linha 2' || "
                        "CHR(13) || 'Linha 3', 5203)")
             .arg(longo));
    TfrmPedNaoImportado janela(nullptr, QStringLiteral("Pedido 5203"), QStringLiteral("5203"));
    // Shown and processed so that isVisible and the geometry checks below see the real layout.
    janela.show();
    QApplication::processEvents();
    vtq::ui::DataSetGridView& g = *janela.grade();
    QPlainTextEdit* caixa = janela.textoInteiro();
    ASSERT_NE(caixa, nullptr);
    EXPECT_TRUE(caixa->isReadOnly());
    EXPECT_TRUE(caixa->isVisible());
    EXPECT_NE(caixa->lineWrapMode(), QPlainTextEdit::NoWrap);
    // Compares window-relative positions: the top of the box must not be above the bottom of the
    // grid.
    EXPECT_GE(caixa->mapTo(&janela, QPoint(0, 0)).y(), g.mapTo(&janela, QPoint(0, g.height())).y()) << "under the grid";
    EXPECT_LE(caixa->mapTo(&janela, QPoint(0, caixa->height())).y(), janela.height()) << "inside the window";

    const int erro = colunaDe(g, "Erro");
    // Proves the cell really is cut, so the tooltip and the box are needed to read it whole.
    EXPECT_LT(g.columnWidth(erro), QFontMetrics(g.font()).horizontalAdvance(longo)) << "the grid cuts it";
    // cutText gives the whole text used as the tooltip of a cut cell.
    EXPECT_EQ(g.cutText(g.model()->index(0, erro)), longo) << "the tooltip's text";
    // The box is already filled when the window opens, because the newest row (row 0) is current.
    EXPECT_EQ(caixa->toPlainText(), longo) << "the newest row is focused on opening";

    // Moving to another row in any column refreshes the box.
    g.setCurrentIndex(g.model()->index(1, 0));   // any column of the row
    EXPECT_EQ(caixa->toPlainText(), QStringLiteral("Linha 1\nLinha 2\nLinha 3"));
    // Three blocks means CRLF counts as one break, not two.
    EXPECT_EQ(caixa->document()->blockCount(), 3);

    const QString destino = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    if (!destino.isEmpty()) {
        g.setCurrentIndex(g.model()->index(0, erro));
        QApplication::processEvents();
        QDir().mkpath(destino);
        EXPECT_TRUE(janela.grab().save(QDir(destino).filePath("detalhe_ped_nao_importado_erro_longo.png")));
    }

    // A log window without rows still has the box, just empty; the rejected-items window has none,
    // so it returns nullptr.
    TfrmPedNaoImportado semLog(nullptr, QStringLiteral("Pedido 4103"), QStringLiteral("4103"));
    ASSERT_NE(semLog.textoInteiro(), nullptr);
    EXPECT_TRUE(semLog.textoInteiro()->toPlainText().isEmpty());
    TfrmItensRejeitados itens(nullptr, QStringLiteral("Pedido 4101"), QStringLiteral("4101"));
    EXPECT_EQ(itens.textoInteiro(), nullptr);
}

// Each opening starts from the design statement: no condition of an earlier order remains, and an
// order without rows (or a number that is none) gives a grid without columns.
TEST_F(DetalhePedido, CadaAberturaMostraSoOPedidoDaVez) {
    // Each case opens a fresh window through one of the two factories, both seen as
    // TfrmDetalhePedido. Order 4101 is opened again after 4102 and 4103, to show that no earlier
    // filter is left over.
    struct Caso {
        const char* nome;
        std::function<std::unique_ptr<TfrmDetalhePedido>(const QString&)> abrir;
        const char* pedido;
        int linhas;           // 0: no columns either
        const char* rodape;   // what the footer says ("" nothing)
    };
    const auto itens = [](const QString& n) {
        return std::unique_ptr<TfrmDetalhePedido>(new TfrmItensRejeitados(nullptr, n, n));
    };
    const auto log = [](const QString& n) {
        return std::unique_ptr<TfrmDetalhePedido>(new TfrmPedNaoImportado(nullptr, n, n));
    };
    const char* const semLog = "Nenhum registro no log de importação deste pedido.";
    // "41O1" and "52O1" use a letter in place of a digit, so they are not numbers. They are
    // expected to give no rows, no columns and no message. Order 4101 has items but no log, so the
    // log window shows the footer text.
    const Caso casos[] = {
        {"itens do primeiro", itens, "4101", 3, ""},       {"itens do segundo", itens, "4102", 1, ""},
        {"pedido sem itens", itens, "4103", 0, ""},        {"itens de novo", itens, "4101", 3, ""},
        {"número que não é número", itens, "41O1", 0, ""}, {"log do primeiro", log, "5201", 3, ""},
        {"pedido sem log", log, "4101", 0, semLog},        {"log do segundo", log, "5202", 1, ""},
        {"número sem log", log, "52O1", 0, semLog},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        // The window is destroyed at the end of each iteration, before the next case opens.
        auto janela = k.abrir(QString::fromLatin1(k.pedido));
        const vtq::ui::DataSetGridView& g = *janela->grade();
        EXPECT_EQ(g.model()->rowCount(), k.linhas);
        if (k.linhas == 0) {
            EXPECT_EQ(g.model()->columnCount(), 0);
            // An empty result leaves the grid without a data set, not with an empty one.
            EXPECT_EQ(g.dataSet(), nullptr);
        }
        const int colPedido = colunaDe(g, "Nº Ped. RCA");
        // The colPedido >= 0 guard keeps celula from being asked for column -1 on a grid without
        // columns.
        for (int r = 0; colPedido >= 0 && r < k.linhas; ++r)
            EXPECT_EQ(celula(g, r, "Nº Ped. RCA"), QString::fromLatin1(k.pedido));
        // The recorder is never cleared in this loop, so this proves that none of the nine
        // openings raised a message.
        EXPECT_TRUE(mensagens.entries().empty()) << "no message on opening";
        const QLabel* rodape = janela->lblSemRegistros();
        // isHidden is used rather than isVisible because these windows are never shown, and
        // isVisible would be false for every label.
        EXPECT_EQ(!rodape->isHidden(), *k.rodape != '\0');
        if (*k.rodape) {
            EXPECT_EQ(rodape->text(), QString::fromUtf8(k.rodape));
        }
    }
}

// A log that cannot be read is said so under the grid, not taken for an empty one.
TEST_F(DetalhePedido, LogQueNaoAbreDizQueNaoFoiConsultado) {
    // Renaming the table makes the log query fail. The old name is restored right after the window
    // is built, so later tests and their TRUNCATE find it again.
    vtq::test::exec("ALTER TABLE VTQTBL_LOGIMPPED_ANYMARKET RENAME TO VTQTBL_LOGIMPPED_FORA");
    TfrmPedNaoImportado janela(nullptr, QStringLiteral("Log de Importação do Pedido 5201"), QStringLiteral("5201"));
    vtq::test::exec("ALTER TABLE VTQTBL_LOGIMPPED_FORA RENAME TO VTQTBL_LOGIMPPED_ANYMARKET");
    EXPECT_EQ(janela.grade()->model()->columnCount(), 0);
    EXPECT_FALSE(janela.lblSemRegistros()->isHidden());
    EXPECT_EQ(janela.lblSemRegistros()->text(), QStringLiteral("Não foi possível consultar os registros do pedido."));
}

// What the operator types in the barcode column, from the grid down to PCPEDIFV, as another
// session sees it (so only committed values count).
TEST_F(DetalhePedido, CodigoDeBarrasAceitaDeZeroEmDianteEGravaNaHora) {
    // The cases run in order on the same cell. The three rejections come first and expect the
    // original code; each accepted case expects the value it typed, trimmed.
    struct Caso {
        const char* digitado;
        bool aceito;
        const char* gravado;   // PCPEDIFV.CODAUXILIAR of item 4101/1 afterwards, "" for NULL
    };
    const Caso casos[] = {
        {"", false, "7890000000017"},
        {"-5", false, "7890000000017"},
        {"99999999999999999999", false, "7890000000017"},   // 20 digits: more than a barcode holds
        {"0", true, "0"},
        {"7891000315507", true, "7891000315507"},
        {" 12 ", true, "12"},
    };
    TfrmItensRejeitados janela(nullptr, QStringLiteral("Pedido 4101"), QStringLiteral("4101"));
    vtq::ui::DataSetGridView& g = *janela.grade();
    const QModelIndex codigo = g.model()->index(0, janela.colunaCodAuxiliar());
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.digitado);
        // Cleared so each case's messages are checked on their own.
        mensagens.clear();
        // A refused edit must leave the displayed text as it was before the call.
        const QString antes = codigo.data().toString();
        EXPECT_EQ(g.model()->setData(codigo, QString::fromLatin1(k.digitado), Qt::EditRole), k.aceito);
        EXPECT_EQ(codigo.data().toString(), k.aceito ? QString::fromLatin1(k.gravado) : antes);
        // COALESCE makes a NULL compare as "", matching the "" convention of gravado.
        EXPECT_EQ(scalar("SELECT COALESCE(CODAUXILIAR::text, '') FROM PCPEDIFV WHERE NUMPEDRCA = 4101 AND NUMSEQ = 1")
                      .toString(),
                  QString::fromLatin1(k.gravado));
        // A refusal must produce exactly this one warning text.
        if (k.aceito) EXPECT_TRUE(mensagens.entries().empty());
        else EXPECT_EQ(textos(MessageService::Kind::Warn), QStringList({"Informe um código de barras válido!"}));
    }
    // The other items were never touched.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PCPEDIFV WHERE NUMPEDRCA = 4101 AND NUMSEQ = 2 AND CODAUXILIAR IS NULL").toInt(), 1);
    EXPECT_EQ(scalar("SELECT CODAUXILIAR::text FROM PCPEDIFV WHERE NUMPEDRCA = 4102").toString(), "7890000000017");
}

// The update names the item by order and sequence; when that is no row or several, nothing stays.
TEST_F(DetalhePedido, CodigoDeBarrasQueNaoAtingeUmaLinhaSoEDesfeito) {
    // The update is expected to commit only when it matches exactly one row; zero or two matches
    // are refused with a warning and leave no change.
    TfrmItensRejeitados janela(nullptr, QStringLiteral("Pedido 4101"), QStringLiteral("4101"));
    vtq::ui::DataSetGridView& g = *janela.grade();
    const int col = janela.colunaCodAuxiliar();

    // Item 3 removed by someone else after the window read it.
    exec("DELETE FROM PCPEDIFV WHERE NUMPEDRCA = 4101 AND NUMSEQ = 3");
    // The update finds no row, so it is refused and the cell keeps 7890000000031.
    EXPECT_FALSE(g.model()->setData(g.model()->index(2, col), QStringLiteral("555"), Qt::EditRole));
    EXPECT_EQ(g.model()->index(2, col).data().toString(), QStringLiteral("7890000000031"));
    ASSERT_EQ(textos(MessageService::Kind::Warn).size(), 1);
    EXPECT_TRUE(textos(MessageService::Kind::Warn)[0].contains("não foi encontrado")) << textos(MessageService::Kind::Warn)[0].toStdString();

    // Item 2 twice (a table without its key): the update touched both and must be undone.
    mensagens.clear();
    // Dropping the primary key lets a second (4101, 2) row exist, so the update by order and
    // sequence matches two rows.
    exec("ALTER TABLE PCPEDIFV DROP CONSTRAINT \"PK_PCPEDIFV\"");
    exec("INSERT INTO PCPEDIFV (NUMPEDRCA, NUMSEQ, CODPROD) VALUES (4101, 2, 20)");
    EXPECT_FALSE(g.model()->setData(g.model()->index(1, col), QStringLiteral("555"), Qt::EditRole));
    // The refused edit leaves sequence 2's cell as it was, and its barcode is NULL.
    EXPECT_EQ(g.model()->index(1, col).data().toString(), QString());
    ASSERT_EQ(textos(MessageService::Kind::Warn).size(), 1);
    EXPECT_TRUE(textos(MessageService::Kind::Warn)[0].contains("corresponde a 2 linhas"));
    // A commit of the window's session now would keep anything not rolled back.
    login->dbLogin.commit();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PCPEDIFV WHERE CODAUXILIAR = 555").toInt(), 0);

    // The duplicate is the only (4101, 2) row without CGCCLI. It is deleted and the key restored,
    // because TRUNCATE in SetUp clears rows but does not bring back a dropped constraint.
    exec("DELETE FROM PCPEDIFV WHERE NUMPEDRCA = 4101 AND NUMSEQ = 2 AND CGCCLI IS NULL");
    exec("ALTER TABLE PCPEDIFV ADD CONSTRAINT \"PK_PCPEDIFV\" PRIMARY KEY (NUMPEDRCA, NUMSEQ)");
}

TEST_F(DetalhePedido, NomePropostoSemDoisPontosNemCaracteresProibidos) {
    struct Caso {
        const char* titulo;
        const char* nome;
    };
    const Caso casos[] = {
        {"Itens rejeitados: pedido 4101", "Itens rejeitados pedido 4101.xlsx"},
        {"Pedido 12/2026 \"web\" <A|B> *?", "Pedido 12_2026 _web_ _A_B_ __.xlsx"},
        {"C:\\Temp\\ação", "C_Temp_ação.xlsx"},
        {"Linha\tcom tab. ", "Linha_com tab.xlsx"},
        {":::", "Exportacao.xlsx"},
    };
    for (const Caso& k : casos)
        EXPECT_EQ(TfrmDetalhePedido::NomeArquivoProposto(QString::fromUtf8(k.titulo)), QString::fromUtf8(k.nome)) << k.titulo;

    // ".xlsx" in any case and ".xls" are kept as typed. Any other ending, even one that looks like
    // an extension (".csv", ".345"), gets ".xlsx" appended.
    const Caso extensoes[] = {
        {"/tmp/dados", "/tmp/dados.xlsx"},          {"/tmp/dados.XLSX", "/tmp/dados.XLSX"},
        {"/tmp/dados.xls", "/tmp/dados.xls"},       {"/tmp/pedido 12.345", "/tmp/pedido 12.345.xlsx"},
        {"/tmp/dados.csv", "/tmp/dados.csv.xlsx"},
    };
    for (const Caso& k : extensoes)
        EXPECT_EQ(TfrmDetalhePedido::ComExtensaoXlsx(QString::fromUtf8(k.titulo)), QString::fromUtf8(k.nome)) << k.titulo;
}

// The sheet holds what the grid shows, each value in its own type; hidden columns stay out.
TEST_F(DetalhePedido, ExportaAPlanilhaComCelulasTipadas) {
    // The last column is hidden before exporting so the test can check it stays out. The typed
    // name has no extension, and answering yes to the open question sends the file to the open
    // hook.
    TfrmItensRejeitados janela(nullptr, QStringLiteral("Itens: pedido 4101"), QStringLiteral("4101"));
    vtq::ui::DataSetGridView& g = *janela.grade();
    g.setColumnHidden(colunaDe(g, "Versão Package Integração"), true);
    resposta = pasta.filePath(QStringLiteral("itens 4101"));   // typed without extension
    mensagens.answer = true;
    janela.Exportar();

    // The file is written under the typed name with ".xlsx" appended.
    const QString arquivo = resposta + QStringLiteral(".xlsx");
    EXPECT_EQ(propostas, QStringList({QDir(pasta.path()).filePath("Itens pedido 4101.xlsx")}));
    ASSERT_TRUE(QFileInfo::exists(arquivo));
    EXPECT_EQ(abertos, QStringList({arquivo}));
    EXPECT_EQ(textos(MessageService::Kind::Question), QStringList({"Deseja abrir o arquivo gerado?"}));

    const auto c = lerPlanilha(arquivo);
    // An absent cell comes back as "-" in every field, so it fails the comparisons instead of
    // throwing as at() would.
    auto em = [&](const char* ref) {
        const auto it = c.find(QString::fromLatin1(ref));
        return it == c.end() ? Celula{"-", "-", "-"} : it->second;
    };
    // Headers: A1..M1, nothing for the hidden last column.
    EXPECT_EQ(em("A1").texto, "Nº Ped. RCA");
    EXPECT_EQ(em("G1").texto, "Cód. Auxiliar");
    EXPECT_EQ(em("L1").texto, "Observação Importação");
    EXPECT_EQ(em("M1").texto, "Dt. Inclusão");
    EXPECT_EQ(c.count("N1"), 0u);
    struct Esperado {
        const char* ref;
        const char* tipo;
        const char* texto;
        const char* formato;
    };
    // Rows 2 to 4 are sequences 1 to 3. B2 (CNPJ/CPF) is text even though it is all digits, and E3
    // is the Nº Seq. of row 3. D2's fraction is 14:05:09, that is 50709 s / 86400 ≈ 0.5869097 of a
    // day.
    const Esperado esperados[] = {
        {"A2", "n", "4101", "0"},                                   // order number
        {"B2", "s", "12345678000190", ""},                          // document: text
        {"D2", "n", "46356.586909722224", "dd/mm/yyyy hh:mm:ss"},   // 30/11/2026 14:05:09
        {"E3", "n", "2", "0"},
        {"G2", "n", "7890000000017", "0"},   // barcode keeps every digit
        {"H2", "s", "Caneta Esferografica 'Azul' \"Bic\"", ""},
        {"J2", "n", "12.5", "#,##0.00"},
        {"L2", "s", "Produto sem estoque / Código \"inválido\" d'água", ""},
        {"M3", "n", "46357", "dd/mm/yyyy"},   // midnight: a date
    };
    for (const Esperado& e : esperados) {
        SCOPED_TRACE(e.ref);
        const Celula x = em(e.ref);
        EXPECT_EQ(x.tipo, QString::fromLatin1(e.tipo));
        // The date serial is compared with a tolerance, since its last digits depend on how the
        // double was written.
        if (QString::fromLatin1(e.ref) == QLatin1String("D2"))
            EXPECT_NEAR(x.texto.toDouble(), 46356.586909722224, 1e-9);
        else
            EXPECT_EQ(x.texto, QString::fromUtf8(e.texto));
        EXPECT_EQ(x.formato, QString::fromLatin1(e.formato));
    }
    // Empty values are empty cells.
    EXPECT_EQ(c.count("G3"), 0u);
    EXPECT_EQ(c.count("K2"), 0u);
    EXPECT_EQ(c.count("A5"), 0u);

    // A whole number with more digits than a sheet number keeps goes out as text, digit for digit.
    TfrmItensRejeitados longo(nullptr, QStringLiteral("Pedido longo"), QStringLiteral("900000000000000123"));
    resposta = pasta.filePath(QStringLiteral("longo.xlsx"));
    longo.Exportar();
    const auto l = lerPlanilha(resposta);
    EXPECT_EQ(l.at("A2").tipo, QStringLiteral("s"));
    EXPECT_EQ(l.at("A2").texto, QStringLiteral("900000000000000123"));
    EXPECT_EQ(l.at("E2").tipo, QStringLiteral("n"));
}

// With no rows, the export only informs and never reaches the save dialog. The scope destroys this
// window before the next one opens.
TEST_F(DetalhePedido, ExportacaoSemRegistrosOuCanceladaNaoGravaNada) {
    {
        TfrmPedNaoImportado vazio(nullptr, QStringLiteral("Pedido 4103"), QStringLiteral("4103"));
        vazio.Exportar();
        EXPECT_EQ(textos(MessageService::Kind::Inform), QStringList({"Nenhum registro encontrado para ser exportado!"}));
        EXPECT_TRUE(propostas.isEmpty()) << "no dialog";
    }
    mensagens.clear();
    TfrmPedNaoImportado janela(nullptr, QStringLiteral("Pedido 5201"), QStringLiteral("5201"));
    // An empty answer means the dialog was cancelled: it was offered once, no message appears and
    // the folder stays empty.
    resposta.clear();   // the operator cancels
    janela.Exportar();
    EXPECT_EQ(propostas.size(), 1);
    EXPECT_TRUE(mensagens.entries().empty());
    EXPECT_TRUE(QDir(pasta.path()).isEmpty());

    // Saved, then not opened.
    resposta = pasta.filePath(QStringLiteral("log.xlsx"));
    // Answering no to the open question saves the file without opening it. C2 is the newest row's
    // error, and A4 is the 09:15 row with a date-time format.
    mensagens.answer = false;
    janela.Exportar();
    EXPECT_TRUE(QFileInfo::exists(resposta));
    EXPECT_TRUE(abertos.isEmpty());
    const auto c = lerPlanilha(resposta);
    EXPECT_EQ(c.at("C2").texto, QStringLiteral("Produto \"10\" inativo"));
    EXPECT_EQ(c.at("A4").formato, QStringLiteral("dd/mm/yyyy hh:mm:ss"));

    // A name typed without extension that meets an existing file: asked here, kept on No.
    mensagens.clear();
    // A 6-byte file that the next export must not overwrite.
    const QString existente = pasta.filePath(QStringLiteral("antigo.xlsx"));
    {
        QFile f(existente);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("antigo");
    }
    // Typed without extension, the name only meets the existing file once ".xlsx" is appended. The
    // window asks about it, and answer is still false, so the old 6 bytes remain and no open
    // question follows.
    resposta = pasta.filePath(QStringLiteral("antigo"));
    janela.Exportar();
    ASSERT_EQ(textos(MessageService::Kind::Question).size(), 1);
    EXPECT_TRUE(textos(MessageService::Kind::Question)[0].contains("já existe"));
    EXPECT_EQ(QFileInfo(existente).size(), 6);

    // A folder that cannot take the file: the operator is told, nothing is offered.
    mensagens.clear();
    // The subfolder does not exist, so saving fails. Exactly one error is raised and no open
    // question is asked.
    resposta = pasta.filePath(QStringLiteral("não existe/log.xlsx"));
    janela.Exportar();
    ASSERT_EQ(textos(MessageService::Kind::Error).size(), 1);
    EXPECT_TRUE(textos(MessageService::Kind::Question).isEmpty());
}

// The corner over the indicator lists the columns; one unticked there is hidden and not exported.
TEST_F(DetalhePedido, CantoDaGradeEscondeColunasQueAExportacaoDeixaDeFora) {
    // The corner button is the grid's direct QAbstractButton child. Unticking the second item
    // (Processo) hides column 1, and the export then holds only Dt. Processamento and Erro.
    TfrmPedNaoImportado janela(nullptr, QStringLiteral("Pedido 5201"), QStringLiteral("5201"));
    janela.show();
    vtq::ui::DataSetGridView& g = *janela.grade();
    auto* canto = g.findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(canto, nullptr);
    QStringList itens;
    // The zero-delay timer can only run while click() is still inside a nested event loop with the
    // popup open. It records the menu's items, triggers the second one and closes the menu; if no
    // popup is active, itens stays empty and the check below fails.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        for (QAction* a : menu->actions()) itens << a->text();
        menu->actions().at(1)->trigger();
        menu->close();
    });
    canto->click();
    EXPECT_EQ(itens, kTitulosLog);
    EXPECT_TRUE(g.isColumnHidden(1));

    resposta = pasta.filePath(QStringLiteral("log.xlsx"));
    janela.Exportar();
    const auto c = lerPlanilha(resposta);
    EXPECT_EQ(c.at("A1").texto, QStringLiteral("Dt. Processamento"));
    EXPECT_EQ(c.at("B1").texto, QStringLiteral("Erro"));
    EXPECT_EQ(c.count("C1"), 0u);
}

// The clipboard is preset to "antes" so that copying an empty cell is proven to overwrite it. The
// money cell copies "12,5", not the displayed "12,50".
TEST_F(DetalhePedido, CtrlCCopiaOTextoDaCelulaEmFoco) {
    TfrmItensRejeitados janela(nullptr, QStringLiteral("Pedido 4101"), QStringLiteral("4101"));
    janela.show();
    vtq::ui::DataSetGridView& g = *janela.grade();
    struct Caso {
        int linha;
        const char* coluna;
        const char* texto;
    };
    const Caso casos[] = {
        {0, "Descrição", "Caneta Esferografica 'Azul' \"Bic\""},
        {0, "Prç. Venda", "12,5"},
        {1, "Cód. Auxiliar", ""},
        {0, "Dt. Abertura Ped. Web", "30/11/2026 14:05:09"},
        {2, "Cód. Auxiliar", "7890000000031"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.coluna);
        QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
        g.setCurrentIndex(g.model()->index(k.linha, colunaDe(g, QString::fromUtf8(k.coluna))));
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("c"));
        QApplication::sendEvent(&g, &tecla);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(k.texto));
    }
}

// FocusIn is sent directly, without showing the window, and must attach the shared grid menu to
// this grid. Fechar rejects the dialog, closes the query and leaves the grid without a data set or
// columns.
TEST_F(DetalhePedido, FocoNaGradeLigaOMenuEFecharDesligaAConsulta) {
    TfrmItensRejeitados janela(nullptr, QStringLiteral("Pedido 4101"), QStringLiteral("4101"));
    QFocusEvent foco(QEvent::FocusIn);
    QApplication::sendEvent(janela.grade(), &foco);
    EXPECT_EQ(dmInterfaces->cxGridMenu.Grid(), janela.grade());
    EXPECT_TRUE(dmDados->qryItensRejeitados.isOpen());

    janela.Fechar();
    EXPECT_EQ(janela.result(), QDialog::Rejected);
    EXPECT_FALSE(dmDados->qryItensRejeitados.isOpen());
    EXPECT_EQ(janela.grade()->dataSet(), nullptr);
    EXPECT_EQ(janela.grade()->model()->columnCount(), 0);

    // The frame's close button closes the window as F4 does.
    TfrmPedNaoImportado log(nullptr, QStringLiteral("Pedido 5201"), QStringLiteral("5201"));
    // Shown so that close() goes through the window's real close path, which must also close the
    // log query and detach the grid.
    log.show();
    EXPECT_TRUE(dmDados->qryLogPedNaoImp.isOpen());
    log.close();
    EXPECT_FALSE(dmDados->qryLogPedNaoImp.isOpen());
    EXPECT_EQ(log.grade()->dataSet(), nullptr);
}

// The main window's way in: built, shown modally, freed; the answer is the modal result.
TEST_F(DetalhePedido, ExecutarMostraAJanelaModalENaoDeixaConsultaAberta) {
    // Executar runs the dialog modally, so the check happens inside its loop. The zero-delay timer
    // finds the active modal window, records its title and closes it with Fechar, which Executar
    // then returns as Rejected.
    QString titulo;
    QTimer::singleShot(0, [&] {
        auto* janela = dynamic_cast<TfrmDetalhePedido*>(QApplication::activeModalWidget());
        if (!janela) return;
        titulo = janela->WallpaperIntegrador1->Titulo();
        janela->Fechar();
    });
    EXPECT_EQ(TfrmItensRejeitados::Executar(nullptr, QStringLiteral("Pedido 4102"), QStringLiteral("4102")),
              QDialog::Rejected);
    EXPECT_EQ(titulo, QStringLiteral("Pedido 4102"));
    EXPECT_FALSE(dmDados->qryItensRejeitados.isOpen());
}

// Skipped unless the picture folder is given. Each window is shown and events are processed so the
// layout is painted before grab(); a null picture stops the test at that window.
TEST_F(DetalhePedido, Fotos) {
    const QString destino = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    if (destino.isEmpty()) GTEST_SKIP() << "VTQ_SCREENSHOT_DIR not set";
    QDir().mkpath(destino);
    TfrmItensRejeitados itens(nullptr, QStringLiteral("Itens rejeitados: pedido 4101"), QStringLiteral("4101"));
    TfrmPedNaoImportado log(nullptr, QStringLiteral("Pedido não importado: 5201"), QStringLiteral("5201"));
    TfrmPedNaoImportado semLog(nullptr, QStringLiteral("Log de Importação do Pedido 4103"), QStringLiteral("4103"));
    const std::pair<QWidget*, const char*> fotos[] = {{&itens, "detalhe_itens_rejeitados"},
                                                      {&log, "detalhe_ped_nao_importado"},
                                                      {&semLog, "detalhe_ped_nao_importado_sem_registros"}};
    for (const auto& [janela, nome] : fotos) {
        janela->show();
        QApplication::processEvents();
        const QPixmap foto = janela->grab();
        ASSERT_FALSE(foto.isNull());
        EXPECT_TRUE(foto.save(QDir(destino).filePath(QString::fromLatin1(nome) + ".png"))) << nome;
    }
}
