/*
 * Exports a ClientDataSet or a DataSetGridView to a file. Each entry point first turns its source
 * into a Tabela: column headings with per-column flags, and rows of cells that each carry a typed
 * value and a text. One writer then turns the Tabela into delimited text, HTML, XML, .xlsx, RTF or
 * .ods, and throws std::runtime_error when the file cannot be written. SalvarDataSet and
 * Exportar_TcxGrid ask for a file through dialogoSalvar, whose filter number (counting from 1)
 * picks the format, and some formats then ask through oferecerAbrir whether to open the result.
 * The dialog and the opener are function members set in the constructor, so they can be replaced.
 */
#include "ui/uExportacao.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTabWidget>
#include <QUrl>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "platform/vcl/WallClock.h"
#include "ui/kit/DataSetGrid.h"
#include "ui/kit/uDialogoArquivo.h"
#include "ui/uFormatoNumerico.h"
#include "ui/uPlanilhaOds.h"
#include "ui/uPlanilhaXlsx.h"

namespace vtq::ui {

using vtq::dataset::ClientDataSet;

// Description and mask pairs separated by "|". The position of a pair is the filter number handled
// by SalvarDataSet's switch, from 1 for .cds to 10 for .csv. The trailing "|" leaves an unpaired
// empty part, which dialogoDeArquivo skips.
const QString TExportacao::kFiltroDataSet = QStringLiteral(
    "Binário DataPacket (*.cds)|*.CDS|Documento XML (*.xml)|*.XML|XML DataPacket (*.xml)|*.XML|"
    "Planilha do Excel (*.xls)|*.XLS|Documento do Word (*.doc)|*.DOC|Right Text (*.rtf)|*.RTF|"
    "Página HTML (*.htm)|*.HTM|Arquivo Texto (*.txt)|*.TXT|Planilha StarOffice SXC (*.sxc)|*.SXC|"
    "Arquivo CSV (*.csv)|*.CSV|");
// Four pairs, numbered 1 to 4 as the dialog reports them. The spaces before "|" are removed by
// trimming.
const QString TExportacao::kFiltroGrade =
    QStringLiteral("Excel (*.xls) |*.xls|XML (*.xml) |*.xml|Arquivo Texto (*.txt) |*.txt|Página Web (*.html)|*.html");

namespace {

// Every text writer here ends its lines with CR LF.
const QString kCrLf = QStringLiteral("\r\n");
const QString kPerguntaAbrir = QStringLiteral("Deseja abrir o arquivo gerado?");

// ---- what is exported: a table of headings and cells -----------------------------------------

struct Coluna {
    // The heading written for the column, either a field name or a display label depending on how
    // the table was built.
    QString titulo;
    QString elemento;        // the XML element's name
    bool separador = true;   // a delimited line puts ";" after it
    bool dinheiro = false;   // typed formats write its numbers as money
};

// A column counts as money when its field type is Currency or when TFormatoNumerico::Dinheiro
// accepts its name.
bool campoDinheiro(const QString& pCampo, vtq::dataset::FieldType pTipo) {
    return pTipo == vtq::dataset::FieldType::Currency || TFormatoNumerico::Dinheiro(pCampo);
}

struct Celula {
    QVariant valor;   // typed formats take numbers, dates and truth values from here
    // The text that the delimited, HTML, XML and RTF writers use.
    QString texto;
};

struct Tabela {
    QString nome;
    std::vector<Coluna> colunas;
    std::vector<std::vector<Celula>> linhas;
};

// The options choose which fields become columns, where headings come from, which text each cell
// gets, and whether reading starts at the first record or the current one.
enum class Campos { Visiveis, Todos };
enum class Titulo { Nome, Rotulo };
enum class Texto { Valor, Exibicao };
enum class Inicio { Primeiro, Atual };

// Reads every record from the start point onwards and leaves the cursor on the last record it
// read. separador is false only at the dataset's last field index.
Tabela tabelaDoDataSet(ClientDataSet& ds, Campos campos, Titulo titulo, Texto texto, Inicio inicio) {
    Tabela t;
    t.nome = ds.name();
    std::vector<int> indices;
    for (int i = 0; i < ds.fieldCount(); ++i) {
        auto f = ds.field(i);
        if (campos == Campos::Visiveis && !f.visible()) continue;
        indices.push_back(i);
        t.colunas.push_back({titulo == Titulo::Nome ? f.fieldName() : f.displayLabel(), f.fieldName(),
                             i != ds.fieldCount() - 1, campoDinheiro(f.fieldName(), f.dataType())});
    }
    // With Inicio::Atual the cursor stays where it is, so the export begins at the current record.
    if (inicio == Inicio::Primeiro) ds.first();
    while (ds.recNo() >= 0) {
        std::vector<Celula> linha;
        for (int i : indices) {
            auto f = ds.field(i);
            linha.push_back({f.value(), texto == Texto::Valor ? f.asString() : f.displayText()});
        }
        t.linhas.push_back(std::move(linha));
        // next does not move at the last record, so an unchanged recNo ends the loop. For three
        // records the loop reads three rows and then breaks.
        const int antes = ds.recNo();
        ds.next();
        if (ds.recNo() == antes) break;
    }
    return t;
}

// Builds the table from what the grid shows: visible columns in screen order, the model's header
// texts as headings, and one row per model row. A grid with no model gives an empty table.
Tabela tabelaDaGrade(DataSetGridView& grade) {
    Tabela t;
    DataSetTableModel* m = grade.gridModel();
    if (!m) return t;
    if (m->dataSet()) t.nome = m->dataSet()->name();
    std::vector<int> colunas;   // shown columns in the order they are shown
    const QHeaderView* cab = grade.horizontalHeader();
    // v is the on-screen position and c the model column. If the user drags model column 2 to the
    // front, v = 0 yields c = 2.
    for (int v = 0; v < cab->count(); ++v) {
        const int c = cab->logicalIndex(v);
        if (c < 0 || c >= m->columnCountAll() || grade.isColumnHidden(c)) continue;
        colunas.push_back(c);
        const QString& campo = m->column(c).fieldName;
        // When the field exists in the dataset, its type and name decide money; otherwise only the
        // name does.
        const int indice = m->dataSet() ? m->dataSet()->indexOf(campo) : -1;
        const bool dinheiro = indice >= 0 ? campoDinheiro(campo, m->dataSet()->field(indice).dataType())
                                          : TFormatoNumerico::Dinheiro(campo);
        // separador is always true for grid tables, so each delimited line ends with ";".
        t.colunas.push_back({m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), campo, true, dinheiro});
    }
    for (int r = 0; r < m->rowCount(); ++r) {
        std::vector<Celula> linha;
        for (int c : colunas) {
            const QModelIndex i = m->index(r, c);
            // A check column exports a bool taken from its check state, with the text
            // valueAsString gives for that bool.
            if (m->column(c).editor == GridColumn::Editor::Check) {
                const bool marcado = m->data(i, Qt::CheckStateRole).toInt() == Qt::Checked;
                linha.push_back({marcado, vtq::dataset::valueAsString(marcado)});
                continue;
            }
            const QVariant mostrado = m->data(i, Qt::DisplayRole);
            // The typed value comes from EditRole and the text from DisplayRole. A non-string
            // display value is turned into text by valueAsString.
            linha.push_back({m->data(i, Qt::EditRole), mostrado.typeId() == QMetaType::QString
                                                           ? mostrado.toString()
                                                           : vtq::dataset::valueAsString(mostrado)});
        }
        t.linhas.push_back(std::move(linha));
    }
    return t;
}

// ---- files -----------------------------------------------------------------------------------

[[noreturn]] void falhaGravar(const QString& arquivo, const QString& motivo) {
    // The message carries the path in native separators and the reason reported by QFile.
    throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo %1: %2")
                                 .arg(QDir::toNativeSeparators(arquivo), motivo)
                                 .toStdString());
}

