// Filter expressions of datasets: what each form matches and what does not parse.
#include <QDate>
#include <gtest/gtest.h>

#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/vcl/WallClock.h"
#include "support/ScopedTimeZone.h"

using namespace vtq::dataset;

namespace {

// ID, NOME, QTD, PRECO, ATIVO, DATA
const QList<QVariantList> kRows = {
    {1, "Ação", 5, 10.5, true, QDate(2024, 1, 31)},
    {2, "O'Brien", 0, 2.0, false, QDate(2024, 2, 1)},
    {3, "ação", QVariant(), 7.25, true, QVariant()},
    {4, "Zé", 12, QVariant(), QVariant(), QDate(2023, 12, 25)},
};
const QStringList kFields = {"ID", "NOME", "QTD", "PRECO", "ATIVO", "Data de Entrega"};

QList<int> matching(const QString& text) {
    const FilterExpression e = FilterExpression::parse(text, kFields);
    QList<int> ids;
    for (const auto& row : kRows)
        if (e.matches([&](int col) { return row.value(col); })) ids << row[0].toInt();
    return ids;
}

struct Case {
    const char* expression;
    QList<int> ids;
};

TEST(FilterExpression, MatchesRowsByValue) {
    const Case cases[] = {
        {"ID = 2", {2}},
        {"id <> 2", {1, 3, 4}},
        {"QTD > 0", {1, 4}},                           // NULL compares false
        {"QTD >= 5 AND QTD <= 12", {1, 4}},
        {"QTD < 5", {2}},
        {"PRECO > 7.25", {1}},
        {"PRECO <= -1", {}},
        {"NOME = 'O''Brien'", {2}},                    // doubled quote
        {"NOME = 'Ação'", {1}},                        // accents, exact case
        {"NOME <> 'ação'", {1, 2, 4}},
        {"NOME = 'Ac'", {}},
        {"QTD IS NULL", {3}},
        {"QTD is not null", {1, 2, 4}},
        {"PRECO = NULL", {4}},
        {"PRECO <> NULL", {1, 2, 3}},
        {"NOT (QTD IS NULL)", {1, 2, 4}},
        {"ID = 1 OR ID = 3 AND QTD IS NULL", {1, 3}},  // AND binds tighter
        {"(ID = 1 OR ID = 3) AND QTD IS NULL", {3}},
        {"NOT ID = 1 AND NOT ID = 2", {3, 4}},
        {"ATIVO = TRUE", {1, 3}},
        {"ATIVO = 'False'", {2}},
        {"[Data de Entrega] >= '2024-01-31'", {1, 2}},
        {"[data de entrega] < '01/01/2024'", {4}},
        {"'Zé' = NOME", {4}},                          // value on the left
        {"ID = '3'", {3}},                             // text that reads as a number
        {"  ( ( ID=4 ) )  ", {4}},
    };
    for (const Case& c : cases) EXPECT_EQ(matching(QString::fromUtf8(c.expression)), c.ids) << c.expression;
}

// A stored date and time compares with a literal by what both read, in any local zone, also when
// the local clock skipped that reading (São Paulo went from 23:59:59 to 01:00 on 4 November 2018).
TEST(FilterExpression, DatesCompareByTheirReadings) {
    const vtq::test::ScopedTimeZone zone("America/Sao_Paulo");
    const QVariant stored = vtq::vcl::wallClock(QDate(2018, 11, 4), QTime(0, 30));
    const struct {
        const char* expression;
        bool matches;
    } cases[] = {
        {"DT = '2018-11-04 00:30:00'", true},  {"DT = '04/11/2018 00:30:00'", true},
        {"DT = '2018-11-04T00:30:00'", true},  {"DT > '2018-11-04'", true},
        {"DT < '2018-11-04 01:00:00'", true},  {"DT >= '2018-11-04 00:30:01'", false},
        {"DT = '2018-11-04 03:30:00'", false}, {"DT < '03/11/2018'", false},
    };
    for (const auto& c : cases) {
        const FilterExpression e = FilterExpression::parse(QString::fromLatin1(c.expression), {"DT"});
        EXPECT_EQ(e.matches([&](int) { return stored; }), c.matches) << c.expression;
    }
}

TEST(FilterExpression, RefusesWhatDoesNotParse) {
    const char* bad[] = {
        "NOME = 'aberto",   // quote not closed
        "ID =",             // no value
        "ID 1",             // no operator
        "(ID = 1",          // no ')'
        "ID = 1 ID = 2",    // no AND/OR
        "CODIGO = 1",       // unknown field
        "ID == 1",
        "QTD IS 5",
        "ID = 1; DROP",
        "[ID = 1",
    };
    for (const char* text : bad)
        EXPECT_THROW(FilterExpression::parse(QString::fromUtf8(text), kFields), DataSetError) << text;
}

}  // namespace
