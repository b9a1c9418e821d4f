// A queue statement that fails in the database (a removal, a write-back) is in the routine log
// under its step; a removal that failed leaves its row queued and sends nothing.
#include <QDateTime>

#include "sync/support/QueueScenario.h"
#include "sync/support/RegisteredQueue.h"

namespace {

using vtq::test::exec;

class FailingStatements : public vtq::test::QueueScenario {
protected:
    // The tables are listed before the base suite setup runs; PCDEPTO is included because the
    // category write-back updates it.
    static void SetUpTestSuite() {
        tablesToClear = {"VTQTBL_FILACATEGORIA_ANYMARKET", "VTQTBL_LOGFILACATEGORIA_ANYMARKET", "PCDEPTO",
                         "VTQTBL_FILAESTOQUE_ANYMARKET",   "VTQTBL_LOGFILAESTOQUE_ANYMARKET",
                         "VTQTBL_STATUSPEDIDO_ANYMARKET",  "VTQTBL_LOGSTATUSPEDIDO_ANYMARKET"};
        QueueScenario::SetUpTestSuite();
        // Created once for the suite; each Refusal only attaches and detaches a trigger that calls
        // it.
        exec("CREATE FUNCTION test_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ "
             "BEGIN RAISE EXCEPTION 'refused by the drill'; END $$");
    }
    // Every `event` statement on `table` fails while the object lives.
    class Refusal {
    public:
        // A statement-level BEFORE trigger fails the statement even when it would touch no row.
        // For example, Refusal("PCDEPTO", "UPDATE") makes every UPDATE on PCDEPTO raise. The
        // trigger name is fixed, so only one Refusal per table can exist at a time.
        Refusal(const QString& table, const QString& event) : table_(table) {
            exec(QStringLiteral("CREATE TRIGGER test_refuse BEFORE %1 ON %2 FOR EACH STATEMENT "
                                "EXECUTE FUNCTION test_refuse()")
                     .arg(event, table));
        }
        // Drops the trigger from the stored table, so later statements on that table succeed
        // again.
        ~Refusal() { exec(QStringLiteral("DROP TRIGGER test_refuse ON %1").arg(table_)); }

    private:
        QString table_;
    };
};

TEST_F(FailingStatements, AreLoggedUnderTheirStep) {
    const QDateTime incluida(QDate(2026, 3, 29), QTime(2, 30));
    struct Case {
        const char* name;
        const char* queue;      // as the registry names it
        const char* table;      // whose statements fail
        const char* event;
        const char* step;       // the queue's process where the failure is logged
        bool removed;           // the row left its queue (and was sent)
    };
    const Case cases[] = {
        {"category removal", "categories", "VTQTBL_FILACATEGORIA_ANYMARKET", "DELETE", "retirarDaFila", false},
        {"stock removal, under the queue's own name", "stocks", "VTQTBL_FILAESTOQUE_ANYMARKET", "DELETE",
         "retiraDaFila(901)", false},
        {"status removal, a group's", "order-status", "VTQTBL_STATUSPEDIDO_ANYMARKET", "DELETE", "retirarDaFila",
         false},
        {"category write-back", "categories", "PCDEPTO", "UPDATE", "atualizarID", true},
    };
    // SetUp runs again and one row is seeded in each of the three queues, so every case starts the
    // same whatever the previous case left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        insert("VTQTBL_FILACATEGORIA_ANYMARKET",
               {{"CODFILA", 1}, {"METODO", "POST"}, {"NIVEL", 1}, {"CODEPTO", 1},
                {"JSONPOST", R"({"name":"Padaria","partnerId":"1"})"}, {"DTINCLUSAO", incluida}});
        insert("VTQTBL_FILAESTOQUE_ANYMARKET",
               {{"CODFILA", 1}, {"METODO", "PUT"}, {"IDSKUANYMARKET", 77}, {"CODPRODANYMARKET", 901},
                {"QTDISPONIVEL", "3"}, {"JSONPOSTAVOID", R"([{"id": %s, "quantity": %s}])"}, {"DTINCLUSAO", incluida}});
        insert("VTQTBL_STATUSPEDIDO_ANYMARKET",
               {{"CODFILASTATUS", 1}, {"NUMPEDRCA", 2000}, {"POSICAO", "C"}, {"DTINCLUSAO", incluida}});
        const QString table = QString::fromLatin1(c.table);
        // This is the queue whose count is checked: the failing table when it is a queue,
        // otherwise the category queue that the write-back belongs to. For example, PCDEPTO is
        // checked through VTQTBL_FILACATEGORIA_ANYMARKET.
        const QString queueTable = table.startsWith("VTQTBL_") ? table : "VTQTBL_FILACATEGORIA_ANYMARKET";
        {
            // The refusal lives only for the pass, so its trigger is gone before the log and the
            // counts are read.
            const Refusal refusal(table, c.event);
            vtq::test::registeredQueue(c.queue).passar();
        }
        const QStringList log = routineLog(vtq::test::queueProcess(c.queue, c.step));
        // Exactly one entry is expected under the failing step; the whole routine log is printed
        // when that does not hold.
        ASSERT_EQ(log.size(), 1) << routineLog().join('\n').toStdString();
        EXPECT_TRUE(log[0].contains("refused by the drill")) << log[0].toStdString();
        // A failed removal keeps the row (count 1). A failed write-back comes after the row was
        // removed and sent (count 0).
        EXPECT_EQ(count("SELECT COUNT(*) FROM " + queueTable), c.removed ? 0 : 1);
        EXPECT_EQ(sim().journal().empty(), !c.removed) << "sent only when removed";
    }
}

}  // namespace