void gravarBytes(const QString& arquivo, const QByteArray& dados) {
    QFile f(arquivo);
    // Truncate empties any existing file before writing.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) falhaGravar(arquivo, f.errorString());
    // A short write or a failed flush also throws.
    if (f.write(dados) != dados.size() || !f.flush()) falhaGravar(arquivo, f.errorString());
}

void gravarTexto(const QString& arquivo, const QString& texto) {
    // QString::toUtf8 writes UTF-8 without a byte-order mark.
    gravarBytes(arquivo, texto.toUtf8());
}

// A given path only has its extension replaced. An empty path leads to the system temp folder and
// a sanitised name, with "Exportacao" used when the name is empty. For example, name "Vendas" and
// ".xlsx" give <temp>/Vendas.xlsx.
QString arquivoOuTemporario(const QString& sArquivo, const QString& nome, const QString& extensao) {
    if (!sArquivo.isEmpty()) return TExportacao::TrocarExtensao(sArquivo, extensao);
    const QString base = TExportacao::NomeArquivoSeguro(nome.isEmpty() ? QStringLiteral("Exportacao") : nome);
    return QDir(QDir::tempPath()).filePath(base + extensao);
}

// ---- delimited text --------------------------------------------------------------------------

QString campoDelimitado(const QString& s) {
    // A field is quoted only when it contains ";", a quote, CR or LF, and inner quotes are
    // doubled. For example, a"b becomes "a""b".
    if (!s.contains(QLatin1Char(';')) && !s.contains(QLatin1Char('"')) && !s.contains(QLatin1Char('\r')) &&
        !s.contains(QLatin1Char('\n')))
        return s;
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Writes the heading line first and then one line per row. Each column's text is followed by ";"
// when its separador is set.
void gravarDelimitado(const Tabela& t, const QString& arquivo) {
    QString out;
    auto linha = [&](auto textoDe) {
        for (size_t i = 0; i < t.colunas.size(); ++i) {
            out += campoDelimitado(textoDe(i));
            if (t.colunas[i].separador) out += QLatin1Char(';');
        }
        out += kCrLf;
    };
    linha([&](size_t i) { return t.colunas[i].titulo; });
    for (const auto& l : t.linhas) linha([&](size_t i) { return l[i].texto; });
    gravarTexto(arquivo, out);
}

// ---- markup ----------------------------------------------------------------------------------

bool nomeXmlValido(const QString& n) {
    // The first character must be a letter or "_" and the rest letters, digits, "_", "-" or ".".
    // "VALOR_TOTAL" passes; "1A" and "A B" fail.
    if (n.isEmpty() || !(n[0].isLetter() || n[0] == QLatin1Char('_'))) return false;
    return std::all_of(n.begin(), n.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.');
    });
}

