// Dataset and grid export: every format read back equal to the source (quotes, accents, markup
// characters, semicolons, line breaks, numbers, dates, empty values), which fields, headings and
// texts each takes, the filter choice, the refusal of an empty dataset, the proposed file name and
// money cells in cents with two places.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cctype>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

#include "platform/vcl/WallClock.h"
#include "ui/kit/DataSetGrid.h"
#include "ui/uExportacao.h"

using namespace vtq::dataset;
using namespace vtq::ui;
using Kind = vtq::erp::MessageService::Kind;

// Lets googletest print a QString in a failed expectation as quoted UTF-8 text. It is found
// through argument-dependent lookup because QString lives in the global namespace.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

using Linhas = std::vector<QStringList>;

// ---- the source and what each kind of text of it is ------------------------------------------

const QString kNome = QString::fromUtf8("Ação \"especial\"; <b> & cia");
// A CR LF inside a field. The delimited and HTML/XML readers expect it back as it is, while the
// RTF and OpenDocument readers get a single LF (see quebrasUnicas).
const QString kObs = QStringLiteral("linha 1\r\nlinha 2");

// Field names in dataset order. Index 5 is INTERNO, so kInterno, visiveis and the hidden field in
// preencher all point at the same column.
const QStringList kNomes = {"CODIGO", "NOME", "OBS", "VALOR", "EMISSAO", "INTERNO", "ATIVO"};
// Display labels, set on the field definitions by index in preencher. The TXT, HTM and XLS
// headings use these, while CSV, XML, RTF and ODS use the names.
const QStringList kRotulos = {"Código", "Nome", "Observação", "Valor", "Emissão", "Interno", "Ativo"};
// Values as text.
const Linhas kValores = {
    {"1", kNome, kObs, "1234.5", "16/12/2026", "x;y", "True"},
    {"2", "", "", "-0.25", "", "", "False"},
    {"3", "  dois  espaços", "só\nLF", "1000000", "02/01/2027", "<i>", "True"},
};
// Display texts: the value's display format applies.
const Linhas kExibicao = {
    {"1", kNome, kObs, "1.234,50", "16/12/2026", "x;y", "True"},
    {"2", "", "", "-0,25", "", "", "False"},
    {"3", "  dois  espaços", "só\nLF", "1.000.000,00", "02/01/2027", "<i>", "True"},
};
// Index into kNomes, kRotulos and every row of kValores/kExibicao. It is the field preencher marks
// invisible.
const int kInterno = 5;   // the one hidden field

// Takes the list by value and drops the hidden column. For kNomes this gives CODIGO, NOME, OBS,
// VALOR, EMISSAO, ATIVO.
QStringList visiveis(QStringList l) {
    l.removeAt(kInterno);
    return l;
}
// Applies the single-row version to every row, so heading and data rows lose the same column.
Linhas visiveis(const Linhas& ls) {
    Linhas out;
    for (const auto& l : ls) out.push_back(visiveis(l));
    return out;
}
// The heading row goes first, then the data rows, matching the order every exporter writes.
Linhas comCabecalho(const QStringList& cabecalho, const Linhas& linhas) {
    Linhas out{cabecalho};
    out.insert(out.end(), linhas.begin(), linhas.end());
    return out;
}
// RTF and OpenDocument paragraphs know one kind of line break.
Linhas quebrasUnicas(Linhas ls) {
    // Only CR LF pairs are collapsed. "linha 1\r\nlinha 2" becomes "linha 1\nlinha 2", while the
    // LF-only "só\nLF" is left untouched.
    for (auto& l : ls)
        for (auto& s : l) s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return ls;
}

// Builds the seven-field, three-record source shared by most cases and leaves the cursor on the
// first record.
void preencher(ClientDataSet& ds) {
    // The Brazilian locale gives VALOR its display text. 1234.5 with 'f' and 2 places becomes
    // "1.234,50", and 1e6 becomes "1.000.000,00", as in kExibicao.
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    std::vector<FieldDef> defs = {{"CODIGO", FieldType::Integer}, {"NOME", FieldType::String},
                                  {"OBS", FieldType::Memo},       {"VALOR", FieldType::Float},
                                  {"EMISSAO", FieldType::Date},   {"INTERNO", FieldType::String},
                                  {"ATIVO", FieldType::Boolean}};
    // Labels are paired with definitions by position, so kRotulos must stay in the same order as
    // defs.
    for (size_t i = 0; i < defs.size(); ++i) defs[i].displayLabel = kRotulos[qsizetype(i)];
    // Only VALOR has a display format. Every other field's display text equals its value text,
    // which is why kValores and kExibicao differ only in that column.
    defs[3].displayFormat = [br](const QVariant& v) { return br.toString(v.toDouble(), 'f', 2); };
    // INTERNO is the one invisible field. The exporters that take "visible fields" drop it, and
    // those that take every field keep it.
    defs[kInterno].visible = false;
    ds.fieldDefs = defs;
    // The definitions must be set before createDataSet, and the dataset must be created before
    // appendRecord.
    ds.createDataSet();
    ds.appendRecord({1, kNome, kObs, 1234.5, QDate(2026, 12, 16), "x;y", true});
    // NOME is an empty string while OBS, EMISSAO and INTERNO are null. The delimited formats show
    // both as "", the XLS reader finds no cell for either, but ODS keeps NOME as an empty string
    // cell and the nulls as invalid.
    ds.appendRecord({2, QString(""), QVariant(), -0.25, QVariant(), QVariant(), false});
    ds.appendRecord({3, "  dois  espaços", QString::fromUtf8("só\nLF"), 1e6, QDate(2027, 1, 2), "<i>", true});
    // Rewinds, because the CSV export starts at the current record and appending leaves the cursor
    // on the last one.
    ds.first();
}

// ---- readers ---------------------------------------------------------------------------------

QByteArray ler(const QString& arquivo) {
    // A file that cannot be opened reads as empty, so a missing output shows up as a failed
    // comparison rather than an exception.
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ";"-separated lines, fields quoted with doubled inner quotes; a line ends with CR LF only. A
// ";" at the end of a line leaves an empty last field.
Linhas lerDelimitado(const QByteArray& bytes) {
    // The whole file is decoded as UTF-8 before parsing, so accented text is compared as
    // characters.
    const QString s = QString::fromUtf8(bytes);
    Linhas linhas;
    QStringList linha;
    QString campo;
    // True while inside a quoted field, where ";" and line breaks are data.
    bool aspas = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (aspas) {
            // Inside quotes, a doubled quote yields one literal quote and skips the second. So
            // "\"\"especial\"\"" reads back as "especial" in quotes.
            if (c == '"' && i + 1 < s.size() && s[i + 1] == '"')
                campo += s[++i];
            else if (c == '"')
                aspas = false;
            else
                campo += c;
        } else if (c == '"') {
            // A quote outside quotes opens a quoted section. The quote itself is not kept.
            aspas = true;
        } else if (c == ';') {
            linha << campo;
            campo.clear();
        } else if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
            // Skips the LF of the pair; the loop's increment moves past it.
            ++i;
            // CR LF closes both the field and the line. "A;\r\n" yields the line {"A", ""}.
            linha << campo;
            campo.clear();
            linhas.push_back(linha);
            linha.clear();
        } else if (c == '\r' || c == '\n') {
            // A line break outside quotes, or a lone CR or LF, is a failure. Any field holding a
            // line break must therefore come out quoted.
            ADD_FAILURE() << "a bare line break outside quotes at " << i;
        } else {
            campo += c;
        }
    }
    // Text left over after the last character means the final line was not closed by CR LF.
    EXPECT_TRUE(campo.isEmpty() && linha.isEmpty()) << "the last line has no CR LF";
    return linhas;
}

