// The dataset helper: the walk of client datasets and queries, its modes, filter and restore order.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/dataset/uhelDataSet.h"
#include "support/TestDatabase.h"

using namespace vtq::dataset;

// Prints a QString as quoted text in failure messages.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Records what the walk asks of the screen.
class RecordingFeedback : public WalkFeedback {
public:
    void beginBusyCursor() override { log << "busy"; }
    void endBusyCursor() override { log << "cursor back"; }
    // Only the on/off state is logged; which control it concerns is ignored.
    void setControlEnabled(QObject*, bool enabled) override { log << (enabled ? "parent on" : "parent off"); }
    void reportProgress(QObject*, int maximum, int position) override {
        log << QStringLiteral("progress %1/%2").arg(position).arg(maximum);
    }
    void freeProgress() override { log << "free"; }
    // Entries are kept in call order, so a test can check the exact sequence of screen actions.
    QStringList log;
};

class HelDataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The feedback is installed globally, and TearDown clears it so later tests never write to
        // a destroyed fixture.
        setWalkFeedback(&feedback);
        ds.fieldDefs = {{"ID", FieldType::Integer}, {"NOME", FieldType::String}};
        ds.createDataSet();
        for (int i = 1; i <= 5; ++i) ds.appendRecord({i, QStringLiteral("n%1").arg(i)});
    }
    void TearDown() override { setWalkFeedback(nullptr); }
    // Positions by record index, counted from 0 like recNo().
    void goTo(int index) {
        ds.first();
        for (int i = 0; i < index; ++i) ds.next();
    }
    QList<int> walk(int mode, const QString& filter = {}) {
        QList<int> ids;
        // Collects the ID of each record the callback visits, in visiting order.
        helDataSet(ds).Percorrer([&] { ids << ds.fieldByName("ID").value().toInt(); }, true, mode, filter);
        return ids;
    }

    RecordingFeedback feedback;
    ClientDataSet ds{"cds"};
};

TEST_F(HelDataSetTest, EmptyOrClosedDataSetCallsAndShowsNothing) {
    for (bool closed : {false, true}) {
        if (closed) ds.close();
        else ds.emptyDataSet();
        int calls = 0;
        QObject parent;
        // Even with a filter, a parent and the final flag set, an empty or closed dataset must
        // neither call the callback nor touch the screen.
        helDataSet(ds).Percorrer([&] { ++calls; }, true, DoPrimeiro, "ID > 0", &parent, true);
        EXPECT_EQ(calls, 0);
        EXPECT_TRUE(feedback.log.isEmpty()) << feedback.log.join(", ").toStdString();
        EXPECT_FALSE(helDataSet(ds).PossuiRegistroAtual());
        EXPECT_FALSE(ds.controlsDisabled());
    }
}

TEST_F(HelDataSetTest, ModesAndFiltersChooseTheVisitedRecords) {
    struct Case {
        int mode;
        int start;   // record index the walk starts on
        const char* filter;
        QList<int> ids;
    };
    // DoAtual and ParaTras include the record they start on: from index 2 they give 3,4,5 and
    // 3,2,1. With a filter, a start record that fails it is skipped, e.g. DoAtual from ID 2 under
    // "ID > 3 OR NOME = 'n1'" gives 4,5, because ID 1 lies behind.
    const Case cases[] = {
        {DoPrimeiro, 2, "", {1, 2, 3, 4, 5}},
        {DoAtual, 2, "", {3, 4, 5}},
        {ParaTras, 2, "", {3, 2, 1}},
        {ParaTras, 0, "", {}},             // right after opening: at the beginning
        {7, 2, "", {}},                    // unknown mode
        {DoPrimeiro, 4, "ID <> 2 AND ID < 5", {1, 3, 4}},
        {DoAtual, 1, "ID > 3 OR NOME = 'n1'", {4, 5}},
        {ParaTras, 3, "NOT ID = 3", {4, 2, 1}},
        {DoPrimeiro, 0, "ID > 9", {}},
        {DoPrimeiro, 0, "   ", {1, 2, 3, 4, 5}},   // blank: no filter
    };
    // Every case must leave the cursor, the filter and the controls as they were before the walk.
    for (const Case& c : cases) {
        goTo(c.start);
        EXPECT_EQ(walk(c.mode, c.filter), c.ids) << c.mode << " " << c.filter;
        EXPECT_EQ(ds.recNo(), c.start) << "back on the starting record";
        EXPECT_FALSE(ds.filtered);
        EXPECT_TRUE(ds.filter.isEmpty());
        EXPECT_FALSE(ds.controlsDisabled());
    }
}