void gravarHtml(const Tabela& t, const QString& arquivo) {
    QString out = QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\"/>\r\n");
    out += QStringLiteral("<title>%1</title>\r\n").arg(EscaparXml(t.nome));
    // pre-wrap keeps the line breaks and runs of spaces inside cell texts.
    out += QStringLiteral("<style>th, td { white-space: pre-wrap; }</style>\r\n</head>\r\n<body>\r\n");
    out += QStringLiteral("<table border=\"1\">\r\n<tr>");
    for (const auto& c : t.colunas) out += QStringLiteral("<th>%1</th>").arg(EscaparXml(c.titulo));
    out += QStringLiteral("</tr>\r\n");
    for (const auto& l : t.linhas) {
        out += QStringLiteral("<tr>");
        for (const auto& c : l) out += QStringLiteral("<td>%1</td>").arg(EscaparXml(c.texto));
        out += QStringLiteral("</tr>\r\n");
    }
    out += QStringLiteral("</table>\r\n</body>\r\n</html>\r\n");
    gravarTexto(arquivo, out);
}

void gravarXml(const Tabela& t, const QString& arquivo) {
    // All element names are checked before anything is written, so a bad name throws and leaves no
    // file.
    for (const auto& c : t.colunas)
        if (!nomeXmlValido(c.elemento))
            throw std::runtime_error(
                QStringLiteral("'%1' não é um nome de elemento XML válido").arg(c.elemento).toStdString());
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n");
    // A table with no rows is written as a single empty <cds/> element.
    if (t.linhas.empty()) {
        gravarTexto(arquivo, out + QStringLiteral("<cds/>\r\n"));
        return;
    }
    out += QStringLiteral("<cds>\r\n");
    for (const auto& l : t.linhas) {
        out += QStringLiteral("  <row>\r\n");
        for (size_t i = 0; i < l.size(); ++i) {
            const QString& e = t.colunas[i].elemento;
            // An empty cell text becomes a self-closing element. Any other text is escaped with
            // EscaparXml.
            out += l[i].texto.isEmpty() ? QStringLiteral("    <%1/>\r\n").arg(e)
                                        : QStringLiteral("    <%1>%2</%1>\r\n").arg(e, EscaparXml(l[i].texto));
        }
        out += QStringLiteral("  </row>\r\n");
    }
    gravarTexto(arquivo, out + QStringLiteral("</cds>\r\n"));
}