// The texts of every <tr>'s <th> and <td>.
Linhas lerHtml(const QByteArray& bytes, QString* borda = nullptr) {
    // The HTML is read with an XML reader, so the exported page must be well-formed XML, with `<`,
    // `>` and `&` in the data escaped.
    QXmlStreamReader x(bytes);
    Linhas linhas;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        // Records the border attribute of the table. With several tables, the last one read wins.
        if (x.name() == u"table" && borda) *borda = x.attributes().value("border").toString();
        // Each <tr> starts a row. Cells met before any <tr> would have no row to go into.
        if (x.name() == u"tr") linhas.emplace_back();
        // readElementText fails on a child element, so a cell must hold plain escaped text. This
        // is what proves "<b>" and "<razão>" were escaped.
        if (x.name() == u"th" || x.name() == u"td") linhas.back() << x.readElementText();
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return linhas;
}

// Under the document element: one list per record of (element name, text).
struct XmlLido {
    // Local name of the document element.
    QString raiz;
    // One entry per record element, holding (field element name, text) pairs in document order.
    std::vector<std::vector<std::pair<QString, QString>>> linhas;
};
XmlLido lerXml(const QByteArray& bytes) {
    QXmlStreamReader x(bytes);
    XmlLido lido;
    // Current element depth: 1 is the root, 2 a record, 3 a field.
    int nivel = 0;
    while (!x.atEnd()) {
        const auto t = x.readNext();
        // Closing tags lower the depth. Field elements never reach here because readElementText
        // consumes their end tag.
        if (t == QXmlStreamReader::EndElement) --nivel;
        if (t != QXmlStreamReader::StartElement) continue;
        ++nivel;
        // The depth decides the role. The root names the document, each depth-2 element opens a
        // record, and depth-3 elements are fields.
        if (nivel == 1)
            lido.raiz = x.name().toString();
        else if (nivel == 2)
            lido.linhas.emplace_back();
        else if (nivel == 3) {
            const QString nome = x.name().toString();
            lido.linhas.back().push_back({nome, x.readElementText()});
            // readElementText already moved past </field>, so the depth is lowered here instead of
            // by an EndElement event.
            --nivel;
        }
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return lido;
}

// Pulls one entry out of a zip by running the external unzip tool with -p, which writes the entry
// to standard output. unzip must be on the PATH.
QByteArray descompactar(const QString& zip, const QString& entrada) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, entrada});
    // Waits at most 30 seconds. Standard output is returned even after a failure, so later parsing
    // sees whatever was printed.
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << entrada.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// "_x000D_" and the like stand for characters in spreadsheet strings.
QString decodificarXlsx(QString s) {
    // Matches an escape of exactly four hex digits between "_x" and "_".
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype de = 0;
    for (auto it = re.globalMatch(s); it.hasNext();) {
        const auto m = it.next();
        // Copies the text before the match, then the character with that code. For example,
        // "a_x000D_b" becomes "a", CR, "b".
        out += s.mid(de, m.capturedStart() - de) + QChar(m.captured(1).toUShort(nullptr, 16));
        de = m.capturedEnd();
    }
    // Appends the text after the last escape, or the whole string when there was none.
    return out + s.mid(de);
}

// Cells by row and column; a string as QString, a number as double, a truth value as bool, an
// absent cell invalid. `estilos` gets the style index of every cell that has one.
std::vector<std::vector<QVariant>> lerXlsx(const QString& arquivo,
                                           std::map<std::pair<int, int>, int>* estilos = nullptr) {
    // The shared string table, indexed by order of appearance. Cells of type "s" point into it.
    QStringList compartilhadas;
    QXmlStreamReader ss(descompactar(arquivo, QStringLiteral("xl/sharedStrings.xml")));
    while (!ss.atEnd())
        if (ss.readNext() == QXmlStreamReader::StartElement && ss.name() == u"si") {
            QString texto;
            while (!(ss.readNext() == QXmlStreamReader::EndElement && ss.name() == u"si") && !ss.atEnd())
                if (ss.isStartElement() && ss.name() == u"t") texto += ss.readElementText();
            compartilhadas << decodificarXlsx(texto);
        }
    std::vector<std::vector<QVariant>> linhas;
    QXmlStreamReader x(descompactar(arquivo, QStringLiteral("xl/worksheets/sheet1.xml")));
    while (!x.atEnd()) {
        // Only <c> cell elements matter. Their position comes from the "r" reference, not from
        // their order in the file.
        if (x.readNext() != QXmlStreamReader::StartElement || x.name() != u"c") continue;
        const QString ref = x.attributes().value("r").toString();
        const QString tipo = x.attributes().value("t").toString();
        const QString estilo = x.attributes().value("s").toString();
        int col = 0, i = 0;
        // Column letters are read in base 26 with A=1. "AB" gives 1*26+2=28, and 27 after the
        // decrement. "B3" gives column 1, row 2.
        for (; i < ref.size() && ref[i].isLetter(); ++i) col = col * 26 + (ref[i].unicode() - 'A' + 1);
        // Rows in the reference are 1-based; here they become 0-based.
        const int row = ref.mid(i).toInt() - 1;
        --col;
        QString v;
        // Reads up to </c>, keeping the text of <v>. A cell without <v> keeps an empty value.
        while (!(x.readNext() == QXmlStreamReader::EndElement && x.name() == u"c") && !x.atEnd())
            if (x.isStartElement() && x.name() == u"v") v = x.readElementText();
        // Rows and columns grow on demand. Any cell never written stays an invalid QVariant, which
        // is how empty values are expected.
        if (int(linhas.size()) <= row) linhas.resize(size_t(row) + 1);
        auto& l = linhas[size_t(row)];
        if (int(l.size()) <= col) l.resize(size_t(col) + 1);
        // "s" is a shared-string index, where an out-of-range index gives an empty string. "b" is
        // true only for "1". Every other cell is read as a double, so dates come back as serial
        // day numbers.
        if (tipo == "s")
            l[size_t(col)] = compartilhadas.value(v.toInt());
        else if (tipo == "b")
            l[size_t(col)] = v == "1";
        else
            l[size_t(col)] = v.toDouble();
        // Stores the raw style index. formatosXlsx turns it into a number format code.
        if (estilos && !estilo.isEmpty()) (*estilos)[{row, col}] = estilo.toInt();
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return linhas;
}

// The number format code of each cell style of an xlsx file, by style index ("" for General).
std::vector<QString> formatosXlsx(const QString& arquivo) {
    // Built-in number format ids 0 to 4 are preset. The file's own <numFmt> entries add to or
    // replace them.
    std::map<int, QString> codigos = {{0, ""}, {1, "0"}, {2, "0.00"}, {3, "#,##0"}, {4, "#,##0.00"}};   // built in
    std::vector<QString> formatos;
    QXmlStreamReader x(descompactar(arquivo, QStringLiteral("xl/styles.xml")));
    bool emXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"numFmt")
            codigos[x.attributes().value("numFmtId").toInt()] = x.attributes().value("formatCode").toString();
        // True only between the start and end of <cellXfs>. This keeps the <xf> entries of other
        // lists out, so positions here match the cells' "s" index.
        if (x.name() == u"cellXfs") emXfs = x.isStartElement();
        // Each <xf> appends its format. An id with no known code maps to an empty string through
        // operator[].
        if (emXfs && x.isStartElement() && x.name() == u"xf")
            formatos.push_back(codigos[x.attributes().value("numFmtId").toInt()]);
    }
    return formatos;
}

