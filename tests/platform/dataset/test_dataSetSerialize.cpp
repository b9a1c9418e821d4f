// Objects into a table and rows out of a query: the row writer's column set, bound values, insert and
// update by key, and the rows given one at a time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "platform/dataset/DataSetSerialize.h"
#include "support/TestDatabase.h"

using namespace vtq::dataset;
using Json = nlohmann::ordered_json;

namespace {

class RowWriterTest : public ::testing::Test {
protected:
    // The table is created once for the whole suite; each test empties it in SetUp instead.
    static void SetUpTestSuite() {
        vtq::test::exec("CREATE TABLE T_ESCRITA (CODIGO numeric(18), NOME varchar(40), DT timestamp(3), "
                        "VALOR numeric(12,2))");
    }
    void SetUp() override {
        vtq::test::exec("DELETE FROM T_ESCRITA");
        session.setSettings(vtq::test::databaseSettings());
        // The query matches no rows; the writers use it only to learn the table's columns.
        vazia.open();
    }
    // Drops whatever a test left uncommitted in the session.
    void TearDown() override { session.rollback(); }

    // Inserts one object of the members CODIGO, nome, DT, VALOR; commits.
    void inserir(const RowWriter& w, qint64 codigo, const Json& nome, const Json& dt = nullptr,
                 const Json& valor = nullptr) {
        // dados follows the order of membros, and filled()[i] is the member index that feeds the
        // writer's i-th bound column.
        const Json dados[] = {codigo, nome, dt, valor};
        QVariantList v;
        for (std::size_t i = 0; i < w.filled().size(); ++i) v << w.bind(i, dados[w.filled()[i]]);
        w.insert(v, true);
    }

    vtq::db::OraSession session;
    vtq::db::OraQuery vazia{&session, "vazia", "SELECT * FROM T_ESCRITA WHERE 0 = 1"};
    // Mixed case shows that members match columns regardless of case.
    const QStringList membros{"CODIGO", "nome", "DT", "VALOR"};
};

TEST_F(RowWriterTest, MembersFillTheColumnsOfTheirNameAsAJsonObjectWould) {
    struct Case {
        QStringList members;
        std::vector<qsizetype> filled;
    };
    // filled() lists member indices in the order members first name a column. Names that differ
    // only in case are distinct members sharing one column, so the first one wins; exactly
    // repeated names behave like one JSON key, taking the first place and the last value, e.g.
    // {CODIGO, nome, CODIGO} gives {2, 1}.
    const Case cases[] = {
        {{"CODIGO", "nome", "DT", "VALOR"}, {0, 1, 2, 3}},
        {{"outro", "nome", "codigo"}, {1, 2}},           // a member without a column is left out
        {{"nome", "NOME", "CODIGO"}, {0, 2}},            // one column, the first member of it
        {{"CODIGO", "nome", "CODIGO"}, {2, 1}},          // one name: the first place, the last value
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.members.join(',').toStdString());
        EXPECT_EQ(RowWriter(vazia, c.members, {}, true).filled(), c.filled);
    }
    EXPECT_THROW(RowWriter(vazia, {"outro"}, {}, true), std::invalid_argument);
}

TEST_F(RowWriterTest, BindsEmptyTextAndNumbersThatAreNotFiniteAsNull) {
    const RowWriter w(vazia, membros, {}, true);
    // NaN makes VALOR NULL and "" makes NOME NULL; DT as ISO text is stored as the wall-clock
    // reading it spells.
    inserir(w, 1, "", "2026-03-29T02:30:15.000", std::numeric_limits<double>::quiet_NaN());
    inserir(w, 2, "dois", "", std::numeric_limits<double>::infinity());
    inserir(w, 3, "três", nullptr, 19.9);
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_ESCRITA WHERE NOME IS NULL AND VALOR IS NULL").toInt(), 1);
    EXPECT_EQ(vtq::test::scalar("SELECT DT FROM T_ESCRITA WHERE CODIGO = 1").toDateTime(),
              vtq::vcl::wallClock(QDate(2026, 3, 29), QTime(2, 30, 15)));
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM T_ESCRITA WHERE DT IS NULL AND VALOR IS NULL").toInt(), 1);
    EXPECT_EQ(vtq::test::scalar("SELECT VALOR FROM T_ESCRITA WHERE CODIGO = 3").toDouble(), 19.9);
    // Text that does not read as a date, or an array for a number, is refused when bound rather
    // than stored as NULL.
    EXPECT_THROW(w.bind(2, "amanhã"), std::invalid_argument);
    EXPECT_THROW(w.bind(0, Json::array()), std::invalid_argument);
}

TEST_F(RowWriterTest, UpdatesTheRowOfItsKeyAndCommitsOnlyWhenAsked) {
    // The key is given in lower case and still matches CODIGO.
    const RowWriter w(vazia, membros, {"codigo"}, true);
    inserir(w, 7, "antes");
    const auto valores = [&](const Json& codigo, const char* nome) {
        return QVariantList{w.bind(0, codigo), w.bind(1, nome), w.bind(2, nullptr), w.bind(3, 1.5)};
    };
    // update returns the number of rows it changed: 1 for an existing key, 0 for an unknown one.
    EXPECT_EQ(w.update(valores(7, "depois"), true), 1);
    EXPECT_EQ(vtq::test::scalar("SELECT NOME || VALOR FROM T_ESCRITA WHERE CODIGO = 7").toString(), "depois1.50");
    EXPECT_EQ(w.update(valores(8, "nenhum"), true), 0);
    // A NULL key is refused instead of updating nothing.
    EXPECT_THROW(w.update(valores(nullptr, "sem chave")), std::invalid_argument);

    // Without the commit flag the change stays in the session, so the separate read below still
    // sees "depois" until commit().
    EXPECT_EQ(w.update(valores(7, "aberto")), 1);   // held by the open transaction
    EXPECT_EQ(vtq::test::scalar("SELECT NOME FROM T_ESCRITA WHERE CODIGO = 7").toString(), "depois");
    session.commit();
    EXPECT_EQ(vtq::test::scalar("SELECT NOME FROM T_ESCRITA WHERE CODIGO = 7").toString(), "aberto");

    // A key that is the only member leaves nothing to set; a key that is not among the members
    // cannot select the row; both throw.
    EXPECT_THROW(RowWriter(vazia, {"CODIGO"}, {"CODIGO"}, true).update({w.bind(0, 7)}), std::invalid_argument);
    EXPECT_THROW(RowWriter(vazia, {"NOME"}, {"CODIGO"}, true).update({w.bind(1, "x")}), std::invalid_argument);
}

TEST_F(RowWriterTest, RowsComeOneAtATimeInTheirOrder) {
    const RowWriter w(vazia, membros, {}, true);
    for (int i = 1; i <= 3; ++i) inserir(w, i, QStringLiteral("n%1").arg(i).toStdString());
    vtq::db::OraQuery q(&session, "q", "SELECT CODIGO, NOME FROM T_ESCRITA WHERE CODIGO > ? ORDER BY CODIGO DESC");
    q.setParams({1});
    QStringList lidas;
    forEachRow(q, [&](const QStringList& colunas, const QVector<QVariant>& linha) {
        EXPECT_EQ(colunas, (QStringList{"CODIGO", "NOME"}));
        // CODIGO comes from numeric(18), and jsonValue dumps 3 as "3" with no decimals.
        lidas << QString::fromStdString(jsonValue(linha[0]).dump()) + linha[1].toString();
    });
    EXPECT_EQ(lidas, (QStringList{"3n3", "2n2"}));
}

}  // namespace