// ---- spreadsheet (.xlsx) ---------------------------------------------------------------------

// The titles and the money columns of the typed formats.
OpcoesPlanilha opcoesDaPlanilha(const Tabela& t, QStringList& pTitulos) {
    // Appends every heading to pTitulos and records the 0-based indices of money columns. Columns
    // A, B (money) and C give colunasDinheiro {1}.
    OpcoesPlanilha opcoes;
    for (int c = 0; c < int(t.colunas.size()); ++c) {
        pTitulos << t.colunas[size_t(c)].titulo;
        if (t.colunas[size_t(c)].dinheiro) opcoes.colunasDinheiro << c;
    }
    return opcoes;
}

void gravarXlsx(const Tabela& t, const QString& arquivo) {
    QStringList titulos;
    const OpcoesPlanilha opcoes = opcoesDaPlanilha(t, titulos);
    // The two lambdas read the typed value and the text by row and column; they reference t and so
    // are used only during this call.
    GravarPlanilhaXlsx(
        arquivo, titulos, int(t.linhas.size()), [&](int l, int c) { return t.linhas[size_t(l)][size_t(c)].valor; },
        [&](int l, int c) { return t.linhas[size_t(l)][size_t(c)].texto; }, opcoes);
}

// ---- word-processor document (RTF) -----------------------------------------------------------

QString escaparRtf(const QString& s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const ushort u = s[i].unicode();
        if (u == '\r' || u == '\n') {
            if (u == '\r' && i + 1 < s.size() && s[i + 1] == QLatin1Char('\n')) ++i;
            out += QStringLiteral("\\line ");
        } else if (u == '\t') {
            out += QStringLiteral("\\tab ");
        } else if (u == '\\' || u == '{' || u == '}') {
            out += QLatin1Char('\\') + QChar(u);
        } else if (u < 0x20) {
            // For example, 0x01 becomes \'01.
            out += QStringLiteral("\\'%1").arg(u, 2, 16, QLatin1Char('0'));
        } else if (u > 0x7f) {
            out += QStringLiteral("\\u%1?").arg(int(short(u)));   // a UTF-16 unit, signed
        } else {
            out += QChar(u);
        }
    }
    return out;
}

void gravarRtf(const Tabela& t, const QString& arquivo) {
    QString out = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
        "\\paperw11906\\paperh16838\\margl1134\\margr1134\\pard\\plain\\f0\\fs18\r\n");
    const int n = int(t.colunas.size());
    if (n > 0) {
        // \trhdr marks the heading row, which the writer below also sets in bold.
        QString definicao = QStringLiteral("\\trowd\\trgaph70\\trhdr");
        QString corpo = QStringLiteral("\\trowd\\trgaph70");
        QString celulas;
        const int largura = 9638 / n;   // the A4 text width in twips, shared evenly
        // Cell right edges fall at largura times 1, 2 and so on. With n = 4, largura is 2409 and
        // the edges are 2409, 4818, 7227 and 9636.
        for (int c = 1; c <= n; ++c)
            celulas += QStringLiteral("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs\\cellx%1")
                           .arg(largura * c);
        auto linha = [&](const QString& inicio, bool negrito, auto textoDe) {
            out += inicio + celulas + kCrLf;
            for (int c = 0; c < n; ++c) {
                out += QStringLiteral("\\pard\\intbl\\plain\\f0\\fs18");
                if (negrito) out += QStringLiteral("\\b");
                out += QLatin1Char(' ') + escaparRtf(textoDe(size_t(c))) + QStringLiteral("\\cell") + kCrLf;
            }
            out += QStringLiteral("\\row") + kCrLf;
        };
        linha(definicao, true, [&](size_t c) { return t.colunas[c].titulo; });
        for (const auto& l : t.linhas) linha(corpo, false, [&](size_t c) { return l[c].texto; });
    }
    out += QStringLiteral("\\pard\\par\r\n}\r\n");
    gravarBytes(arquivo, out.toLatin1());   // pure ASCII: every other character went out as \u
}