// Cell texts of an RTF table: \cell ends a cell, \row a row, \line is a line break.
Linhas lerRtf(const QByteArray& bytes) {
    // Collects rows at \row and cells at \cell. Text outside a cell is kept until the next \cell.
    Linhas linhas;
    QStringList linha;
    QString celula;
    // One ignore flag per brace group. A new group starts with its parent's flag, so skipping a
    // destination covers everything nested in it.
    std::vector<bool> ignorar{false};
    int pularFallback = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '{') {
            ignorar.push_back(ignorar.back());
        } else if (c == '}') {
            ignorar.pop_back();
        } else if (c == '\\') {
            const char n = i + 1 < bytes.size() ? bytes[i + 1] : 0;
            // An escaped backslash or brace is literal text.
            if (n == '\\' || n == '{' || n == '}') {
                if (!ignorar.back()) celula += QChar(n);
                ++i;
            } else if (n == '\'') {
                // \'hh is one byte given in hex, taken as a Latin-1 code. The increment of 3 skips
                // the quote and the two digits.
                if (!ignorar.back()) celula += QChar(bytes.mid(i + 2, 2).toInt(nullptr, 16));
                i += 3;
            } else if (n == '*') {
                // \* marks an optional destination; the rest of its group is skipped.
                ignorar.back() = true;
                ++i;
            } else {
                qsizetype j = i + 1;
                while (j < bytes.size() && std::isalpha(uchar(bytes[j]))) ++j;
                const QByteArray palavra = bytes.mid(i + 1, j - i - 1);
                qsizetype k = j;
                if (k < bytes.size() && bytes[k] == '-') ++k;
                while (k < bytes.size() && std::isdigit(uchar(bytes[k]))) ++k;
                const int numero = bytes.mid(j, k - j).toInt();
                if (k < bytes.size() && bytes[k] == ' ') ++k;
                // Leaves the index on the last consumed byte, since the loop's increment moves
                // past it.
                i = k - 1;
                // Font, colour, style and info tables are skipped for the rest of their group.
                if (palavra == "fonttbl" || palavra == "colortbl" || palavra == "stylesheet" || palavra == "info")
                    ignorar.back() = true;
                if (ignorar.back()) continue;
                if (palavra == "u") {
                    celula += QChar(ushort(short(numero)));
                    pularFallback = 1;
                } else if (palavra == "line") {
                    // \line is the only line break kept, so a CR LF in the data reads back as a
                    // single "\n".
                    celula += '\n';
                } else if (palavra == "tab") {
                    celula += '\t';
                } else if (palavra == "cell") {
                    linha << celula;
                    celula.clear();
                } else if (palavra == "row") {
                    linhas.push_back(linha);
                    linha.clear();
                }
            }
        } else if (c == '\r' || c == '\n') {
        } else if (pularFallback > 0) {
            --pularFallback;
        } else if (!ignorar.back()) {
            // Any other byte outside skipped groups is text, read as Latin-1.
            celula += QChar(uchar(c));
        }
    }
    return linhas;
}

// Cells of the first table: a float as double, a date as QDate, a truth value as bool, a string
// as QString, an empty cell invalid. Paragraphs are joined by "\n"; <text:s/> runs are spaces.
// `casas` gets the decimal places of each cell's number style (-1 without one).
std::vector<std::vector<QVariant>> lerOds(const QString& arquivo, std::vector<std::vector<int>>* casas = nullptr) {
    std::vector<std::vector<QVariant>> linhas;
    std::map<QString, int> casasDoFormato;        // number style -> decimal places
    std::map<QString, QString> formatoDoEstilo;   // cell style -> number style
    // Name of the number style being read, so its nested <number:number> can be credited with its
    // decimal places.
    QString formato;
    QXmlStreamReader x(descompactar(arquivo, QStringLiteral("content.xml")));
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement) continue;
        if (x.name() == u"number-style") formato = x.attributes().value("style:name").toString();
        // Only the number element of the data-style namespace carries decimal places. Other
        // elements named "number" are ignored.
        if (x.name() == u"number" && x.namespaceUri().endsWith(u"datastyle:1.0"))
            casasDoFormato[formato] = x.attributes().value("number:decimal-places").toInt();
        // Cell styles that point to a number style. A cell reaches its decimal places through
        // style name, then number style, then places.
        if (x.name() == u"style" && x.attributes().hasAttribute("style:data-style-name"))
            formatoDoEstilo[x.attributes().value("style:name").toString()] =
                x.attributes().value("style:data-style-name").toString();
        // Every <table-row> opens a row in both the values and the decimal-places tables, so the
        // two stay aligned by row.
        if (x.name() == u"table-row") {
            linhas.emplace_back();
            if (casas) casas->emplace_back();
        }
        if (x.name() != u"table-cell") continue;
        const auto a = x.attributes();
        if (casas) {
            const auto f = formatoDoEstilo.find(a.value("table:style-name").toString());
            // A cell style without a number style, or a number style without decimal places, is
            // recorded as -1.
            const auto n = f == formatoDoEstilo.end() ? casasDoFormato.end() : casasDoFormato.find(f->second);
            casas->back().push_back(n == casasDoFormato.end() ? -1 : n->second);
        }
        // The value type decides the QVariant. A cell without one, such as an empty cell, stays
        // invalid.
        const QString tipo = a.value("office:value-type").toString();
        QStringList paragrafos;
        // Reads up to </table-cell>. Each <p> starts a paragraph, and <s> adds text:c spaces,
        // defaulting to one when the attribute is absent or zero. Text is expected inside a
        // paragraph.
        while (!(x.readNext() == QXmlStreamReader::EndElement && x.name() == u"table-cell") && !x.atEnd()) {
            if (x.isStartElement() && x.name() == u"p")
                paragrafos << QString();
            else if (x.isStartElement() && x.name() == u"s")
                paragrafos.back() +=
                    QString(x.attributes().value("text:c").toInt() ? x.attributes().value("text:c").toInt() : 1, ' ');
            else if (x.isStartElement() && x.name() == u"tab")
                paragrafos.back() += '\t';
            else if (x.isCharacters())
                paragrafos.back() += x.text();
        }
        // Floats come from office:value rather than the shown text. The money cells must therefore
        // be written as float cells for their doubles to match.
        QVariant v;
        if (tipo == "float")
            v = a.value("office:value").toDouble();
        else if (tipo == "date")
            v = QDate::fromString(a.value("office:date-value").toString(), Qt::ISODate);
        else if (tipo == "boolean")
            v = a.value("office:boolean-value") == u"true";
        else if (tipo == "string")
            v = paragrafos.join('\n');
        linhas.back().push_back(v);
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    return linhas;
}