TEST_F(HelDataSetTest, CallbackThatThrowsLeavesEverythingAsItWas) {
    goTo(1);
    QObject parent;
    int calls = 0;
    bool frozenInside = false, filteredInside = false;
    try {
        helDataSet(ds).Percorrer(
            [&] {
                frozenInside = ds.controlsDisabled();
                // The filter is applied trimmed: " ID >= 1 " becomes "ID >= 1".
                filteredInside = ds.filtered && ds.filter == "ID >= 1";
                if (++calls == 3) throw std::runtime_error("falhou no terceiro");
            },
            true, DoPrimeiro, " ID >= 1 ", &parent, true);
        FAIL() << "the exception must reach the caller";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "falhou no terceiro");
    }
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(frozenInside);
    EXPECT_TRUE(filteredInside);
    EXPECT_FALSE(ds.filtered);
    EXPECT_TRUE(ds.filter.isEmpty());
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(ds.recNo(), 1);
    // The cleanup runs in reverse order of set-up, and it still runs when the callback throws; 5
    // is the record count.
    const QStringList expected = {"busy",          "parent off",   "progress 2/5", "progress 2/5",
                                  "progress 3/5",  "parent on",    "free",         "cursor back"};
    EXPECT_EQ(feedback.log, expected) << feedback.log.join(", ").toStdString();
}

// The walk must undo only its own disabling, so controls that were disabled beforehand stay
// disabled, and a single enableControls releases them.
TEST_F(HelDataSetTest, ControlsAlreadyDisabledStayDisabledOnce) {
    ds.disableControls();
    walk(DoPrimeiro);
    EXPECT_TRUE(ds.controlsDisabled());
    ds.enableControls();
    EXPECT_FALSE(ds.controlsDisabled());
}

TEST_F(HelDataSetTest, PendingEditIsPostedBeforeTheWalk) {
    goTo(3);
    ds.edit();
    ds.fieldByName("ID").setValue(40);
    // The edited ID 40 is posted first, so the walk from the current record sees 40 and then 5.
    EXPECT_EQ(walk(DoAtual), (QList<int>{40, 5}));
    EXPECT_EQ(ds.state(), DataSetState::Browse);
}

TEST_F(HelDataSetTest, BadFilterChangesNothing) {
    goTo(2);
    // An invalid filter throws before any feedback, filtering or movement happens.
    EXPECT_THROW(walk(DoPrimeiro, "ID = "), DataSetError);
    EXPECT_TRUE(feedback.log.isEmpty());
    EXPECT_FALSE(ds.filtered);
    EXPECT_EQ(ds.recNo(), 2);
}

TEST_F(HelDataSetTest, SaveAndRestorePosition) {
    goTo(2);
    Bookmark mark;
    // Saving with true also moves to the first record and disables controls; restoring returns to
    // the mark, clears it and enables them again.
    helDataSet(ds).SalvarPosicao(mark, true);
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_TRUE(ds.controlsDisabled());
    helDataSet(ds).RestaurarPosicao(mark, true);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_FALSE(mark.isSet());
    EXPECT_FALSE(ds.controlsDisabled());

    // A bookmark whose record is gone: nothing moves, the controls still thaw.
    helDataSet(ds).SalvarPosicao(mark, false);
    ds.emptyDataSet();
    ds.appendRecord({9, "novo"});
    // The old bookmark no longer matches any record, so the restore must neither throw nor move.
    EXPECT_NO_THROW(helDataSet(ds).RestaurarPosicao(mark, true));
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_FALSE(ds.controlsDisabled());
}

TEST(HelDataSetQuery, WalksAQueryUnderAFilter) {
    vtq::db::OraSession s;
    s.setSettings(vtq::test::databaseSettings());
    vtq::db::OraQuery q(&s, "qry", "SELECT 1 AS ID, 'um' AS TXT UNION ALL SELECT 2, 'dois' UNION ALL SELECT 3, 'três' ORDER BY 1");
    q.open();
    // Starts on recNo 1, the place the walk must return to after the callback throws on its second
    // visit.
    q.next();
    QStringList seen;
    EXPECT_THROW(helDataSet(q).Percorrer(
                     [&] {
                         seen << q.fieldByName("TXT").asString();
                         if (seen.size() == 2) throw std::runtime_error("parou");
                     },
                     true, DoPrimeiro, "TXT <> 'dois'"),
                 std::runtime_error);
    // The filter excluded "dois", so the second visit was "três".
    EXPECT_EQ(seen, (QStringList{"um", "três"}));
    EXPECT_FALSE(q.filtered);
    EXPECT_TRUE(q.filter.isEmpty());
    EXPECT_FALSE(q.controlsDisabled());
    EXPECT_EQ(q.recNo(), 1);
}

}  // namespace