// ---- OpenDocument spreadsheet (.ods) -------------------------------------------------------

void gravarOds(const Tabela& t, const QString& arquivo) {
    QStringList titulos;
    OpcoesPlanilha opcoes = opcoesDaPlanilha(t, titulos);
    // The .ods file also takes its sheet name from the table's name.
    opcoes.nomeFolha = t.nome;
    gravarBytes(arquivo,
                PlanilhaOds(
                    titulos, int(t.linhas.size()), [&](int l, int c) { return t.linhas[size_t(l)][size_t(c)].valor; },
                    [&](int l, int c) { return t.linhas[size_t(l)][size_t(c)].texto; }, opcoes));
}

// ---- the save dialog -------------------------------------------------------------------------

// The extension (without the dot, lower case) of filter pFiltro (from 1) of a "Description|*.ext|..."
// list; empty when there is no such filter.
QString extensaoDoFiltro(const QString& pFiltros, int pFiltro) {
    // Pairs are numbered from 1, so filter k has its mask at index 2k−1. kFiltroGrade with 2 gives
    // "*.xml" and therefore "xml"; 0 or 5 give an empty string.
    const QStringList partes = pFiltros.split(QLatin1Char('|'));
    const qsizetype i = qsizetype(pFiltro) * 2 - 1;
    if (pFiltro < 1 || i >= partes.size()) return {};
    const QString mascara = partes[i].trimmed();
    return mascara.startsWith(QLatin1String("*.")) ? mascara.mid(2).toLower() : QString();
}

std::optional<TExportacao::ArquivoEscolhido> dialogoDeArquivo(const TExportacao::PedidoArquivo& p) {
    // Turns each pair into a Qt name filter: the description is cut at "(" and followed by the
    // mask in lower and upper case. "Excel (*.xls) " with "*.xls" becomes "Excel (*.xls *.XLS)".
    const QStringList partes = p.filtro.split(QLatin1Char('|'));
    QStringList filtros;
    for (qsizetype i = 0; i + 1 < partes.size(); i += 2) {
        QString descricao = partes[i];
        const qsizetype abre = descricao.indexOf(QLatin1Char('('));
        if (abre >= 0) descricao.truncate(abre);
        const QString mascara = partes[i + 1].trimmed();
        QStringList padroes{mascara.toLower()};
        if (mascara.toUpper() != padroes.front()) padroes << mascara.toUpper();
        filtros << QStringLiteral("%1 (%2)").arg(descricao.trimmed(), padroes.join(QLatin1Char(' ')));
    }
    QFileDialog d(nullptr, p.titulo);
    prepararDialogoArquivo(d);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setNameFilters(filtros);
    d.setDefaultSuffix(p.extensaoPadrao);
    if (!p.nomeProposto.isEmpty()) d.selectFile(p.nomeProposto);
    // Cancelling, or accepting with no file selected, gives no choice.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::nullopt;
    // The filter number is the position of the selected filter counting from 1. A filter text that
    // is not found gives 0, which no format handles.
    return TExportacao::ArquivoEscolhido{d.selectedFiles().front(), int(filtros.indexOf(d.selectedNameFilter())) + 1};
}

}  // namespace

// ---- the services ----------------------------------------------------------------------------