// ---- fixture ---------------------------------------------------------------------------------

class ExportacaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An invalid temporary directory stops the case before anything is written.
        ASSERT_TRUE(dir.isValid());
        preencher(ds);
        // Every message the exporter shows is recorded instead of displayed, with the kind, the
        // text, and a canned answer to questions.
        exp.mensagens = &msgs;
        // Stands in for the save dialog. Each request is recorded, and an empty chosen path counts
        // as a cancelled dialog.
        exp.dialogoSalvar =
            [this](const TExportacao::PedidoArquivo& p) -> std::optional<TExportacao::ArquivoEscolhido> {
            pedidos.push_back(p);
            if (escolha.arquivo.isEmpty()) return std::nullopt;
            return escolha;
        };
        // Opening a written file only records its path, so the cases can check which file would
        // have opened.
        exp.abrirArquivo = [this](const QString& f) { abertos << f; };
    }
    // Every output goes under the temporary directory, which is removed with the fixture.
    QString arq(const QString& nome) const { return dir.filePath(nome); }
    // Sets the dialog's answer. Filter 1 is the default; SalvarDataSet and Exportar_TcxGrid read
    // it as a position in their own filter lists.
    void escolher(const QString& nome, int filtro = 1) { escolha = {arq(nome), filtro}; }
    // Message kinds in the order they were shown.
    std::vector<Kind> tipos() const {
        std::vector<Kind> k;
        for (const auto& e : msgs.entries()) k.push_back(e.kind);
        return k;
    }

    QTemporaryDir dir;
    // The dataset name is where SalvarDataSet takes its proposed file name from, as
    // ProposedFileNameIsMadeSafe shows.
    ClientDataSet ds{QStringLiteral("cdsPedidos")};
    vtq::erp::RecordingMessageService msgs;
    TExportacao exp;
    std::vector<TExportacao::PedidoArquivo> pedidos;
    // Default-constructed with an empty path, so a case that never calls escolher sees a cancelled
    // dialog.
    TExportacao::ArquivoEscolhido escolha;
    QStringList abertos;
};

// ---- each format read back -------------------------------------------------------------------

TEST_F(ExportacaoTest, CsvVisibleFieldNamesAndValuesFromTheFirstRecord) {
    // The extension given is replaced by ".CSV" in upper case, and the path actually written is
    // returned.
    const QString gravado = exp.ExportacaoCSV(ds, arq("saida.txt"));
    EXPECT_EQ(gravado, arq("saida.CSV"));
    const QByteArray bytes = ler(gravado);
    // The heading holds the names of the visible fields only, closed by CR LF.
    EXPECT_TRUE(bytes.startsWith("CODIGO;NOME;OBS;VALOR;EMISSAO;ATIVO\r\n"));
    // Values are quoted when they hold a quote, ";" or a line break, with inner quotes doubled.
    // VALOR is written raw (1234.5), not in its display format.
    EXPECT_TRUE(bytes.contains("\"Ação \"\"especial\"\"; <b> & cia\";\"linha 1\r\nlinha 2\";1234.5;"));
    EXPECT_EQ(lerDelimitado(bytes), comCabecalho(visiveis(kNomes), visiveis(kValores)));
    // The export walks the dataset from the current record to the end and leaves the cursor there.
    EXPECT_TRUE(ds.eof());
}

TEST_F(ExportacaoTest, TxtEveryFieldLabelsAndDisplayTextsEachFollowedBySemicolon) {
    // TXT starts from the first record whatever the cursor, so all three records are expected.
    ds.last();   // rewound first
    exp.ExportacaoTXT(ds, arq("saida.txt"));
    Linhas esperado = comCabecalho(kRotulos, kExibicao);
    // Every TXT field, the last included, is followed by ";", which the reader sees as an empty
    // last field.
    for (auto& l : esperado) l << "";   // the closing ";"
    EXPECT_EQ(lerDelimitado(ler(arq("saida.txt"))), esperado);
}

TEST_F(ExportacaoTest, HtmTableOfVisibleFieldsWithBorder) {
    exp.ExportacaoHTM(ds, arq("saida.htm"));
    QString borda;
    // HTM takes the labels of visible fields and the display texts, so VALOR reads "1.234,50".
    EXPECT_EQ(lerHtml(ler(arq("saida.htm")), &borda), comCabecalho(visiveis(kRotulos), visiveis(kExibicao)));
    EXPECT_EQ(borda, "1");
}

// Every field, hidden INTERNO included, becomes an element named after the field, holding the
// display text.
TEST_F(ExportacaoTest, XmlOneElementPerRecordAndField) {
    exp.ExportacaoXML(ds, arq("saida.xml"));
    const XmlLido lido = lerXml(ler(arq("saida.xml")));
    EXPECT_EQ(lido.raiz, "cds");
    ASSERT_EQ(lido.linhas.size(), kExibicao.size());
    for (size_t r = 0; r < kExibicao.size(); ++r) {
        ASSERT_EQ(lido.linhas[r].size(), size_t(kNomes.size()));
        for (qsizetype c = 0; c < kNomes.size(); ++c) {
            EXPECT_EQ(lido.linhas[r][size_t(c)].first, kNomes[c]);
            EXPECT_EQ(lido.linhas[r][size_t(c)].second, kExibicao[r][c])
                << "row " << r << " " << kNomes[c].toStdString();
        }
    }
}

TEST_F(ExportacaoTest, XmlEdgeCases) {
    ClientDataSet vazio;
    // A dataset with fields but no records still gives a "cds" document element, with no record
    // elements.
    vazio.fieldDefs = {{"ID", FieldType::Integer}};
    vazio.createDataSet();
    exp.ExportacaoXML(vazio, arq("vazio.xml"));
    const XmlLido lido = lerXml(ler(arq("vazio.xml")));
    EXPECT_EQ(lido.raiz, "cds");
    EXPECT_TRUE(lido.linhas.empty());

    ClientDataSet ruim;
    // "VALOR TOTAL" is not a valid element name. The export throws instead of writing a broken
    // document.
    ruim.fieldDefs = {{"VALOR TOTAL", FieldType::Integer}};
    ruim.createDataSet();
    ruim.appendRecord({1});
    EXPECT_THROW(exp.ExportacaoXML(ruim, arq("ruim.xml")), std::runtime_error);
}

