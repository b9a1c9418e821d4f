// Text, JSON and value helpers of the HTTP data module.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

#include "api/http/HttpTransport.h"
#include "api/http/udmApiNetHTTP.h"

using M = TdmApiNetHTTP;

TEST(Funcoes, JsonArrayAndObjectWrapping)
{
    struct Caso { QString entrada, comoObj, comoArray; };
    const Caso casos[] = {
        {"[{\"a\":1}]", "{\"a\":1}", "[{\"a\":1}]"},
        {"[{\"a\":1}]  ", "{\"a\":1}", "[{\"a\":1}]  "},
        {"{\"a\":1}", "{\"a\":1}", "[{\"a\":1}]"},
        {" [1]", " [1]", "[ [1]]"},   // the test looks at the first character as it stands
        {"[", "", "["},
        {"", "", "[]"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(M::JsonArrayAsObj(c.entrada), c.comoObj) << c.entrada.toStdString();
        EXPECT_EQ(M::JsonObjAsArray(c.entrada), c.comoArray) << c.entrada.toStdString();
    }
}

TEST(Funcoes, JsonUnescapeUndoesEveryJsonEscape)
{
    // The second argument replaces each escaped \n, so with "\r\n" the line break comes out as CR
    // LF while \t stays a single tab.
    EXPECT_EQ(M::JsonUnescape(R"(a\"b\\c\nd\te)", "\r\n"), QString("a\"b\\c\r\nd\te"));
    EXPECT_EQ(M::JsonUnescape(R"(S\u00e3o Jos\u00E9)", "\n"), QString("São José"));
    EXPECT_EQ(M::JsonUnescape(R"(\ud83d\ude00)", "\n"), QString::fromUtf8("\xF0\x9F\x98\x80"));
    // \/ gives a plain slash, and \r, \b and \f each give their one control character.
    EXPECT_EQ(M::JsonUnescape(R"(a\/b\r\b\f)", "\n"), QString("a/b\r\b\f"));

    // What EscapeString writes, JsonUnescape reads back.
    const QString texto = QString::fromUtf8("Cal\xC3\xA7" "a \"Jeans\" 1/2\\ \t\r\n\x01 \xE2\x82\xAC");
    // The round trip covers a quote, a slash, a backslash, tab, CR, LF, the control byte 0x01 and
    // non-ASCII letters in one text.
    EXPECT_EQ(M::JsonUnescape(M::EscapeString(texto), "\n"), texto);

    struct Ruim { QString texto; int posicao; };
    const Ruim ruins[] = {{R"(ab\x)", 3}, {R"(abc\)", 4}, {R"(\u12)", 1}, {R"(x\u12G4)", 2}};
    for (const auto& r : ruins) {
        try {
            M::JsonUnescape(r.texto, "\n");
            // Reaching this line means JsonUnescape returned instead of throwing, so the case
            // fails by name.
            ADD_FAILURE() << "no error for " << r.texto.toStdString();
        } catch (const std::runtime_error& e) {
            // The whole message is compared, so the wording and the index both matter.
            EXPECT_EQ(std::string(e.what()), "Invalid escape at position " + std::to_string(r.posicao));
        }
    }
}

TEST(Funcoes, EscapeString)
{
    // Each short escape is written: quote, slash as \/, backslash, and the five control characters
    // that have letters.
    EXPECT_EQ(M::EscapeString(QString("a\"b/c\\d\b\t\n\f\r")), QString(R"(a\"b\/c\\d\b\t\n\f\r)"));
    EXPECT_EQ(M::EscapeString(QString::fromUtf8("ç\x1F~\x7F")), QString(R"(\u00E7\u001F~\u007F)"));
}

TEST(Funcoes, TextHelpers)
{
    // normalizarTexto strips accents and cedillas but, going by the expected text, leaves ñ
    // untouched.
    EXPECT_EQ(M::normalizarTexto(QString::fromUtf8("Ação Único çüÀ ñ")), QString::fromUtf8("Acao Unico cuA ñ"));
    // removerAcentuacao also turns ñ into n, and ß, which has no plain letter, into '?'.
    EXPECT_EQ(M::removerAcentuacao(QString::fromUtf8("Ação Único ñ ß")), QString("Acao Unico n ?"));
    // Only the digits are kept, in order, from every number in the text: 1, 234, 56 and 7 join
    // into "1234567".
    EXPECT_EQ(M::GetStrNumber(QString::fromUtf8("R$ 1.234,56 (nº 7)")), QString("1234567"));
    EXPECT_EQ(M::GetStrNumber(QString()), QString());
}

TEST(Funcoes, EpochDate)
{
    // 2020-01-01T00:00:00Z
    const QDateTime d = M::EpochDateJsonToDateTime("/Date(1577836800000-0300)/");
    // Later lines read the date and time, so an unparsed text stops here.
    ASSERT_TRUE(d.isValid());
    // The -0300 offset shifts the shown local time back three hours: midnight UTC on 2020-01-01
    // shows as 21:00 on 2019-12-31, while the instant checked below stays the same.
    EXPECT_EQ(d.date(), QDate(2019, 12, 31));
    EXPECT_EQ(d.time(), QTime(21, 0));
    EXPECT_EQ(d.toMSecsSinceEpoch(), 1577836800000);

    // Minutes of the zone are minutes, and a zone east of UTC is added.
    EXPECT_EQ(M::EpochDateJsonToDateTime("/Date(1577836800000-0330)/").time(), QTime(20, 30));
    // A +0530 offset adds five and a half hours to midnight UTC, giving 05:30.
    EXPECT_EQ(M::EpochDateJsonToDateTime("/Date(1577836800000+0530)/").time(), QTime(5, 30));
    // Without an offset the time is shown at UTC, 00:00.
    EXPECT_EQ(M::EpochDateJsonToDateTime("/Date(1577836800000)/").time(), QTime(0, 0));
    EXPECT_FALSE(M::EpochDateJsonToDateTime("sem data").isValid());
}

TEST(Funcoes, ConverteDataIsoToOracle)
{
    // Going by the expected text, once createdAt holds an ISO date, the value under x.y is
    // converted to dd/MM/yyyy too, even though it is written with lower-case t and z.
    const QString json = R"({"id":1,"createdAt":"2021-03-04T10:20:30.000Z","x":{"y":"2021-03-04t10:20:30.000z"}})";
    EXPECT_EQ(M::converteDataIsoToOracle("createdAt", json),
              QString(R"({"id":1,"createdAt":"04/03/2021","x":{"y":"04/03/2021"}})"));
    EXPECT_EQ(M::converteDataIsoToOracle("nested", R"({"a":{"nested":"2020-12-31T23:59:59.999Z"}})"),
              QString(R"({"a":{"nested":"31/12/2020"}})"));
    // A missing key, a key holding no date, and text that is not JSON all come back unchanged.
    EXPECT_EQ(M::converteDataIsoToOracle("falta", json), json);
    EXPECT_EQ(M::converteDataIsoToOracle("id", json), json);
    EXPECT_EQ(M::converteDataIsoToOracle("createdAt", "{quebrado"), QString("{quebrado"));
}

TEST(Funcoes, FormatJSON)
{
    EXPECT_EQ(M::FormatJSON(R"({"b":1,"a":["ç"]})"),
              QString::fromUtf8("{\n    \"b\": 1,\n    \"a\": [\n        \"ç\"\n    ]\n}"));
    EXPECT_EQ(M::FormatJSON("não é json"), QString("não é json"));

    // Nesting past the limit keeps the text as it is (the writer recurses once per level).
    const auto aninhado = [](int niveis, const QString& abre, const QString& fecha, const QString& meio = "1") {
        // aninhado(2, "[", "]") gives "[[1]]": the openers, the middle value, then the closers.
        return abre.repeated(niveis) + meio + fecha.repeated(niveis);
    };
    struct Caso { const char* nome; QString json; bool formatado; };
    // 512 levels is the deepest that gets formatted; 513 and deeper come back as given. In the
    // last row the brackets and escaped quotes sit inside one string value, so the object is only
    // one level deep.
    const Caso casos[] = {
        {"arrays at the limit", aninhado(512, "[", "]"), true},
        {"arrays one level past it", aninhado(513, "[", "]"), false},
        {"objects at the limit", aninhado(512, "{\"a\":", "}"), true},
        {"100,000 levels of arrays", aninhado(100000, "[", "]"), false},
        {"100,000 levels of objects", aninhado(100000, "{\"a\":", "}"), false},
        {"100,000 levels of mixed", aninhado(50000, "[{\"a\":", "}]"), false},
        {"brackets inside a text do not count", "{\"a\":\"" + aninhado(100000, "[{", "}]", "\\\"") + "\"}", true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString r = M::FormatJSON(c.json);
        // Formatted output both differs from the input and holds line breaks; an untouched input
        // has neither change.
        EXPECT_EQ(r != c.json, c.formatado);
        EXPECT_EQ(r.contains(QLatin1Char('\n')), c.formatado);
    }
}

TEST(Funcoes, NvlAndIsEmpty)
{
    // The fallback is used for an invalid QVariant and for a typed but null Int; a real 0 is a
    // value and is kept.
    EXPECT_EQ(M::Nvl(QVariant(), 5).toInt(), 5);
    EXPECT_EQ(M::Nvl(QVariant(QMetaType(QMetaType::Int)), 5).toInt(), 5);
    EXPECT_EQ(M::Nvl(0, 5).toInt(), 0);

    struct Caso { QVariant v; bool vazio; };
    // Empty means invalid or null, a numeric zero of any type, text that is blank after trimming,
    // the date 1899-12-30 with or without a time, or an invalid date.
    const Caso casos[] = {
        {QVariant(), true},
        {QVariant(QMetaType(QMetaType::QString)), true},
        {0, true}, {0.0, true}, {qint64(0), true}, {7, false}, {-0.5, false},
        {QString(""), true}, {QString("   "), true}, {QString(" x "), false},
        {QDate(1899, 12, 30), true}, {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), true},
        {QDate(2024, 1, 1), false}, {QDate(), true},
    };
    for (const auto& c : casos) EXPECT_EQ(M::IsEmpty(c.v), c.vazio) << c.v.toString().toStdString();
}

TEST(Funcoes, SaveLogJsonOnTheDesktop)
{
    // HOME and XDG_CONFIG_HOME point into a temporary folder, so the Desktop the object finds is
    // one this test creates.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray antigo = qgetenv("HOME");
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());

    {
        // With no Desktop folder under HOME, dirSaveArquivo returns the "##DiretorioNIL" marker
        // and saving does not report success.
        TdmApiNetHTTP semMesa({});
        EXPECT_EQ(semMesa.dirSaveArquivo(), QString("##DiretorioNIL"));
        EXPECT_FALSE(semMesa.saveLogJson("{}", "x").contains("sucesso"));
    }

    ASSERT_TRUE(QDir(home.path()).mkdir("Desktop"));
    // This object is built after the Desktop folder exists.
    TdmApiNetHTTP m({});
    const QString mesa = home.path() + "/Desktop";
    EXPECT_EQ(m.dirSaveArquivo(), mesa);
    const QString json = QString::fromUtf8(R"({"nome":"Pão d'Água"})");
    EXPECT_EQ(m.saveLogJson(json, "retorno"), QString("Arquivo \"%1/retorno.json\" salvo com sucesso!!!").arg(mesa));
    QFile f(mesa + "/retorno.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file holds the JSON's UTF-8 bytes exactly as given.
    EXPECT_EQ(QString::fromUtf8(f.readAll()), json);

    // The name cannot leave the folder.
    EXPECT_FALSE(m.saveLogJson(json, "../fora").contains("sucesso"));
    // The refused name "../fora" leaves no file in Desktop's parent folder.
    EXPECT_FALSE(QFile::exists(home.path() + "/fora.json"));

    qputenv("HOME", antigo);
    // A variable that was unset before is unset again instead of being left empty.
    if (xdg.isNull()) qunsetenv("XDG_CONFIG_HOME"); else qputenv("XDG_CONFIG_HOME", xdg);
}

TEST(Funcoes, TheWaitAfterA429FollowsRetryAfterWithinTheSettings)
{
    vtq::api::HttpSettings cfg;
    cfg.maxRetryWaitMs = 10000;
    cfg.defaultRetryWaitMs = 1000;
    struct Caso { std::string retryAfter; long long espera; };
    // Seconds are multiplied by 1000 (a trimmed " 1.5 " gives 1500), "0" and dates in the past
    // give 50, empty, non-numeric or negative values take the 1000 default, and anything above
    // 10000, numbers too large to convert included, is clamped to it.
    const Caso casos[] = {
        {"3", 3000},
        {" 1.5 ", 1500},
        {"0", 50},
        {"", 1000},
        {"logo", 1000},
        {"-5", 1000},
        {"11", 10000},
        {"99999999999999999999", 10000},        // past what the milliseconds can hold
        {std::string(400, '9'), 10000},          // past what a double can hold
        {"Wed, 21 Oct 2015 07:28:00 GMT", 50},   // a date gone by
        {"Fri, 31 Dec 9999 23:59:59 GMT", 10000},
    };
    for (const auto& c : casos)
        EXPECT_EQ(vtq::api::detail::esperaApos429(c.retryAfter, cfg), c.espera) << c.retryAfter.substr(0, 40);
}