TExportacao::TExportacao()
    : dialogoSalvar(dialogoDeArquivo),
      abrirArquivo([](const QString& arquivo) { QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo)); }) {}

QString TExportacao::NomeArquivoSeguro(const QString& pNome) {
    static const QString proibidos = QStringLiteral("\\/:*?\"<>|");
    QString s = pNome;
    for (QChar& c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || proibidos.contains(c)) c = QLatin1Char('_');
    return s;
}

QString TExportacao::TrocarExtensao(const QString& pArquivo, const QString& pExtensao) {
    // The extension is replaced only when the last dot comes after the last slash or backslash.
    // "a.txt" becomes "a.CSV", while "C:\dados.v1\lista" only has ".CSV" appended. pExtensao must
    // include its dot.
    const qsizetype barra = std::max(pArquivo.lastIndexOf(QLatin1Char('/')), pArquivo.lastIndexOf(QLatin1Char('\\')));
    const qsizetype ponto = pArquivo.lastIndexOf(QLatin1Char('.'));
    return (ponto > barra ? pArquivo.left(ponto) : pArquivo) + pExtensao;
}

void TExportacao::oferecerAbrir(const QString& arquivo) {
    // The file is opened only when the user answers yes and an opener is set.
    if (msg().perguntar(kPerguntaAbrir) && abrirArquivo) abrirArquivo(arquivo);
}

void TExportacao::SalvarDataSet(ClientDataSet& vDataSet, const QString& pNomeProposto) {
    // A dataset that is inactive or has no records gets a warning, and no dialog is shown.
    if (!vDataSet.active() || vDataSet.isEmpty()) {
        msg().alertar(QStringLiteral("Não existe registros a serem exportados!"));
        return;
    }
    // The dialog has no title, .cds as its default suffix, and proposes the caller's name or else
    // the dataset's name, sanitised.
    const auto escolha = dialogoSalvar({{},
                                        kFiltroDataSet,
                                        QStringLiteral("cds"),
                                        NomeArquivoSeguro(pNomeProposto.isEmpty() ? vDataSet.name() : pNomeProposto)});
    if (!escolha || escolha->arquivo.isEmpty()) return;
    const QString& arquivo = escolha->arquivo;
    switch (escolha->filtro) {
    case 1:
        // Filters 1 and 2 use the dataset's own packet formats. Filter 3 is also .xml but goes
        // through gravarXml.
        vDataSet.saveToFile(arquivo, vtq::dataset::DataPacketFormat::Binary);
        break;
    case 2:
        vDataSet.saveToFile(arquivo, vtq::dataset::DataPacketFormat::Xml);
        break;
    case 3:
        ExportacaoXML(vDataSet, arquivo);
        break;
    case 4:
        ExportacaoXLS(vDataSet, arquivo);
        break;
    case 5:
    // Filters 5 and 6 both write RTF to the chosen path.
    case 6:
        ExportacaoDOC(vDataSet, arquivo);
        break;
    case 7:
        ExportacaoHTM(vDataSet, arquivo);
        break;
    case 8:
        ExportacaoTXT(vDataSet, arquivo);
        break;
    case 9:
        ExportacaoSXC(vDataSet, arquivo);
        break;
    case 10:
        ExportacaoCSV(vDataSet, arquivo);
        break;
    // Filter 0, from an unmatched dialog filter, writes nothing.
    default:
        break;
    }
}

QString TExportacao::ExportacaoCSV(ClientDataSet& vDataSet, const QString& sArquivo) {
    // Always forces the ".CSV" extension and returns the path it wrote.
    const QString arquivo = TrocarExtensao(sArquivo, QStringLiteral(".CSV"));
    // Starts at the current record, so records before the cursor are left out. Uses visible
    // fields, field names as headings and stored values as text.
    gravarDelimitado(tabelaDoDataSet(vDataSet, Campos::Visiveis, Titulo::Nome, Texto::Valor, Inicio::Atual), arquivo);
    return arquivo;
}