TEST_F(ExportacaoTest, XlsTypedCellsOfVisibleFields) {
    const QString gravado = exp.ExportacaoXLS(ds, arq("saida.xls"));
    // The spreadsheet is written as .xlsx whatever extension was asked for.
    EXPECT_EQ(gravado, arq("saida.xlsx"));
    std::map<std::pair<int, int>, int> estilos;
    const auto cells = lerXlsx(gravado, &estilos);
    // Dates are serial days from 1899-12-30, the usual spreadsheet epoch, so 2026-12-16 is the day
    // count from that start.
    const double dia1 = QDate(1899, 12, 30).daysTo(QDate(2026, 12, 16));
    const double dia3 = QDate(1899, 12, 30).daysTo(QDate(2027, 1, 2));
    // The heading uses labels. Row 2 has no cell for the empty NOME, the null OBS or the null
    // EMISSAO.
    const std::vector<std::vector<QVariant>> esperado = {
        {"Código", "Nome", "Observação", "Valor", "Emissão", "Ativo"},
        {1.0, kNome, kObs, 1234.5, dia1, true},
        {2.0, QVariant(), QVariant(), -0.25, QVariant(), false},
        {3.0, "  dois  espaços", QString::fromUtf8("só\nLF"), 1e6, dia3, true},
    };
    ASSERT_EQ(cells.size(), esperado.size());
    for (size_t r = 0; r < esperado.size(); ++r)
        for (size_t c = 0; c < esperado[r].size(); ++c) {
            // A row may end early when its last cells are empty; the missing cells count as
            // invalid.
            const QVariant lido = c < cells[r].size() ? cells[r][c] : QVariant();
            EXPECT_EQ(lido, esperado[r][c]) << "row " << r << " col " << c << ": " << lido.toString().toStdString();
        }
    // Only the dates of rows 1 and 3 are checked for a style, because row 2's date is null and has
    // no cell.
    EXPECT_TRUE(estilos.count({1, 4}) && estilos.count({3, 4})) << "dates carry a date format";
    // The one message is the question about opening the file. The recorder's default answer
    // declines it, so nothing opens.
    EXPECT_EQ(msgs.entries().size(), 1u);   // the offer to open it
    EXPECT_TRUE(abertos.isEmpty());
}

TEST_F(ExportacaoTest, DocRtfTableOfVisibleFieldNamesAndDisplayTexts) {
    exp.ExportacaoDOC(ds, arq("saida.rtf"));
    const QByteArray bytes = ler(arq("saida.rtf"));
    // The output must be an RTF document from its first byte.
    EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
    // RTF takes field names, not labels, with the display texts of visible fields, and line breaks
    // come back as single LFs.
    EXPECT_EQ(lerRtf(bytes), quebrasUnicas(comCabecalho(visiveis(kNomes), visiveis(kExibicao))));
}

