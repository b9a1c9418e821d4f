// The OpenDocument spreadsheet's archive, opened with libzip: the media type first, stored and
// without extra fields, then the manifest and the content, whose cells carry each value's type and
// its text escaped (quotes, accents, markup characters, runs of spaces, tabs).
#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <vector>
#include <zip.h>

#include "ui/uPlanilhaOds.h"

using namespace vtq::ui;

namespace {

// Reads a whole entry. The stat gives the uncompressed size, a buffer of that size is filled by
// one zip_fread, and a failed stat or open, or a short read, yields an empty array so comparisons
// fail.
QByteArray lerEntrada(zip_t* z, zip_uint64_t indice) {
    zip_stat_t st;
    if (zip_stat_index(z, indice, 0, &st) != 0) return {};
    QByteArray dados(qsizetype(st.size), '\0');
    zip_file_t* f = zip_fopen_index(z, indice, 0);
    if (!f) return {};
    const zip_int64_t lidos = zip_fread(f, dados.data(), st.size);
    zip_fclose(f);
    return lidos == zip_int64_t(st.size) ? dados : QByteArray();
}

TEST(PlanilhaOds, ArchiveAndTypedCellsReadBackWithLibzip) {
    struct Caso {
        QVariant valor;
        QString texto;
        QString celula;   // as content.xml holds it
    };
    // Strings are escaped for XML. In "  dois  espaços\tfim" the leading pair becomes text:s with
    // c="2", and of the inner pair the first space stays and the second becomes text:s. The tab
    // becomes text:tab, and CR LF splits the text into two paragraphs. Numbers and dates keep the
    // raw value in attributes beside the given text, and a null value gives an empty cell.
    const std::vector<Caso> casos = {
        {QString::fromUtf8("Ação \"x\" & <y>"), QString::fromUtf8("Ação \"x\" & <y>"),
         QString::fromUtf8("<table:table-cell office:value-type=\"string\"><text:p>Ação &quot;x&quot; &amp; "
                           "&lt;y&gt;</text:p></table:table-cell>")},
        {QStringLiteral("  dois  espaços\tfim"), QStringLiteral("  dois  espaços\tfim"),
         QString::fromUtf8("<text:p><text:s text:c=\"2\"/>dois <text:s/>espaços<text:tab/>fim</text:p>")},
        {QStringLiteral("a\r\nb"), QStringLiteral("a\r\nb"), QStringLiteral("<text:p>a</text:p><text:p>b</text:p>")},
        {1234.5, QStringLiteral("1.234,50"),
         QStringLiteral("<table:table-cell office:value-type=\"float\" office:value=\"1234.5\"><text:p>1.234,50"
                        "</text:p></table:table-cell>")},
        {QDate(2026, 12, 16), QStringLiteral("16/12/2026"),
         QStringLiteral("<table:table-cell table:style-name=\"ce1\" office:value-type=\"date\" "
                        "office:date-value=\"2026-12-16\"><text:p>16/12/2026</text:p></table:table-cell>")},
        {QDateTime(QDate(2026, 12, 16), QTime(8, 30)), QStringLiteral("16/12/2026 08:30:00"),
         QStringLiteral("office:date-value=\"2026-12-16T08:30:00\"><text:p>16/12/2026 08:30:00</text:p>")},
        {true, QStringLiteral("True"),
         QStringLiteral("office:value-type=\"boolean\" office:boolean-value=\"true\"><text:p>True</text:p>")},
        {QVariant(), QStringLiteral("ignored"), QStringLiteral("<table:table-cell/>")},
    };
    QStringList titulos;
    // Titles C0…C7 form the header row.
    for (size_t i = 0; i < casos.size(); ++i) titulos << QStringLiteral("C%1").arg(i);
    OpcoesPlanilha opcoes;
    opcoes.nomeFolha = QStringLiteral("Folha \"1\"");

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString arquivo = dir.filePath(QStringLiteral("saida.ods"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // One data row is written. Each lambda ignores the row and picks the case by column.
        f.write(PlanilhaOds(
            titulos, 1, [&](int, int c) { return casos[size_t(c)].valor; },
            [&](int, int c) { return casos[size_t(c)].texto; }, opcoes));
    }

    int erro = 0;
    // ZIP_CHECKCONS has libzip check the archive's consistency on open.
    zip_t* z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &erro);
    ASSERT_NE(z, nullptr) << erro;
    ASSERT_EQ(zip_get_num_entries(z, 0), 3);
    const char* nomes[] = {"mimetype", "META-INF/manifest.xml", "content.xml"};
    for (zip_uint64_t i = 0; i < 3; ++i) EXPECT_STREQ(zip_get_name(z, i, 0), nomes[i]);
    zip_stat_t st;
    ASSERT_EQ(zip_stat_index(z, 0, 0, &st), 0);
    // The OpenDocument package format requires mimetype to be the first entry, stored uncompressed
    // and without extra fields.
    EXPECT_EQ(st.comp_method, ZIP_CM_STORE);
    EXPECT_EQ(zip_file_extra_fields_count(z, 0, ZIP_FL_LOCAL), 0);
    EXPECT_EQ(lerEntrada(z, 0), "application/vnd.oasis.opendocument.spreadsheet");
    EXPECT_TRUE(lerEntrada(z, 1).contains("manifest:full-path=\"content.xml\""));
    const QString conteudo = QString::fromUtf8(lerEntrada(z, 2));
    zip_close(z);

    EXPECT_TRUE(conteudo.contains(QStringLiteral("<table:table table:name=\"Folha &quot;1&quot;\">")));
    EXPECT_TRUE(conteudo.contains(QStringLiteral(
        "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>C0</text:p></table:table-cell>")));
    for (const Caso& c : casos) EXPECT_TRUE(conteudo.contains(c.celula)) << c.celula.toStdString();
    // The text given for the null cell is never written.
    EXPECT_FALSE(conteudo.contains(QStringLiteral("ignored")));
}

}   // namespace
