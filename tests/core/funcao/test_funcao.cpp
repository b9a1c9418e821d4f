/*
 * Unit tests for the TFuncao helpers that need no database: date checks, number and percentage
 * arithmetic, variant conversions, text helpers, and helpers over in-memory TClientDataSet
 * instances. Every test uses the ComMensagens fixture. It installs a recording message service
 * before the test and removes it afterwards, so avisos() can read back the warnings TFuncao
 * raised. Most tests are tables of cases checked in a loop, with SCOPED_TRACE naming the failing
 * case. DefinirAmbiente is called on the class, not on f, so its environment outlives a single
 * TFuncao, and TearDown resets it for the next test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/funcao/uFuncao.h"
#include "platform/erp/MessageService.h"

using vtq::dataset::DataSetState;
using vtq::dataset::FieldDef;
using vtq::dataset::FieldKind;
using vtq::dataset::FieldType;
namespace pf = vtq::dataset;

// Readable texts in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Builds a local date-time from its parts. Hour and minute default to midnight, so most cases read
// as plain dates.
QDateTime dt(int y, int m, int d, int h = 0, int mi = 0) { return QDateTime(QDate(y, m, d), QTime(h, mi)); }

// Records the framework messages of one test.
class ComMensagens : public ::testing::Test {
protected:
    // Installed before each test so every warning raised through vtq::erp during the test is
    // captured in msgs.
    void SetUp() override { vtq::erp::setMessageService(&msgs); }
    // Both pieces of shared state are undone here: the service pointer is cleared before msgs is
    // destroyed with the fixture, and the class-wide environment is emptied so a callback set by
    // one test cannot reach the next.
    void TearDown() override {
        vtq::erp::setMessageService(nullptr);
        TFuncao::DefinirAmbiente({});
    }
    // Keeps only Warn entries, in the order they were recorded, so the counts the tests check
    // ignore any other kind of message.
    std::vector<QString> avisos() const {
        std::vector<QString> r;
        for (const auto& e : msgs.entries())
            if (e.kind == vtq::erp::MessageService::Kind::Warn) r.push_back(e.text);
        return r;
    }
    vtq::erp::RecordingMessageService msgs;
    // gtest builds a new fixture for each test, so each test gets a fresh TFuncao.
    TFuncao f;
};

// Products with a selection column, browsing.
void produtos(TClientDataSet& ds, const std::vector<std::pair<QVariant, QString>>& rows) {
    // Redefines the fields and recreates the dataset on every call, so calling it again on the
    // same dataset replaces the earlier rows instead of adding to them. SEL holds one character.
    ds.fieldDefs = {{QStringLiteral("CODPROD"), FieldType::Integer}, {QStringLiteral("SEL"), FieldType::String, 1}};
    ds.createDataSet();
    for (const auto& [cod, sel] : rows) ds.appendRecord({cod, sel});
    // Leaves the cursor on the first row in browse state. The position-restoring checks compare
    // against this row.
    ds.first();
}

}  // namespace

// ---- dates ---------------------------------------------------------------------------------------

TEST_F(ComMensagens, ProximoDiaUtilSemFilialPulaFimDeSemana) {
    // Without a branch, Saturday and Sunday move forward to Monday, weekdays come back unchanged,
    // and the time of day is kept, e.g. Saturday 2024-06-01 14:30 becomes Monday 2024-06-03 14:30.
    const struct {
        QDateTime in, out;
    } casos[] = {
        {dt(2024, 6, 1, 14, 30), dt(2024, 6, 3, 14, 30)},   // Saturday: time of day kept
        {dt(2024, 6, 2), dt(2024, 6, 3)},                   // Sunday
        {dt(2024, 6, 3), dt(2024, 6, 3)},                   // Monday
        {dt(2024, 6, 7), dt(2024, 6, 7)},                   // Friday
        {dt(2024, 12, 28), dt(2024, 12, 30)},               // Saturday across the month end
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.in.toString().toStdString());
        EXPECT_EQ(f.ProximoDiaUtil(c.in), c.out);
    }
}

// 2024-06-02 is a Sunday, so 2 + i walks Sunday to Saturday in the same order as the names array.
// An invalid date-time gives an empty text.
TEST_F(ComMensagens, DiaDaSemana) {
    const char* nomes[] = {"Domingo", "Segunda-feira", "Terça-feira", "Quarta-feira",
                           "Quinta-feira", "Sexta-feira", "Sábado"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(f.DiaDaSemana(dt(2024, 6, 2 + i)), QString::fromUtf8(nomes[i]));
    EXPECT_EQ(f.DiaDaSemana(QDateTime()), QString());
}

// Accepted: slash-separated day/month/year with one-digit parts, a two-digit year, surrounding
// spaces, and day/month with no year. Rejected: impossible days such as 29/02/2023 or 31/04, day
// 00, month 13, other separators, a time part and year 0000.
TEST_F(ComMensagens, ValidarData) {
    const struct {
        const char* texto;
        bool valida;
    } casos[] = {
        {"29/02/2024", true}, {"29/02/2023", false}, {"31/04/2024", false}, {"1/1/2024", true},
        {"01/01/24", true},   {" 10/10/2024 ", true}, {"10/10", true},      {"00/01/2024", false},
        {"10/13/2024", false}, {"32/01/2024", false}, {"2024-01-01", false}, {"10.10.2024", false},
        {"", false},          {"abc", false},         {"10/10/2024 10:00", false}, {"01/01/0000", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(f.ValidarData(QString::fromUtf8(c.texto)), c.valida);
    }
}

// The calls below show the argument roles. With the third argument false a missing start passes.
// With it true both dates are required and the start may not follow the end. With the fourth
// argument false failures raise no warning.
TEST_F(ComMensagens, ConsistirDatas) {
    const QString falta = QStringLiteral("Por favor, informe a data inicial e final. ");
    EXPECT_TRUE(TFuncao::ConsistirDatas(QDateTime(), dt(2024, 1, 1), false, true));
    EXPECT_TRUE(TFuncao::ConsistirDatas(dt(2024, 1, 1), dt(2024, 1, 1), true, true));
    EXPECT_TRUE(TFuncao::ConsistirDatas(dt(2024, 1, 1), dt(2024, 1, 2), true, true));
    EXPECT_TRUE(avisos().empty());

    EXPECT_FALSE(TFuncao::ConsistirDatas(QDateTime(), dt(2024, 1, 2), true, true));
    EXPECT_FALSE(TFuncao::ConsistirDatas(dt(2024, 1, 1), QDateTime(), true, true));
    // Each missing-date failure adds one warning. The first carries the missing-date text.
    ASSERT_EQ(avisos().size(), 2u);
    EXPECT_EQ(avisos()[0], falta);

    // A reversed range fails with a warning whose text differs from the missing-date one.
    EXPECT_FALSE(TFuncao::ConsistirDatas(dt(2024, 1, 2), dt(2024, 1, 1), true, true));
    ASSERT_EQ(avisos().size(), 3u);
    EXPECT_NE(avisos()[2], falta);

    // Cleared so the two silent calls can be checked by an empty warning list.
    msgs.clear();
    EXPECT_FALSE(TFuncao::ConsistirDatas(dt(2024, 1, 2), dt(2024, 1, 1), true, false));
    EXPECT_FALSE(TFuncao::ConsistirDatas(QDateTime(), QDateTime(), true, false));
    EXPECT_TRUE(avisos().empty());
}

// Null and typed-null variants give the default, and a QDate becomes midnight. Text is read as
// dd/MM/yyyy hh:mm. A number is a day serial whose fraction is the time of day: 45000.5 is 45000
// whole days, giving 2023-03-15, plus half a day, giving 12:00. Unreadable text throws instead of
// falling back to the default.
TEST_F(ComMensagens, VarToDateTimeDef) {
    const QDateTime padrao = dt(2000, 1, 1);
    EXPECT_EQ(TFuncao::VarToDateTimeDef(QVariant(), padrao), padrao);
    EXPECT_EQ(TFuncao::VarToDateTimeDef(QVariant(QMetaType(QMetaType::QDateTime)), padrao), padrao);
    EXPECT_EQ(TFuncao::VarToDateTimeDef(QDate(2024, 8, 15), padrao), dt(2024, 8, 15));
    EXPECT_EQ(TFuncao::VarToDateTimeDef(dt(2024, 8, 15, 9, 5), padrao), dt(2024, 8, 15, 9, 5));
    EXPECT_EQ(TFuncao::VarToDateTimeDef(QStringLiteral("15/08/2024 10:30"), padrao), dt(2024, 8, 15, 10, 30));
    EXPECT_EQ(TFuncao::VarToDateTimeDef(45000.5, padrao), dt(2023, 3, 15, 12, 0));   // day serial
    EXPECT_THROW(TFuncao::VarToDateTimeDef(QStringLiteral("amanhã"), padrao), EConvertError);
}

// ---- numbers -------------------------------------------------------------------------------------

TEST_F(ComMensagens, DivisaoEPercentuais) {
    // Each result is computed when the array is built and compared within 1e-12. With a zero
    // divisor, DividirValor's third argument picks 0 (true) or the dividend (false).
    // RestoFlutuante keeps the dividend's sign (-7.5 by 2 gives -1.5) and returns the dividend for
    // divisor 0. PercentualDifEntre(110, 100) is (110 - 100) / 100 * 100 = 10, and a zero second
    // value gives 0. The last argument of SomarPercentual and SubstrairPercentual says whether the
    // rate is already an index (0.1) or a percentage (10).
    const struct {
        const char* nome;
        double obtido, esperado;
    } casos[] = {
        {"DividirValor", TFuncao::DividirValor(10, 4, false), 2.5},
        {"DividirValor zero zera", TFuncao::DividirValor(10, 0, true), 0},
        {"DividirValor zero mantem", TFuncao::DividirValor(10, 0, false), 10},
        {"RestoFlutuante", TFuncao::RestoFlutuante(7.5, 2), 1.5},
        {"RestoFlutuante negativo", TFuncao::RestoFlutuante(-7.5, 2), -1.5},
        {"RestoFlutuante exato", TFuncao::RestoFlutuante(6, 3), 0},
        {"RestoFlutuante divisor zero", TFuncao::RestoFlutuante(10, 0), 10},
        {"Indice", f.Indice(15), 0.15},
        {"PercentualTransforma", f.PercentualTransforma(250), 2.5},
        {"PercentualTransforma zero", f.PercentualTransforma(0), 0},
        {"PercentualToValor", f.PercentualToValor(200, 15), 30},
        {"PercentualToValor base zero", f.PercentualToValor(0, 15), 0},
        {"PercentualAplicar", TFuncao::PercentualAplicar(200, 15), 30},
        {"ValorToPercentual", f.ValorToPercentual(200, 30), 15},
        {"ValorToPercentual base zero", f.ValorToPercentual(0, 30), 0},
        {"PercentualDifEntre", f.PercentualDifEntre(110, 100), 10},
        {"PercentualDifEntre abaixo", f.PercentualDifEntre(75, 100), -25},
        {"PercentualDifEntre media zero", f.PercentualDifEntre(5, 0), 0},
        {"SomarPercentual em %", f.SomarPercentual(100, 10, false), 110},
        {"SomarPercentual indice", f.SomarPercentual(100, 0.1, true), 110},
        {"SubstrairPercentual em %", f.SubstrairPercentual(100, 10, false), 90},
        {"SubstrairPercentual indice", f.SubstrairPercentual(100, 0.1, true), 90},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_NEAR(c.obtido, c.esperado, 1e-12);
    }
    // From these cases: with the defaults, -5 passes and values above 100 fail. A true second
    // argument rejects negatives, and a true third argument rejects values above 100. With both
    // false, 101 passes.
    EXPECT_TRUE(TFuncao::ValidarPercentual(100));
    EXPECT_TRUE(TFuncao::ValidarPercentual(-5));
    EXPECT_FALSE(TFuncao::ValidarPercentual(100.01));
    EXPECT_FALSE(TFuncao::ValidarPercentual(-1, true, false));
    EXPECT_TRUE(TFuncao::ValidarPercentual(-1, false, true));
    EXPECT_FALSE(TFuncao::ValidarPercentual(101, false, true));
    EXPECT_TRUE(TFuncao::ValidarPercentual(101, false, false));
    EXPECT_TRUE(TFuncao::ValidarPercentual(0, true, true));
}

TEST_F(ComMensagens, DiferencaArredondaNasCasasDoLogin) {
    QString casas = QStringLiteral("2");
    // The callback's last member answers 6 with casas and any other number with "?". It captures
    // casas by reference, so changing casas changes what the next Diferenca call reads, with no
    // new DefinirAmbiente.
    TFuncao::DefinirAmbiente({nullptr, {}, [&](int n) { return n == 6 ? casas : QStringLiteral("?"); }});
    // Each operand is rounded to the configured places before subtracting, half away from zero:
    // 10.005 becomes 10.01 and 0.004 becomes 0.00, giving 10.01. With 0 places, 1.5 becomes 2 and
    // 0.4 becomes 0, giving 2.
    EXPECT_DOUBLE_EQ(f.Diferenca(10.005, 0.004), 10.01);
    EXPECT_DOUBLE_EQ(f.Diferenca(2.675, 0), 2.68);   // decimal rounding, not the binary value
    EXPECT_DOUBLE_EQ(f.Diferenca(-1.005, 0), -1.01);
    EXPECT_DOUBLE_EQ(f.Diferenca(0.1, 0.3), -0.2);
    casas = QStringLiteral("0");
    EXPECT_DOUBLE_EQ(f.Diferenca(1.5, 0.4), 2);
    // "0,00" is not an integer, so reading the place count throws EConvertError.
    casas = QStringLiteral("0,00");
    EXPECT_THROW(f.Diferenca(1, 1), EConvertError);
}

// Only a fraction flag of exactly "N" rounds. Type "A" rounds half to even (2.5 to 2, 3.5 to 4,
// -2.5 to -2). "T" truncates when the last argument is false and rounds when it is true. Any other
// type, including lower-case "a", returns the quantity unchanged, while "Arredondar" acts like
// "A".
TEST_F(ComMensagens, ArredondarUVenda) {
    const struct {
        double qt;
        const char *fracao, *tipo;
        bool retorno;
        double esperado;
    } casos[] = {
        {2.5, "N", "A", false, 2},     {3.5, "N", "A", false, 4},   {2.6, "N", "A", false, 3},
        {-2.5, "N", "A", false, -2},   {2.9, "N", "T", false, 2},   {2.5, "N", "T", true, 2},
        {2.7, "N", "T", true, 3},      {2.5, "N", "X", true, 2.5},  {2.5, "N", "", true, 2.5},
        {2.5, "N", "Arredondar", false, 2}, {2.5, "N", "a", false, 2.5}, {2.5, "S", "A", false, 2.5},
        {2.5, "", "A", false, 2.5},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.fracao) + "/" + c.tipo + " " + std::to_string(c.qt));
        EXPECT_DOUBLE_EQ(TFuncao::ArredondarUVenda(c.qt, QString::fromUtf8(c.fracao), QString::fromUtf8(c.tipo),
                                                   c.retorno),
                         c.esperado);
    }
}

// The field version reads the fraction and type from the other two fields and writes the result
// back into QT, so the dataset must already be in edit state. A null quantity stays null.
TEST_F(ComMensagens, ArredondarUVendaTFNoCampo) {
    TClientDataSet ds;
    ds.fieldDefs = {{QStringLiteral("QT"), FieldType::Float},
                    {QStringLiteral("VENDAFRACAO"), FieldType::String, 1},
                    {QStringLiteral("TIPO"), FieldType::String, 1}};
    ds.createDataSet();
    // 3.5 with N and T and a false last argument is truncated to 3.
    ds.appendRecord({3.5, "N", "T"});
    ds.appendRecord({QVariant(), "N", "A"});
    ds.first();
    ds.edit();
    TFuncao::ArredondarUVendaTF(ds.fieldByName("QT"), ds.fieldByName("VENDAFRACAO"), ds.fieldByName("TIPO"), false);
    ds.post();
    EXPECT_DOUBLE_EQ(ds.fieldByName("QT").asFloat(), 3);
    ds.next();
    ds.edit();
    TFuncao::ArredondarUVendaTF(ds.fieldByName("QT"), ds.fieldByName("VENDAFRACAO"), ds.fieldByName("TIPO"), false);
    ds.post();
    EXPECT_TRUE(ds.fieldByName("QT").isNull());
    // Outside editing the field cannot be written.
    ds.first();
    // The call throws even though rounding the stored 3 would give 3, so the write is attempted
    // whatever the value.
    EXPECT_THROW(TFuncao::ArredondarUVendaTF(ds.fieldByName("QT"), ds.fieldByName("VENDAFRACAO"),
                                             ds.fieldByName("TIPO"), true),
                 pf::DataSetError);
}

// Text uses the comma as decimal mark and surrounding spaces are trimmed. Unreadable text and null
// give 0 instead of throwing.
TEST_F(ComMensagens, ConversoesDeVariant) {
    EXPECT_DOUBLE_EQ(TFuncao::VarToFloat(QStringLiteral("1,5")), 1.5);
    EXPECT_DOUBLE_EQ(TFuncao::VarToFloat(QStringLiteral(" -3,25 ")), -3.25);
    EXPECT_DOUBLE_EQ(TFuncao::VarToFloat(QStringLiteral("1.5")), 0);   // "." is not the decimal mark
    EXPECT_DOUBLE_EQ(TFuncao::VarToFloat(QStringLiteral("abc")), 0);
    EXPECT_DOUBLE_EQ(TFuncao::VarToFloat(QVariant()), 0);
    EXPECT_DOUBLE_EQ(TFuncao::VarToFloat(7), 7);
    EXPECT_DOUBLE_EQ(TFuncao::VarToFloat(0.1 + 0.2), 0.3);   // through its text: 15 digits
    EXPECT_DOUBLE_EQ(TFuncao::VarToFloat(1e20), 1e20);

    // Unlike VarToFloat, VarToInteger throws for a fraction, comma text, junk, and a number
    // outside the 32-bit range such as 99999999999. An integral double like 3.0 is accepted, and
    // null gives 0.
    EXPECT_EQ(TFuncao::VarToInteger(QVariant()), 0);
    EXPECT_EQ(TFuncao::VarToInteger(QStringLiteral("42")), 42);
    EXPECT_EQ(TFuncao::VarToInteger(QStringLiteral(" -7")), -7);
    EXPECT_EQ(TFuncao::VarToInteger(3.0), 3);
    EXPECT_THROW(TFuncao::VarToInteger(2.5), EConvertError);
    EXPECT_THROW(TFuncao::VarToInteger(QStringLiteral("2,5")), EConvertError);
    EXPECT_THROW(TFuncao::VarToInteger(QStringLiteral("abc")), EConvertError);
    EXPECT_THROW(TFuncao::VarToInteger(QStringLiteral("99999999999")), EConvertError);

    // NVL gives the fallback for invalid and typed-null variants. Numbers come back as double,
    // even the int 5. Texts, including the empty one, and dates come back unchanged, so an empty
    // string does not count as null.
    const QVariant ret = QStringLiteral("retorno");
    EXPECT_EQ(f.NVL(QVariant(), ret), ret);
    EXPECT_EQ(f.NVL(QVariant(QMetaType(QMetaType::Int)), ret), ret);   // a database NULL
    const QVariant n = f.NVL(5, ret);
    EXPECT_EQ(n.typeId(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(n.toDouble(), 5);
    EXPECT_DOUBLE_EQ(f.NVL(2.5, ret).toDouble(), 2.5);
    EXPECT_EQ(f.NVL(QStringLiteral("texto"), ret), QVariant(QStringLiteral("texto")));
    EXPECT_EQ(f.NVL(QString(""), ret), QVariant(QString("")));
    EXPECT_EQ(f.NVL(QDate(2024, 1, 1), ret), QVariant(QDate(2024, 1, 1)));

    // Numbers match across types (2.0 is found among ints), texts match case-sensitively, and an
    // empty list never matches.
    EXPECT_TRUE(TFuncao::ValorEmLista(2, {1, 2, 3}));
    EXPECT_TRUE(TFuncao::ValorEmLista(2.0, {1, 2}));
    EXPECT_FALSE(TFuncao::ValorEmLista(QStringLiteral("a"), {QStringLiteral("A"), QStringLiteral("b")}));
    EXPECT_FALSE(TFuncao::ValorEmLista(4, {}));
    EXPECT_TRUE(TFuncao::Em(QStringLiteral("S"), {QStringLiteral("N"), QStringLiteral("S")}));
}

// ---- texts ---------------------------------------------------------------------------------------

TEST_F(ComMensagens, OperacoesDeTexto) {
    // SubString splits on any character of the separator set and skips empty pieces, so index 2 of
    // "a;b;;c" is "c" and leading separators are ignored. An index past the end or below zero
    // gives "". Preencher cuts to the length or appends the filler once per missing character, so
    // "ab" to 4 with "xy" adds it twice: "abxyxy". TrocarApelido matches the alias with its dot
    // regardless of case, leaving the bare "P" alone.
    const struct {
        const char* nome;
        QString obtido;
        const char* esperado;
    } casos[] = {
        {"StrAddStr vazio", TFuncao::StrAddStr("", ", ", "b"), "b"},
        {"StrAddStr", TFuncao::StrAddStr("a", ", ", "b"), "a, b"},
        {"SubString", TFuncao::SubString("a;b;;c", 2, ";"), "c"},
        {"SubString separador inicial", TFuncao::SubString(";;a;b", 0, ";"), "a"},
        {"SubString varios separadores", TFuncao::SubString("a b,c", 1, " ,"), "b"},
        {"SubString alem", TFuncao::SubString("a;b", 5, ";"), ""},
        {"SubString negativo", TFuncao::SubString("a;b", -1, ";"), ""},
        {"SubString vazio", TFuncao::SubString("", 0, ";"), ""},
        {"ZeroaEsquerda", TFuncao::ZeroaEsquerda("42", 5), "00042"},
        {"ZeroaEsquerda nao corta", TFuncao::ZeroaEsquerda("123456", 3), "123456"},
        {"ZeroaDireita", TFuncao::ZeroaDireita("42", 5), "42000"},
        {"RetirarCaracteres", f.RetirarCaracteres(" 12.345.678/0001-90, "), "12345678000190"},
        {"RemoveChars", TFuncao::RemoveChars("a-b_c-", "-_"), "abc"},
        {"SomenteNumeros", f.SomenteNumeros("(11) 9876-5432 ½"), "1198765432"},
        {"Replicar", TFuncao::Replicar("ab", 3), "ababab"},
        {"Replicar zero", TFuncao::Replicar("x", 0), ""},
        {"Replicar negativo", TFuncao::Replicar("x", -2), ""},
        {"Preencher", TFuncao::Preencher("abc", 5, "*"), "abc**"},
        {"Preencher corta", TFuncao::Preencher("abcdef", 3, "*"), "abc"},
        {"Preencher varios caracteres", TFuncao::Preencher("ab", 4, "xy"), "abxyxy"},
        {"Preencher negativo", TFuncao::Preencher("ab", -1, "*"), ""},
        {"StringListToString", TFuncao::StringListToString({"a", "b", "c"}, ";"), "a;b;c"},
        {"TrocarApelido sem caixa",
         TFuncao::TrocarApelido("SELECT P.CODPROD FROM PCPRODUT P WHERE p.DTEXCLUSAO IS NULL", "P.", "PR."),
         "SELECT PR.CODPROD FROM PCPRODUT P WHERE PR.DTEXCLUSAO IS NULL"},
        {"TrocarApelido vazio", TFuncao::TrocarApelido("abc", "", "x"), "abc"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.obtido, QString::fromUtf8(c.esperado));
    }
    // Tab, carriage return and line feed count as blank, like spaces.
    EXPECT_TRUE(TFuncao::Vazio(" \t\r\n "));
    EXPECT_TRUE(TFuncao::Vazio(QString()));
    EXPECT_FALSE(TFuncao::Vazio(" a "));

    // Each call appends the text followed by a carriage return, so the result also ends with one.
    QString erros;
    f.AnexarErro(erros, "primeiro");
    f.AnexarErro(erros, "segundo");
    EXPECT_EQ(erros, "primeiro\rsegundo\r");
}

// A null list, an empty new alias and an unchanged alias leave everything as it was. Otherwise
// every line is rewritten.
TEST_F(ComMensagens, TrocarApelidoNaLista) {
    QStringList lista = {"SELECT P.CODPROD", "FROM PCPRODUT P", "WHERE p.CODFORNEC = 1"};
    TFuncao::TrocarApelido(nullptr, "P.", "X.");
    TFuncao::TrocarApelido(&lista, "P.", "");
    TFuncao::TrocarApelido(&lista, "P.", "P.");
    EXPECT_EQ(lista.at(0), "SELECT P.CODPROD");
    TFuncao::TrocarApelido(&lista, "P.", "PR.");
    EXPECT_EQ(lista, QStringList({"SELECT PR.CODPROD", "FROM PCPRODUT P", "WHERE PR.CODFORNEC = 1"}));
}

// Accented letters map to plain ones by a table. The cases show ê and Ê untouched and capital U
// forms lowered. With the second argument true, punctuation and symbols are dropped as well,
// keeping letters, digits, spaces, hyphen, slash and dot: "R$ 10,00" becomes "R 1000", and
// removing "&" leaves two spaces.
TEST_F(ComMensagens, TrocaCaracterEspecial) {
    const struct {
        const char* texto;
        bool limExt;
        const char* esperado;
    } casos[] = {
        {"Ação à vista: Über, Ñandú, Ítalo, Ö", false, "Acao a vista: uber, Nandu, Italo, O"},
        {"êÊ ç Ç", false, "êÊ c C"},   // ê and Ê are not in the table
        {"Ú Ù Ü ú", false, "u u u u"},  // capital U becomes lower case
        {"Preço: R$ 10,00 (50%) - 'ok' & <b> a/b.c", true, "Preco R 1000 50 - ok  b a/b.c"},
        {"æÆøØ£ƒªº¿®½¼ßµþýÝ¨´`~^|\"*@#!?;=+_{}[]", true, ""},
        {"", true, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(TFuncao::TrocaCaracterEspecial(QString::fromUtf8(c.texto), c.limExt), QString::fromUtf8(c.esperado));
    }
}

// ---- datasets ------------------------------------------------------------------------------------

TEST_F(ComMensagens, ClearDataECriarDataSet) {
    // ClearData removes the rows but leaves the dataset open with its fields.
    TClientDataSet ds;
    produtos(ds, {{1, "S"}, {2, "N"}});
    f.ClearData(ds);
    EXPECT_TRUE(ds.isOpen());
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_EQ(ds.fieldNames(), QStringList({"CODPROD", "SEL"}));

    ds.close();
    TFuncao::CriarDataSet(ds);   // a closed dataset is created
    EXPECT_TRUE(ds.isOpen());

    // A dataset with no field definitions is left closed, with no exception.
    TClientDataSet semCampos;
    EXPECT_NO_THROW(TFuncao::CriarDataSet(semCampos));
    EXPECT_FALSE(semCampos.isOpen());
}

// In edit or insert state, DefaultZero sets null Float, Currency, BCD and FMTBCD data fields to 0.
// It keeps values already set (PRECO 9.99) and leaves integer, string and calculated fields null.
TEST_F(ComMensagens, DefaultZeroSoEmEdicao) {
    TClientDataSet ds;
    ds.fieldDefs = {{"VALOR", FieldType::Float},        {"PRECO", FieldType::Currency},
                    {"BCD", FieldType::BCD},             {"FMT", FieldType::FMTBCD},
                    {"QT", FieldType::Integer},          {"NOME", FieldType::String, 10},
                    {"CALC", FieldType::Float, 0, FieldKind::Calculated}};
    ds.createDataSet();
    ds.append();
    ds.fieldByName("PRECO").setValue(9.99);
    f.DefaultZero(ds);
    EXPECT_EQ(ds.fieldByName("VALOR").value(), QVariant(0.0));
    EXPECT_DOUBLE_EQ(ds.fieldByName("PRECO").asFloat(), 9.99);
    EXPECT_EQ(ds.fieldByName("BCD").value(), QVariant(0.0));
    EXPECT_EQ(ds.fieldByName("FMT").value(), QVariant(0.0));
    EXPECT_TRUE(ds.fieldByName("QT").isNull());
    EXPECT_TRUE(ds.fieldByName("NOME").isNull());
    EXPECT_TRUE(ds.fieldByName("CALC").isNull());
    ds.post();

    // appendRecord posts at once, so after last() the dataset is browsing and DefaultZero must
    // change nothing.
    ds.appendRecord({});
    ds.last();
    f.DefaultZero(ds);   // browsing: nothing changes
    EXPECT_TRUE(ds.fieldByName("VALOR").isNull());
}

// The expectations treat CampoExiste as a case-sensitive substring search in the field names
// joined with a comma after each, which is why "DESCRI" and "Campo,DESCRICAO," match and "campo"
// does not.
TEST_F(ComMensagens, CampoExisteEBuscarNomeFields) {
    TClientDataSet ds;
    ds.fieldDefs = {{"Campo", FieldType::String, 30}, {"DESCRICAO", FieldType::String, 30}};
    ds.createDataSet();
    EXPECT_TRUE(f.CampoExiste("Campo", ds));
    EXPECT_TRUE(f.CampoExiste("DESCRI", ds));               // substring of the joined names
    EXPECT_TRUE(f.CampoExiste("Campo,DESCRICAO,", ds));
    EXPECT_FALSE(f.CampoExiste("campo", ds));
    EXPECT_FALSE(f.CampoExiste("CODPROD", ds));

    for (const char* c : {"CODPROD", "VAZIO", "O'BRIEN", "DESCRICAO"}) ds.appendRecord({c, ""});
    ds.first();
    // Reads the first column from the current row to the end, joins the values with ", ", and
    // leaves the cursor at eof.
    EXPECT_EQ(f.BuscarNomeFields(ds, false), "CODPROD, O'BRIEN, DESCRICAO");
    EXPECT_TRUE(ds.eof());
    ds.first();
    // Starting on the second row, with quoting on, each value is wrapped in quotes and inner
    // quotes are doubled: O'BRIEN becomes 'O''BRIEN'.
    ds.next();
    EXPECT_EQ(f.BuscarNomeFields(ds, true), "'O''BRIEN', 'DESCRICAO'");   // from the current row on
}

TEST_F(ComMensagens, VerificaQueryEMarcadores) {
    TClientDataSet ds;
    // The template argument is written out because nullptr gives nothing to deduce it from.
    EXPECT_FALSE(TFuncao::VerificaQuery<TClientDataSet>(nullptr));
    EXPECT_FALSE(TFuncao::VerificaQuery(&ds));   // closed
    produtos(ds, {});
    EXPECT_FALSE(TFuncao::VerificaQuery(&ds));   // empty
    produtos(ds, {{10, "N"}, {20, "S"}, {30, "N"}});
    EXPECT_TRUE(TFuncao::VerificaQuery(&ds));

    // The bookmark saves the third row and disables controls. After the cursor is moved to the
    // last row, releasing returns to row 30, re-enables controls and clears the bookmark.
    ds.next();
    ds.next();
    TFuncao::TBookmarkDe<TClientDataSet> book;
    TFuncao::IniciaBookMark(&ds, book);
    EXPECT_TRUE(ds.controlsDisabled());
    EXPECT_EQ(ds.recNo(), 0);
    ds.last();
    TFuncao::LiberaBookMark(&ds, book);
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(ds.fieldByName("CODPROD").asString(), "30");
    EXPECT_FALSE(book.isSet());
}

// Only an upper-case "S" marks a row, so "s" in row 40 is not selected. Both helpers put the
// cursor back on the row it was on and leave controls enabled.
TEST_F(ComMensagens, RegistrosSelecionados) {
    TClientDataSet ds;
    produtos(ds, {{10, "S"}, {20, "N"}, {30, "S"}, {40, "s"}});
    ds.next();
    EXPECT_TRUE(TFuncao::HasRegSelecionado(&ds, "SEL", true));
    EXPECT_EQ(TFuncao::RetornaRegSelecionado(&ds, "CODPROD", "SEL"), "10,30");
    EXPECT_EQ(ds.fieldByName("CODPROD").asString(), "20");   // position restored
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_TRUE(avisos().empty());

    // With nothing selected, a true last argument adds a warning and a false one stays silent.
    // RetornaRegSelecionado gives "" and adds none, hence two warnings after the empty dataset.
    produtos(ds, {{10, "N"}, {20, "s"}});
    EXPECT_FALSE(TFuncao::HasRegSelecionado(&ds, "SEL", false));
    EXPECT_TRUE(avisos().empty());
    EXPECT_FALSE(TFuncao::HasRegSelecionado(&ds, "SEL", true));
    EXPECT_EQ(TFuncao::RetornaRegSelecionado(&ds, "CODPROD", "SEL"), "");
    produtos(ds, {});
    EXPECT_FALSE(TFuncao::HasRegSelecionado(&ds, "SEL", true));
    ASSERT_EQ(avisos().size(), 2u);
    EXPECT_EQ(avisos()[0], "Nenhum registro foi selecionado. Por favor, verifique.");

    // A missing field raises, and the views are thawed all the same.
    produtos(ds, {{10, "S"}});
    // The missing field throws after controls were disabled, and the next line shows they were
    // enabled again on that path.
    EXPECT_THROW(TFuncao::HasRegSelecionado(&ds, "MARCADO", false), pf::DataSetError);
    EXPECT_FALSE(ds.controlsDisabled());
}

TEST_F(ComMensagens, PegarColunasDoDataSet) {
    TClientDataSet ds;
    ds.fieldDefs = {
        {"CODPROD", FieldType::Integer},
        {"CHAVE", FieldType::Integer, 0, FieldKind::Data, pf::InUpdate | pf::InWhere | pf::InKey},
        {"DESCRICAO", FieldType::String, 40},
        {"CALCULADO", FieldType::Float, 0, FieldKind::Calculated},
        {"SOUPDATE", FieldType::Float, 0, FieldKind::Data, pf::InUpdate},
        {"DTCADASTRO", FieldType::DateTime},
    };
    ds.createDataSet();
    // Only plain data fields are listed: the calculated field and both fields given explicit
    // provider flags are left out.
    EXPECT_EQ(TFuncao::PegarColunasTabela(ds, {}), "CODPROD, DESCRICAO, DTCADASTRO");
    // Exclusion is case-sensitive: "DESCRICAO" is removed but "dtcadastro" does not remove
    // DTCADASTRO.
    EXPECT_EQ(TFuncao::PegarColunasTabela(ds, {"DESCRICAO", "dtcadastro"}), "CODPROD, DTCADASTRO");
}

TEST_F(ComMensagens, CriarEDestruirDataSet) {
    vtq::db::OraSession sessao;
    // The new query is bound to the given session, closed, and has no SQL.
    vtq::db::OraQuery* q = f.CriarQuery(&sessao);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->session(), &sessao);
    EXPECT_FALSE(q->isOpen());
    EXPECT_TRUE(q->sqlText().isEmpty());
    // The pointer is taken by reference, so freeing it also sets the caller's variable to null.
    f.DestruirDataSet(q);
    EXPECT_EQ(q, nullptr);
    f.DestruirDataSet(q);   // unassigned: nothing

    vtq::db::OraQuery alheia(&sessao);
    vtq::db::OraQuery* p = &alheia;
    f.DestruirDataSet(p);   // not the component's: closed, not freed
    EXPECT_EQ(p, &alheia);

    auto cds = std::make_unique<TClientDataSet>();
    produtos(*cds, {{1, "S"}});
    // The unique_ptr overload resets the owner, so the dataset is destroyed exactly once.
    f.DestruirDataSet(cds);
    EXPECT_EQ(cds, nullptr);
}