TEST_F(ExportacaoTest, SxcOpenDocumentTypedCellsOfEveryField) {
    const QString gravado = exp.ExportacaoSXC(ds, arq("saida.sxc"));
    // The OpenDocument spreadsheet is written as .ods whatever extension was asked for.
    EXPECT_EQ(gravado, arq("saida.ods"));
    EXPECT_EQ(descompactar(gravado, "mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
    // A zip local file header is 30 bytes before the entry name. Finding "mimetype" at offset 30
    // therefore proves it is the first entry.
    EXPECT_EQ(ler(gravado).mid(30, 8), "mimetype");   // the first entry
    // Row 0 is filled with every field name below, hidden INTERNO included. Empty NOME is an empty
    // string cell, while the null fields are invalid.
    std::vector<std::vector<QVariant>> esperado = {
        {},
        {1.0, kNome, QStringLiteral("linha 1\nlinha 2"), 1234.5, QDate(2026, 12, 16), "x;y", true},
        {2.0, "", QVariant(), -0.25, QVariant(), QVariant(), false},
        {3.0, "  dois  espaços", QString::fromUtf8("só\nLF"), 1e6, QDate(2027, 1, 2), "<i>", true},
    };
    for (const auto& n : kNomes) esperado[0].push_back(n);
    EXPECT_EQ(lerOds(gravado), esperado);
}

// Money (a Currency field, or a price or value field by its name) goes to the typed spreadsheets in
// cents, rounded on the decimal value half to even, shown with two places; other numbers as they are.
TEST_F(ExportacaoTest, MoneyCellsInCentsWithTwoPlaces) {
    // Its fields cover the three cases: money by name (VLTOTAL), money by type (PRECO) and plain
    // numbers (QT).
    ClientDataSet d(QStringLiteral("cdsValores"));
    d.fieldDefs = {{"VLTOTAL", FieldType::Float}, {"PRECO", FieldType::Currency}, {"QT", FieldType::Float}};
    d.createDataSet();
    struct Caso {
        double valor;
        double centavos;
    };
    // Rounding works on the decimal value, half to even. 2.675 gives 2.68, while 0.125 gives 0.12
    // and -10.005 gives -10.00. Rounding the binary double of 2.675, which is just under it, would
    // give 2.67.
    const Caso casos[] = {{1234.5678, 1234.57}, {119.8, 119.8},   {2.675, 2.68},
                          {0.125, 0.12},        {-10.005, -10.0}, {1119.8, 1119.8}};
    // The same value goes into all three fields, so only the field's kind can explain a different
    // result.
    for (const Caso& k : casos) d.appendRecord({k.valor, k.valor, k.valor});
    DataSetGridView grade;
    grade.setDataSet(&d);
    // Grid columns with no captions or display texts, so the grid export sees the same typed
    // values.
    for (const char* campo : {"VLTOTAL", "PRECO", "QT"}) {
        GridColumn c;
        c.fieldName = campo;
        grade.addColumn(c);
    }

    const QString kDinheiro = QStringLiteral("#,##0.00");
    for (const char* via : {"ExportacaoXLS", "Exportar_TcxGrid"}) {
        SCOPED_TRACE(via);
        const QString arquivo = arq(QStringLiteral("%1.xlsx").arg(QString::fromLatin1(via)));
        // Builds a std::string so the names are compared as text rather than as pointers.
        if (via == std::string("ExportacaoXLS")) {
            exp.ExportacaoXLS(d, arquivo);
        } else {
            // Only the file name is given. Filter 1 of the grid list is the spreadsheet, so the
            // grid writes the same .xlsx path.
            escolher(QFileInfo(arquivo).fileName());
            exp.Exportar_TcxGrid(&grade);
        }
        std::map<std::pair<int, int>, int> estilos;
        const auto cells = lerXlsx(arquivo, &estilos);
        const auto formatos = formatosXlsx(arquivo);
        // The number format code of a cell, or "" when the cell has no style. An index past the
        // style list throws through at().
        auto formato = [&](int r, int c) {
            const auto e = estilos.find({r, c});
            return e == estilos.end() ? QString() : formatos.at(size_t(e->second));
        };
        // One heading row plus one row per case.
        ASSERT_EQ(cells.size(), std::size(casos) + 1);
        for (size_t r = 1; r < cells.size(); ++r) {
            const Caso& k = casos[r - 1];
            SCOPED_TRACE(k.valor);
            EXPECT_EQ(cells[r].at(0), k.centavos);
            EXPECT_EQ(cells[r].at(1), k.centavos);
            EXPECT_EQ(cells[r].at(2), k.valor) << "not money: as it is";
            EXPECT_EQ(formato(int(r), 0), kDinheiro);
            EXPECT_EQ(formato(int(r), 1), kDinheiro);
            // QT carries no money format: either no style at all or General, both read as "".
            EXPECT_EQ(formato(int(r), 2), QString());
        }
    }

    std::vector<std::vector<int>> casas;
    const auto ods = lerOds(exp.ExportacaoSXC(d, arq("valores.ods")), &casas);
    ASSERT_EQ(ods.size(), std::size(casos) + 1);
    for (size_t r = 1; r < ods.size(); ++r) {
        const Caso& k = casos[r - 1];
        SCOPED_TRACE(k.valor);
        EXPECT_EQ(ods[r], (std::vector<QVariant>{k.centavos, k.centavos, k.valor}));
        // Money cells use a number style with two places. QT has none, hence -1. Row 0 is the
        // heading, so rows start at 1.
        EXPECT_EQ(casas[r], (std::vector<int>{2, 2, -1}));
    }
}

// ---- CSV from the current record; the TXT layout ---------------------------------------------

TEST_F(ExportacaoTest, CsvStartsAtTheCurrentRecordAndEndsLinesBySeparatorRule) {
    ds.next();
    // The cursor is on the third record, so CSV writes the heading and only that record.
    ds.next();   // the third record
    EXPECT_EQ(lerDelimitado(ler(exp.ExportacaoCSV(ds, arq("a.csv")))),
              comCabecalho(visiveis(kNomes), {visiveis(kValores[2])}));

    // The last field of the dataset hidden: every line ends with ";".
    ClientDataSet d2;
    d2.fieldDefs = {{"A", FieldType::String}, {"B", FieldType::String}};
    d2.fieldDefs[1].visible = false;
    d2.createDataSet();
    d2.appendRecord({"1", "x"});
    d2.appendRecord({"2", "y"});
    d2.first();
    // With no extension given, ".CSV" is appended. The hidden last field still leaves a ";" before
    // each CR LF.
    exp.ExportacaoCSV(d2, arq("b"));
    EXPECT_EQ(ler(arq("b.CSV")), "A;\r\n1;\r\n2;\r\n");
}

TEST_F(ExportacaoTest, TxtTwoFieldsOneRecord) {
    ClientDataSet d;
    d.fieldDefs = {{"A", FieldType::Integer}, {"B", FieldType::String}};
    d.fieldDefs[0].displayLabel = QStringLiteral("Rótulo A");
    // B falls back to its name as heading because it has no label. Its value is still written,
    // since TXT ignores visibility.
    d.fieldDefs[1].visible = false;   // every field counts, visible or not
    d.createDataSet();
    d.appendRecord({7, "x"});
    exp.ExportacaoTXT(d, arq("t.txt"));
    EXPECT_EQ(QString::fromUtf8(ler(arq("t.txt"))), QStringLiteral("Rótulo A;B;\r\n7;x;\r\n"));
}

// ---- SalvarDataSet ---------------------------------------------------------------------------

TEST_F(ExportacaoTest, SalvarDataSetRefusesClosedAndEmptyDatasets) {
    // Never created, so the dataset is closed. The next dataset is open but empty.
    ClientDataSet fechado;
    ClientDataSet vazio;
    vazio.fieldDefs = {{"ID", FieldType::Integer}};
    vazio.createDataSet();
    // A valid choice is primed so that a dialog, if shown, would write a file. Neither one
    // appears.
    escolher("saida.csv", 10);
    for (ClientDataSet* d : {&fechado, &vazio}) {
        // Cleared each time, so each dataset must produce its own single warning.
        msgs.clear();
        exp.SalvarDataSet(*d);
        ASSERT_EQ(msgs.entries().size(), 1u);
        EXPECT_EQ(msgs.entries()[0].kind, Kind::Warn);
        EXPECT_EQ(msgs.entries()[0].text, "Não existe registros a serem exportados!");
    }
    // The refusal happens before the save dialog is asked for.
    EXPECT_TRUE(pedidos.empty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(ExportacaoTest, SalvarDataSetFilterPicksTheExporter) {
    struct Caso {
        int filtro;
        const char* escolhido;
        const char* gravado;
        QByteArray inicio;
    };
    // Maps each filter position to the exporter used. 1 writes a binary packet, whose 7-byte start
    // includes a NUL, so the length is given. 2 writes the packet as XML with LF. 3 writes the
    // "cds" export with CR LF. 5 and 6 write RTF under the name chosen, and 4, 9 and 10 change the
    // extension.
    const Caso casos[] = {
        {1, "f1.cds", "f1.cds", QByteArray("VTQCDS\0", 7)},
        {2, "f2.xml", "f2.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<clientdataset"},
        {3, "f3.xml", "f3.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<cds>"},
        {4, "f4.xls", "f4.xlsx", "PK"},
        {5, "f5.doc", "f5.doc", "{\\rtf1"},
        {6, "f6.rtf", "f6.rtf", "{\\rtf1"},
        {7, "f7.htm", "f7.htm", "<!DOCTYPE html>"},
        {8, "f8.txt", "f8.txt", "Código;Nome;"},
        {9, "f9.sxc", "f9.ods", "PK"},
        {10, "f10.csv", "f10.CSV", "CODIGO;NOME;"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.filtro);
        // The directory is emptied for each filter, so the listing holds exactly the one file
        // written.
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        // Rewinds, because the CSV export moves the cursor to the end.
        ds.first();
        escolher(c.escolhido, c.filtro);
        exp.SalvarDataSet(ds);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{c.gravado});
        EXPECT_TRUE(ler(arq(c.gravado)).startsWith(c.inicio)) << ler(arq(c.gravado)).left(60).toStdString();
    }
    ASSERT_FALSE(pedidos.empty());
    // The first request offers the dataset filter list, with "cds" as the default extension.
    EXPECT_EQ(pedidos[0].filtro, TExportacao::kFiltroDataSet);
    EXPECT_EQ(pedidos[0].extensaoPadrao, "cds");
}

TEST_F(ExportacaoTest, SalvarDataSetPacketsLoadBack) {
    // Names without an extension keep it for both packet formats, so the file can be loaded back
    // under the same name.
    for (auto [filtro, formato] : {std::pair{1, DataPacketFormat::Binary}, std::pair{2, DataPacketFormat::Xml}}) {
        escolher(QStringLiteral("p%1").arg(filtro), filtro);
        exp.SalvarDataSet(ds);
        ClientDataSet lido;
        lido.loadFromFile(arq(QStringLiteral("p%1").arg(filtro)), formato);
        ASSERT_EQ(lido.recordCount(), 3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < ds.fieldCount(); ++c) EXPECT_EQ(lido.value(r, c), ds.value(r, c)) << r << "," << c;
        // The packets carry field properties as well as values: visibility and labels survive the
        // round trip.
        EXPECT_FALSE(lido.fieldByName("INTERNO").visible());
        EXPECT_EQ(lido.fieldByName("OBS").displayLabel(), "Observação");
    }
}

TEST_F(ExportacaoTest, CancelledDialogWritesNothing) {
    // escolha was never set, so the dialog counts as cancelled.
    exp.SalvarDataSet(ds);
    EXPECT_EQ(pedidos.size(), 1u);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    // A cancel is silent: no message and no file.
    EXPECT_TRUE(msgs.entries().empty());
}

TEST_F(ExportacaoTest, ProposedFileNameIsMadeSafe) {
    const std::pair<QString, QString> casos[] = {
        {"Pedido 12/3: \"A\" <b>|c*?", "Pedido 12_3_ _A_ _b__c__"},
        {"a\\b\tc\r\nd", "a_b_c__d"},
        {QString::fromUtf8("Relatório ação.csv"), QString::fromUtf8("Relatório ação.csv")},
        {"", ""},
    };
    for (const auto& [de, para] : casos) EXPECT_EQ(TExportacao::NomeArquivoSeguro(de), para) << de.toStdString();

    ClientDataSet d(QStringLiteral("Pedido 12/3: \"A\""));
    d.fieldDefs = {{"ID", FieldType::Integer}};
    d.createDataSet();
    d.appendRecord({1});
    // The proposed name comes from the dataset name, made safe.
    exp.SalvarDataSet(d);
    // A name passed in replaces the dataset name and is made safe the same way.
    exp.SalvarDataSet(ds, QStringLiteral("Cliente <X>/2026"));
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[0].nomeProposto, "Pedido 12_3_ _A_");
    EXPECT_EQ(pedidos[1].nomeProposto, "Cliente _X__2026");
}

TEST(Exportacao, TrocarExtensao) {
    // Only the last extension of the file part is replaced. Dots in directory names under either
    // separator are left alone, and a name without an extension gets one appended.
    const std::pair<QString, QString> casos[] = {
        {"/tmp/a.txt", "/tmp/a.CSV"},     {"/tmp/a", "/tmp/a.CSV"},         {"/tmp/a.b.c", "/tmp/a.b.CSV"},
        {"/tmp/x.d/a", "/tmp/x.d/a.CSV"}, {"C:\\x.d\\a", "C:\\x.d\\a.CSV"},
    };
    for (const auto& [de, para] : casos) EXPECT_EQ(TExportacao::TrocarExtensao(de, ".CSV"), para);
}

// ---- opening and failures --------------------------------------------------------------------

TEST_F(ExportacaoTest, OfficeFormatsOfferToOpenTheWrittenFile) {
    // The recorder answers yes, so each offer opens the path actually written, including the
    // changed extensions.
    msgs.answer = true;
    exp.ExportacaoXLS(ds, arq("a.xls"));
    exp.ExportacaoDOC(ds, arq("b.doc"));
    exp.ExportacaoSXC(ds, arq("c.sxc"));
    EXPECT_EQ(abertos, (QStringList{arq("a.xlsx"), arq("b.doc"), arq("c.ods")}));
    for (const auto& e : msgs.entries()) {
        EXPECT_EQ(e.kind, Kind::Question);
        EXPECT_EQ(e.text, "Deseja abrir o arquivo gerado?");
    }
    msgs.answer = false;
    // Declined, so the fourth export opens nothing and the list keeps its three entries.
    exp.ExportacaoDOC(ds, arq("b.doc"));
    EXPECT_EQ(abertos.size(), 3);
}

TEST_F(ExportacaoTest, WriteFailures) {
    // The directory does not exist, so every write fails.
    const QString semPasta = arq("nao/existe/saida");
    // The spreadsheet reports its own failure and offers nothing.
    EXPECT_EQ(exp.ExportacaoXLS(ds, semPasta + ".xls"), QString());
    EXPECT_EQ(tipos(), std::vector<Kind>{Kind::Error});
    EXPECT_EQ(msgs.entries()[0].text, "Aconteceu um erro desconhecido durante\ra conversão da tabela para o Excel!");
    // The others let it reach the caller.
    EXPECT_THROW(exp.ExportacaoCSV(ds, semPasta), std::runtime_error);
    EXPECT_THROW(exp.ExportacaoTXT(ds, semPasta), std::runtime_error);
    EXPECT_THROW(exp.ExportacaoHTM(ds, semPasta), std::runtime_error);
    EXPECT_THROW(exp.ExportacaoXML(ds, semPasta), std::runtime_error);
    EXPECT_THROW(exp.ExportacaoDOC(ds, semPasta), std::runtime_error);
    EXPECT_THROW(exp.ExportacaoSXC(ds, semPasta), std::runtime_error);
    // The packet save fails the same way, through the save dialog path.
    escolher("nao/existe/p.cds", 1);
    EXPECT_THROW(exp.SalvarDataSet(ds), std::runtime_error);
    EXPECT_EQ(tipos(), std::vector<Kind>{Kind::Error});
}

// ---- the grid --------------------------------------------------------------------------------

class GradeExportacaoTest : public ExportacaoTest {
protected:
    // The base SetUp runs first, so the dataset is filled and the dialog stub is in place before
    // the grid binds to it.
    void SetUp() override {
        ExportacaoTest::SetUp();
        form = std::make_unique<QWidget>();
        // The form owns the grid as its parent and deletes it with the form.
        grade = new DataSetGridView(form.get());
        grade->setObjectName(QStringLiteral("grdPedidos"));
        grade->setDataSet(&ds);
        auto col = [](const char* campo, const char* titulo) {
            GridColumn c;
            c.fieldName = campo;
            c.caption = QString::fromUtf8(titulo);
            return c;
        };
        grade->addColumn(col("CODIGO", "Cód."));
        GridColumn valor = col("VALOR", "Valor (R$)");
        // This column's own display text replaces the field's Brazilian format. 1234.5 shows as
        // "R$ 1234.50".
        valor.displayText = [](const QVariant& v) { return QStringLiteral("R$ %1").arg(v.toDouble(), 0, 'f', 2); };
        grade->addColumn(valor);
        grade->addColumn(col("NOME", "Nome & <razão>"));
        GridColumn interno = col("INTERNO", "Interno");
        // The hidden column stays in the header but is left out of every export.
        interno.visible = false;
        grade->addColumn(interno);
        GridColumn ativo = col("ATIVO", "Ativo");
        ativo.editor = GridColumn::Editor::Check;
        grade->addColumn(ativo);
        // Moves visual section 2 (Nome) to position 1. The exports follow this visual order, not
        // the order the columns were added.
        grade->horizontalHeader()->moveSection(2, 1);   // shown: Cód., Nome, Valor, Ativo
        // Record 2 is filtered out, so only records 1 and 3 are exported.
        grade->gridModel()->setFilter("CODIGO <> 2");
    }
    std::unique_ptr<QWidget> form;
    DataSetGridView* grade = nullptr;
};

TEST_F(GradeExportacaoTest, ExportsWhatTheGridShowsByExtension) {
    const QStringList titulos = {"Cód.", "Nome & <razão>", "Valor (R$)", "Ativo"};
    // What the grid shows, in visual order. VALOR uses the column's display text and ATIVO its
    // value text.
    const Linhas mostrado = {{"1", kNome, "R$ 1234.50", "True"}, {"3", "  dois  espaços", "R$ 1000000.00", "True"}};

    // The extension picks the format: ".HTML" writes HTML whatever filter was chosen.
    escolher("g.HTML");
    exp.Exportar_TcxGrid(grade);
    EXPECT_EQ(lerHtml(ler(arq("g.HTML"))), comCabecalho(titulos, mostrado));

    escolher("g.txt");
    exp.Exportar_TcxGrid(grade);
    Linhas txt = comCabecalho(titulos, mostrado);
    // The grid's TXT also ends every field with ";".
    for (auto& l : txt) l << "";
    EXPECT_EQ(lerDelimitado(ler(arq("g.txt"))), txt);

    escolher("g.xml");
    exp.Exportar_TcxGrid(grade);
    const XmlLido xml = lerXml(ler(arq("g.xml")));
    ASSERT_EQ(xml.linhas.size(), 2u);
    // Elements are named after the fields, while their text is what the grid shows.
    EXPECT_EQ(xml.linhas[1],
              (std::vector<std::pair<QString, QString>>{
                  {"CODIGO", "3"}, {"NOME", "  dois  espaços"}, {"VALOR", "R$ 1000000.00"}, {"ATIVO", "True"}}));

    escolher("g.XLS");   // compared in lower case
    exp.Exportar_TcxGrid(grade);
    const auto cells = lerXlsx(arq("g.xlsx"));
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0], (std::vector<QVariant>{titulos[0], titulos[1], titulos[2], titulos[3]}));
    // The spreadsheet keeps types: VALOR is the number 1e6, not its display text, and the check
    // column is a truth value.
    EXPECT_EQ(cells[2], (std::vector<QVariant>{3.0, "  dois  espaços", 1e6, true}));

    ASSERT_EQ(pedidos.size(), 4u);
    EXPECT_EQ(pedidos[0].titulo, "Exportar Dados");
    EXPECT_EQ(pedidos[0].filtro, TExportacao::kFiltroGrade);
    EXPECT_EQ(pedidos[0].extensaoPadrao, "xls");
    // The form has neither a page nor a window title, so the name falls back to "Exportacao " plus
    // the day.
    EXPECT_TRUE(pedidos[0].nomeProposto.startsWith("Exportacao ")) << "the form has no page or title";
    // Every grid export, HTML, TXT and XML included, offers to open its file.
    EXPECT_EQ(tipos(), std::vector<Kind>(4, Kind::Question));
}