void TExportacao::ExportacaoTXT(ClientDataSet& vDataSet, const QString& sArquivo) {
    Tabela t = tabelaDoDataSet(vDataSet, Campos::Todos, Titulo::Rotulo, Texto::Exibicao, Inicio::Primeiro);
    // Every column gets ";", so each line, the last column included, ends with ";".
    for (auto& c : t.colunas) c.separador = true;
    gravarDelimitado(t, sArquivo);
}

void TExportacao::ExportacaoHTM(ClientDataSet& vDataSet, const QString& sArquivo) {
    // Uses visible fields, display labels as headings and displayed text.
    gravarHtml(tabelaDoDataSet(vDataSet, Campos::Visiveis, Titulo::Rotulo, Texto::Exibicao, Inicio::Primeiro),
               sArquivo);
}

void TExportacao::ExportacaoXML(ClientDataSet& vDataSet, const QString& sArquivo) {
    // Uses every field, and the field names become element names, so one field whose name is not a
    // valid XML name makes the export throw.
    gravarXml(tabelaDoDataSet(vDataSet, Campos::Todos, Titulo::Nome, Texto::Exibicao, Inicio::Primeiro), sArquivo);
}

QString TExportacao::ExportacaoXLS(ClientDataSet& vDataSet, const QString& sArquivo) {
    // The file is always written with an .xlsx extension, in the temp folder when sArquivo is
    // empty.
    const QString arquivo = arquivoOuTemporario(sArquivo, vDataSet.name(), QStringLiteral(".xlsx"));
    try {
        gravarXlsx(tabelaDoDataSet(vDataSet, Campos::Visiveis, Titulo::Rotulo, Texto::Valor, Inicio::Primeiro),
                   arquivo);
    } catch (const std::exception&) {
        msg().erro(QStringLiteral("Aconteceu um erro desconhecido durante\ra conversão da tabela para o Excel!"));
        return {};
    }
    oferecerAbrir(arquivo);
    return arquivo;
}

void TExportacao::ExportacaoDOC(ClientDataSet& vDataSet, const QString& sArquivo) {
    // Writes to sArquivo as given, without changing its extension.
    gravarRtf(tabelaDoDataSet(vDataSet, Campos::Visiveis, Titulo::Nome, Texto::Exibicao, Inicio::Primeiro), sArquivo);
    oferecerAbrir(sArquivo);
}

QString TExportacao::ExportacaoSXC(ClientDataSet& vDataSet, const QString& sArquivo) {
    // Written with an .ods extension, in the temp folder when sArquivo is empty. Unlike the .xlsx
    // path, exceptions are not caught here.
    const QString arquivo = arquivoOuTemporario(sArquivo, vDataSet.name(), QStringLiteral(".ods"));
    gravarOds(tabelaDoDataSet(vDataSet, Campos::Todos, Titulo::Nome, Texto::Valor, Inicio::Primeiro), arquivo);
    oferecerAbrir(arquivo);
    return arquivo;
}

// Proposes the grid's tab titles, or else the window title, or else "Exportacao", followed by a
// space and the day as dd-MM-yyyy, all sanitised. A null grid gives an empty name.
QString TExportacao::NomePropostoDaGrade(const QWidget* pGrade, const QDate& pDia) {
    if (!pGrade) return {};
    QString titulo = TituloDaPagina(pGrade);
    if (titulo.isEmpty()) titulo = pGrade->window()->windowTitle().trimmed();
    if (titulo.isEmpty()) titulo = QStringLiteral("Exportacao");
    return NomeArquivoSeguro(titulo + QLatin1Char(' ') + pDia.toString(QStringLiteral("dd-MM-yyyy")));
}

// Walks up from pWidget and collects the tab text of every ancestor that is a tab page. A tab
// page's parent is the tab widget's internal stack, so the QTabWidget is checked one level higher.
// Titles are prepended, so the outermost comes first: page "B" inside page "A" gives "A - B".
// Empty titles are dropped.
QString TExportacao::TituloDaPagina(const QWidget* pWidget) {
    QStringList titulos;
    for (const QWidget* w = pWidget; w; w = w->parentWidget()) {
        const QWidget* pilha = w->parentWidget();
        const auto* abas = pilha ? qobject_cast<const QTabWidget*>(pilha->parentWidget()) : nullptr;
        const int i = abas ? abas->indexOf(const_cast<QWidget*>(w)) : -1;
        if (i >= 0) titulos.prepend(abas->tabText(i).trimmed());
    }
    titulos.removeAll(QString());
    return titulos.join(QStringLiteral(" - "));
}

