/*
 * Writes a one-sheet OpenDocument spreadsheet into memory and returns its bytes. PlanilhaOds
 * builds content.xml as text: a title row, then one row per line, with values and texts taken from
 * the caller's callbacks. celulaOds chooses each cell's value type through tipoCelula and renders
 * its shown text through paragrafosOds, which relies on EscaparXml. arquivoZip then packs the
 * mimetype, manifest and content entries with libzip. Any failure throws std::runtime_error
 * through falhar.
 */
#include "ui/uPlanilhaOds.h"

#include <QDateTime>

#include <stdexcept>
#include <vector>
#include <zip.h>

#include "core/uCentavos.h"
#include "platform/dataset/ClientDataSet.h"
#include "ui/uFormatoNumerico.h"

namespace vtq::ui {

namespace {

// This is written as the mimetype entry; the manifest's root entry repeats the same type as a
// literal.
constexpr char kTipoMidia[] = "application/vnd.oasis.opendocument.spreadsheet";

// valor decides the cell's type and its stored value; texto is what the cell shows.
struct Celula {
    QVariant valor;
    QString texto;
};

// A cell's text as paragraphs; runs of spaces and tabs as their elements, so they are not collapsed.
QString paragrafosOds(const QString& s) {
    QString out;
    // CRLF is replaced before a lone CR, so "a\r\nb" becomes two paragraphs, not three.
    const QStringList linhas = QString(s)
                                   .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                   .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                   .split(QLatin1Char('\n'));
    for (const QString& linha : linhas) {
        out += QStringLiteral("<text:p>");
        for (qsizetype i = 0; i < linha.size(); ++i) {
            const QChar c = linha[i];
            if (c == QLatin1Char('\t')) {
                out += QStringLiteral("<text:tab/>");
            } else if (c == QLatin1Char(' ')) {
                // For "a  b", i is 1, fim is 3 and n is 2; simples holds, so the output is one
                // space plus <text:s/>. A leading "  x" gives <text:s text:c="2"/>, and a single
                // trailing space gives <text:s/>.
                qsizetype fim = i;
                while (fim < linha.size() && linha[fim] == QLatin1Char(' ')) ++fim;
                const qsizetype n = fim - i;
                // One plain space between words; leading and extra spaces as <text:s/>.
                const bool simples = i > 0 && fim < linha.size();
                if (simples) out += QLatin1Char(' ');
                const qsizetype resto = simples ? n - 1 : n;
                if (resto == 1)
                    out += QStringLiteral("<text:s/>");
                else if (resto > 1)
                    out += QStringLiteral("<text:s text:c=\"%1\"/>").arg(resto);
                // Setting i to fim - 1 makes the loop's ++i land on the first character after the
                // spaces.
                i = fim - 1;
            } else {
                out += EscaparXml(QString(c));
            }
        }
        out += QStringLiteral("</text:p>");
    }
    return out;
}

QString celulaOds(const Celula& c, bool pDinheiro = false) {
    switch (tipoCelula(c.valor)) {
        case TipoCelula::Vazio:
            return QStringLiteral("<table:table-cell/>");
        case TipoCelula::Numero:
            // In a money column, the value returned by uCentavos::emCentavos is both the stored
            // float and the shown text. It is formatted with 2 decimals in Brazilian Portuguese,
            // and the caller's texto is ignored. Style ce3 maps to number style N3, with 2
            // decimals and grouping.
            if (pDinheiro) {
                const double centavos = uCentavos::emCentavos(c.valor.toDouble());
                return QStringLiteral(
                           "<table:table-cell table:style-name=\"ce3\" office:value-type=\"float\" "
                           "office:value=\"%1\">%2</table:table-cell>")
                    .arg(vtq::dataset::valueAsString(centavos),
                         paragrafosOds(
                             TFormatoNumerico::Exibir(centavos, 2, QLocale(QLocale::Portuguese, QLocale::Brazil))));
            }
            return QStringLiteral(
                       "<table:table-cell office:value-type=\"float\" office:value=\"%1\">%2</table:table-cell>")
                .arg(vtq::dataset::valueAsString(c.valor.toDouble()), paragrafosOds(c.texto));
        // Style ce1 maps to date style N1, day/month/year, and the stored value is the ISO date.
        case TipoCelula::Data:
            return QStringLiteral(
                       "<table:table-cell table:style-name=\"ce1\" office:value-type=\"date\" "
                       "office:date-value=\"%1\">%2</table:table-cell>")
                .arg(c.valor.toDate().toString(Qt::ISODate), paragrafosOds(c.texto));
        // Style ce2 maps to N2, which adds hours, minutes and seconds; the stored value has no
        // time zone and no fraction of a second.
        case TipoCelula::DataHora:
            return QStringLiteral(
                       "<table:table-cell table:style-name=\"ce2\" office:value-type=\"date\" "
                       "office:date-value=\"%1\">%2</table:table-cell>")
                .arg(c.valor.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), paragrafosOds(c.texto));
        case TipoCelula::Logico:
            return QStringLiteral(
                       "<table:table-cell office:value-type=\"boolean\" office:boolean-value=\"%1\">%2"
                       "</table:table-cell>")
                .arg(c.valor.toBool() ? QStringLiteral("true") : QStringLiteral("false"), paragrafosOds(c.texto));
        // Text, and any type that leaves the switch, becomes a string cell below.
        case TipoCelula::Texto:
            break;
    }
    return QStringLiteral("<table:table-cell office:value-type=\"string\">%1</table:table-cell>")
        .arg(paragrafosOds(c.texto));
}

[[noreturn]] void falhar(const QString& motivo) {
    throw std::runtime_error(QStringLiteral("Não foi possível montar a planilha: %1").arg(motivo).toStdString());
}

// The archive is made in memory and answered as bytes; the first entry stored, the others deflated.
QByteArray arquivoZip(const std::vector<std::pair<const char*, QByteArray>>& entradas) {
    zip_error_t erro;
    zip_error_init(&erro);
    // An empty growable buffer source receives the archive.
    zip_source_t* destino = zip_source_buffer_create(nullptr, 0, 0, &erro);
    zip_t* zip = destino ? zip_open_from_source(destino, ZIP_TRUNCATE, &erro) : nullptr;
    if (!zip) {
        const QString motivo = QString::fromUtf8(zip_error_strerror(&erro));
        zip_error_fini(&erro);
        zip_source_free(destino);
        falhar(motivo);
    }
    // Taking an extra reference keeps the buffer alive after zip_close, so the bytes can be read
    // back from it below.
    zip_source_keep(destino);   // kept past zip_close, which writes the archive into it
    // abandonar discards the unfinished archive, drops the kept reference and throws; since falhar
    // never returns, neither does abandonar.
    auto abandonar = [&] {
        const QString motivo = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        zip_source_free(destino);
        falhar(motivo);
    };
    for (const auto& [nome, dados] : entradas) {
        // A freep of 0 makes the source borrow dados without copying or freeing it, so entradas
        // must outlive zip_close, which reads the data.
        zip_source_t* fonte = zip_source_buffer(zip, dados.constData(), zip_uint64_t(dados.size()), 0);
        if (!fonte) abandonar();
        const zip_int64_t indice = zip_file_add(zip, nome, fonte, ZIP_FL_ENC_UTF_8);
        if (indice < 0) {
            // When adding fails, the source still belongs to this code and is freed here.
            zip_source_free(fonte);
            abandonar();
        }
        // Only the first entry added, index 0, is stored uncompressed.
        const zip_int32_t metodo = indice == 0 ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        if (zip_set_file_compression(zip, zip_uint64_t(indice), metodo, 0) < 0) abandonar();
    }
    if (zip_close(zip) < 0) abandonar();

    QByteArray bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    // After close, the size is taken from the buffer's stat, and the whole buffer is read in one
    // call; a short read counts as a failure.
    bool lido = zip_source_stat(destino, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(destino) == 0;
    if (lido) {
        bytes.resize(qsizetype(st.size));
        lido = zip_source_read(destino, bytes.data(), st.size) == zip_int64_t(st.size);
        zip_source_close(destino);
    }
    // The kept reference is released whether or not the read succeeded.
    zip_source_free(destino);
    if (!lido) falhar(QStringLiteral("arquivo não lido da memória"));
    return bytes;
}

}   // namespace

// CR and LF become character references, so they survive inside attribute values such as the sheet
// name. paragrafosOds escapes one character at a time, after it has already split the text on line
// breaks.
QString EscaparXml(const QString& pTexto) {
    QString out;
    out.reserve(pTexto.size());
    for (QChar c : pTexto) {
        switch (c.unicode()) {
            case '&':
                out += QStringLiteral("&amp;");
                break;
            case '<':
                out += QStringLiteral("&lt;");
                break;
            case '>':
                out += QStringLiteral("&gt;");
                break;
            case '"':
                out += QStringLiteral("&quot;");
                break;
            case '\r':
                out += QStringLiteral("&#13;");
                break;
            case '\n':
                out += QStringLiteral("&#10;");
                break;
            default:
                out += c;
        }
    }
    return out;
}

// pValor is called for each line in [0, pLinhas) and each title column. When pTexto is empty, the
// shown text is the value's toString(), and a pLinhas of zero or less yields only the title row.
QByteArray PlanilhaOds(const QStringList& pTitulos, int pLinhas, const std::function<QVariant(int, int)>& pValor,
                       const std::function<QString(int, int)>& pTexto, const OpcoesPlanilha& pOpcoes) {
    QString conteudo = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" office:version=\"1.2\">\r\n"
        "<office:automatic-styles>\r\n"
        "<number:date-style style:name=\"N1\"><number:day number:style=\"long\"/><number:text>/</number:text>"
        "<number:month number:style=\"long\"/><number:text>/</number:text><number:year number:style=\"long\"/>"
        "</number:date-style>\r\n"
        "<number:date-style style:name=\"N2\"><number:day number:style=\"long\"/><number:text>/</number:text>"
        "<number:month number:style=\"long\"/><number:text>/</number:text><number:year number:style=\"long\"/>"
        "<number:text> </number:text><number:hours number:style=\"long\"/><number:text>:</number:text>"
        "<number:minutes number:style=\"long\"/><number:text>:</number:text><number:seconds number:style=\"long\"/>"
        "</number:date-style>\r\n"
        "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:data-style-name=\"N1\"/>\r\n"
        "<number:number-style style:name=\"N3\"><number:number number:decimal-places=\"2\" "
        "number:min-integer-digits=\"1\" number:grouping=\"true\"/></number:number-style>\r\n"
        "<style:style style:name=\"ce2\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>\r\n"
        "<style:style style:name=\"ce3\" style:family=\"table-cell\" style:data-style-name=\"N3\"/>\r\n"
        "</office:automatic-styles>\r\n"
        "<office:body><office:spreadsheet>\r\n");
    // An empty sheet name falls back to "Planilha1".
    conteudo += QStringLiteral("<table:table table:name=\"%1\">\r\n")
                    .arg(EscaparXml(pOpcoes.nomeFolha.isEmpty() ? QStringLiteral("Planilha1") : pOpcoes.nomeFolha));
    conteudo += QStringLiteral("<table:table-row>");
    // Each title becomes a cell whose value and text are both the title itself.
    for (const QString& titulo : pTitulos) conteudo += celulaOds({titulo, titulo});
    conteudo += QStringLiteral("</table:table-row>\r\n");
    for (int l = 0; l < pLinhas; ++l) {
        conteudo += QStringLiteral("<table:table-row>");
        for (int c = 0; c < pTitulos.size(); ++c) {
            const QVariant v = pValor(l, c);
            // A column is treated as money when its zero-based index is in colunasDinheiro.
            conteudo += celulaOds({v, pTexto ? pTexto(l, c) : v.toString()}, pOpcoes.colunasDinheiro.contains(c));
        }
        conteudo += QStringLiteral("</table:table-row>\r\n");
    }
    conteudo +=
        QStringLiteral("</table:table>\r\n</office:spreadsheet></office:body>\r\n</office:document-content>\r\n");
    const QByteArray manifesto = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
        "manifest:version=\"1.2\">\r\n"
        " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>\r\n"
        " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\r\n"
        "</manifest:manifest>\r\n");
    // The media type comes first and stored, as the format asks.
    return arquivoZip({{"mimetype", QByteArray(kTipoMidia)},
                       {"META-INF/manifest.xml", manifesto},
                       {"content.xml", conteudo.toUtf8()}});
}

}   // namespace vtq::ui