// A name without an offered extension is written as the type chosen in the dialog; a filter the
// list does not have writes nothing and says why; only a file written is offered to open.
TEST_F(GradeExportacaoTest, OtherExtensionGetsTheChosenTypesExtension) {
    msgs.answer = true;
    struct Caso {
        const char* nome;
        int filtro;
        const char* gravado;
    };
    // When the name's extension is not the chosen type's, that type's extension is appended.
    // ".htm" is not the HTML type's, so "p.htm" becomes "p.htm.html".
    const Caso casos[] = {{"emb.csv", 1, "emb.csv.xlsx"},
                          {"emb.csv", 3, "emb.csv.txt"},
                          {"sem", 2, "sem.xml"},
                          {"p.htm", 4, "p.htm.html"}};
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.gravado);
        msgs.clear();
        abertos.clear();
        escolher(k.nome, k.filtro);
        exp.Exportar_TcxGrid(grade);
        // Nothing is written under the name as typed.
        EXPECT_FALSE(QFile::exists(arq(k.nome)));
        EXPECT_TRUE(QFile::exists(arq(k.gravado)));
        EXPECT_EQ(tipos(), std::vector<Kind>{Kind::Question});
        EXPECT_EQ(abertos, QStringList{arq(k.gravado)});
    }
    // The appended extension did produce a real spreadsheet: one heading row and the two
    // filtered-in records.
    EXPECT_EQ(lerXlsx(arq("emb.csv.xlsx")).size(), 3u);

    msgs.clear();
    abertos.clear();
    // Position 9 is past the grid's filter list, so nothing is written and the warning names the
    // file.
    escolher("x.csv", 9);   // no such type
    exp.Exportar_TcxGrid(grade);
    EXPECT_FALSE(QFile::exists(arq("x.csv")));
    ASSERT_EQ(tipos(), std::vector<Kind>{Kind::Warn});
    EXPECT_TRUE(msgs.entries()[0].text.startsWith("Nenhum arquivo foi gravado: \"x.csv\""))
        << msgs.entries()[0].text.toStdString();
    EXPECT_TRUE(abertos.isEmpty());

    // The name was changed here, so replacing a file is asked here.
    QFile antigo(arq("emb.csv.xlsx"));
    // An older file already sits at the changed name, with six known bytes.
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly | QIODevice::Truncate) && antigo.write("antigo") == 6);
    antigo.close();
    msgs.clear();
    msgs.answer = false;
    escolher("emb.csv", 1);
    // The dialog only saw "emb.csv", so the exporter itself asks before replacing. Declining
    // leaves the old bytes and opens nothing.
    exp.Exportar_TcxGrid(grade);
    EXPECT_EQ(ler(arq("emb.csv.xlsx")), "antigo");
    ASSERT_EQ(tipos(), std::vector<Kind>{Kind::Question});
    // The path in the question uses the platform's native separators.
    EXPECT_EQ(msgs.entries()[0].text, QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?")
                                          .arg(QDir::toNativeSeparators(arq("emb.csv.xlsx"))));
    EXPECT_TRUE(abertos.isEmpty());

    msgs.clear();
    // Reset to an empty path, which the stub reports as a cancel, so no message follows.
    escolha = {};   // cancelled
    exp.Exportar_TcxGrid(grade);
    EXPECT_TRUE(msgs.entries().empty());
}