void TExportacao::Exportar_TcxGrid(DataSetGridView* pCxGrid, const QString& pNomeProposto) {
    if (!pCxGrid) return;
    // The caller's name is only sanitised; without one, the name is derived from the grid's pages
    // and the current day.
    const QString proposto = pNomeProposto.isEmpty() ? NomePropostoDaGrade(pCxGrid, vtq::vcl::wallClockNow().date())
                                                     : NomeArquivoSeguro(pNomeProposto);
    const auto escolha =
        dialogoSalvar({QStringLiteral("Exportar Dados"), kFiltroGrade, QStringLiteral("xls"), proposto});
    if (!escolha || escolha->arquivo.isEmpty()) return;
    QString arquivo = escolha->arquivo;
    using Gravar = void (*)(const Tabela&, const QString&);
    // Maps an extension to its writer; both "xls" and "xlsx" select the .xlsx writer.
    auto gravadorDe = [](const QString& pExtensao) -> Gravar {
        if (pExtensao == QLatin1String("xls") || pExtensao == QLatin1String("xlsx")) return gravarXlsx;
        if (pExtensao == QLatin1String("xml")) return gravarXml;
        if (pExtensao == QLatin1String("txt")) return gravarDelimitado;
        if (pExtensao == QLatin1String("html")) return gravarHtml;
        return nullptr;
    };
    // A typed extension wins over the chosen filter: "lista.xml" is written as XML whatever filter
    // was picked.
    const QString extensao = QFileInfo(arquivo).suffix().toLower();
    Gravar gravar = gravadorDe(extensao);
    if (!gravar) {
        // A name without one of the offered extensions gets that of the type chosen in the dialog.
        const QString doFiltro = extensaoDoFiltro(kFiltroGrade, escolha->filtro);
        gravar = gravadorDe(doFiltro);
        if (!gravar) {
            msg().alertar(QStringLiteral("Nenhum arquivo foi gravado: \"%1\" não tem a extensão de um dos tipos "
                                         "oferecidos (.xls, .xml, .txt ou .html).")
                              .arg(QFileInfo(arquivo).fileName()));
            return;
        }
        // For example, "lista" saved with filter 3 becomes "lista.txt".
        arquivo += QLatin1Char('.') + doFiltro;
    }
    // The .xlsx writer always writes .xlsx, so "lista.xls" becomes "lista.xlsx".
    const QString gravado = gravar == gravarXlsx ? TrocarExtensao(arquivo, QStringLiteral(".xlsx")) : arquivo;
    // The dialog confirmed the name it showed; a name changed here is confirmed here.
    if (gravado != escolha->arquivo && QFileInfo::exists(gravado) &&
        !msg().perguntar(
            QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?").arg(QDir::toNativeSeparators(gravado))))
        return;
    // Write failures throw from here, and no open offer follows.
    gravar(tabelaDaGrade(*pCxGrid), gravado);
    if (msg().perguntar(kPerguntaAbrir) && abrirArquivo) abrirArquivo(gravado);
}

void TExportacao::Exportar_TcxGrid(QWidget* pForm, QWidget* pCxGridSite) {
    // Climbs from pCxGridSite, itself included, to the nearest DataSetGridView. Then it exports
    // the first child of pForm with that grid's object name, so the grid needs a non-empty name,
    // and only the first child with that name is used. A null result ends in the other overload's
    // null check.
    if (!pForm || !pCxGridSite) return;
    QWidget* w = pCxGridSite;
    while (w && !dynamic_cast<DataSetGridView*>(w)) w = w->parentWidget();
    if (!w || w->objectName().isEmpty()) return;
    Exportar_TcxGrid(pForm->findChild<DataSetGridView*>(w->objectName()));
}

}  // namespace vtq::ui