// The proposed name is the grid's page (with the pages around it) or window title and the day.
TEST_F(GradeExportacaoTest, ProposesThePageTitleAndTheDay) {
    // A fixed day, so the expected names do not depend on today's date.
    const QDate dia(2025, 12, 17);
    QTabWidget abas;
    auto* pagina = new QWidget;
    abas.addTab(pagina, QStringLiteral("Log Processamentos"));
    auto* sub = new QTabWidget(pagina);
    auto* subPagina = new QWidget;
    sub->addTab(subPagina, QStringLiteral("Entradas/Saídas"));
    auto* naPagina = new DataSetGridView(subPagina);
    QWidget janela;
    janela.setWindowTitle(QStringLiteral("Itens: pedido 4101"));
    auto* naJanela = new DataSetGridView(&janela);
    // Pages are joined outward to inward with " - ", then the window title is used when there are
    // no pages. Unsafe characters become "_" and the day is written as dd-MM-yyyy, so 2025-12-17
    // gives "17-12-2025".
    const std::pair<QWidget*, QString> casos[] = {
        {naPagina, QStringLiteral("Log Processamentos - Entradas_Saídas 17-12-2025")},
        {naJanela, QStringLiteral("Itens_ pedido 4101 17-12-2025")},
        {grade, QStringLiteral("Exportacao 17-12-2025")},
    };
    for (const auto& [g, nome] : casos) EXPECT_EQ(TExportacao::NomePropostoDaGrade(g, dia), nome);

    // The real export uses today's date. Reading the clock before and after covers a run that
    // crosses midnight.
    const QDate antes = vtq::vcl::wallClockNow().date();
    exp.Exportar_TcxGrid(naPagina);
    const QDate depois = vtq::vcl::wallClockNow().date();
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_TRUE(pedidos[0].nomeProposto == TExportacao::NomePropostoDaGrade(naPagina, antes) ||
                pedidos[0].nomeProposto == TExportacao::NomePropostoDaGrade(naPagina, depois))
        << pedidos[0].nomeProposto.toStdString();
}

TEST_F(GradeExportacaoTest, FormAndSiteFindTheGridByName) {
    escolher("s.txt");
    // Given the form and a widget inside the grid, the export finds the grid on the form and
    // writes all three lines.
    exp.Exportar_TcxGrid(form.get(), grade->viewport());
    EXPECT_EQ(lerDelimitado(ler(arq("s.txt"))).size(), 3u);

    // A grid that is not on the form is not found, so no dialog is asked for and no file is
    // written.
    auto* outra = new DataSetGridView;   // not on the form
    outra->setObjectName(QStringLiteral("grdOutra"));
    // Owned here, since it has no parent to delete it.
    std::unique_ptr<QWidget> dono(outra);
    escolher("n.txt");
    exp.Exportar_TcxGrid(form.get(), outra->viewport());
    EXPECT_FALSE(QFile::exists(arq("n.txt")));
    EXPECT_EQ(pedidos.size(), 1u);
}

}  // namespace
