// A worker's pause between passes holds no transaction: its reads ended with the pass, so the
// tables it read can be locked, truncated or altered from outside meanwhile.
#include <QDateTime>
#include <QMutex>
#include <QWaitCondition>

#include <memory>

#include "sync/Filas.h"
#include "sync/support/QueueScenario.h"
#include "sync/workers/RelogioVirtual.h"

namespace {

using std::chrono::milliseconds;
using vtq::sim::Json;
using vtq::sync::TSyncWorker;
using vtq::test::exec;
using vtq::test::scalar;

// The workers' clock here: a pause between passes holds its worker until the worker is closed;
// every other wait returns at once.
class RelogioDaPausa final : public vtq::sync::TRelogioSync {
public:
    explicit RelogioDaPausa(milliseconds pPausa) : pausa_(pPausa) {}
    QDateTime agora() override { return QDateTime::currentDateTime(); }
    void esperar(milliseconds pDuracao, const vtq::sync::TCorteEspera& pCorte) override {
        if (pDuracao != pausa_) return;
        {
            const QMutexLocker l(&m_);
            emPausa_ = true;
            c_.wakeAll();
        }
        while (!pCorte.aguardar(milliseconds(1000))) {
        }
    }
    // Until the worker is in its pause; false when it did not get there within the limit.
    bool aguardarPausa() {
        const QMutexLocker l(&m_);
        const QDeadlineTimer limite(60000);
        while (!emPausa_)
            if (!c_.wait(&m_, limite)) return false;
        return true;
    }

private:
    milliseconds pausa_;
    QMutex m_;
    QWaitCondition c_;
    bool emPausa_ = false;
};

class WorkerPause : public vtq::test::QueueScenario {
protected:
    static void SetUpTestSuite() {
        tablesToClear = {"VTQTBL_FILACATEGORIA_ANYMARKET", "VTQTBL_LOGFILACATEGORIA_ANYMARKET",
                         "VTQTBL_STATUSPEDIDO_ANYMARKET",  "VTQTBL_LOGSTATUSPEDIDO_ANYMARKET",
                         "PCPEDC",                         "PCCLIENT",
                         "VTQTBL_FILAPEDIDOC_ANYMARKET"};
        QueueScenario::SetUpTestSuite();
    }
    // Backends of the routine in this database left inside a transaction.
    static int idleInTransaction() {
        return scalar("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                      "AND application_name = 'VTQKR7052' AND state LIKE 'idle in transaction%'")
            .toInt();
    }
};

TEST_F(WorkerPause, HoldsNoTransaction) {
    struct Case {
        const char* name;
        int linha;
        const char* table;   // one the pass read
    };
    const Case cases[] = {
        {"categories, a row sent", 1, "VTQTBL_FILACATEGORIA_ANYMARKET"},
        {"stocks, nothing waiting", 6, "VTQTBL_FILAESTOQUE_ANYMARKET"},
        {"order status, a row pushed", 8, "VTQTBL_STATUSPEDIDO_ANYMARKET"},
        {"payment check, an order still pending", 9, "PCPEDC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        insert("VTQTBL_FILACATEGORIA_ANYMARKET",
               {{"CODFILA", 1}, {"METODO", "POST"}, {"NIVEL", 5},
                {"JSONPOST", R"({"name":"Padaria","partnerId":"1"})"}});
        insert("VTQTBL_STATUSPEDIDO_ANYMARKET", {{"CODFILASTATUS", 1}, {"NUMPEDRCA", 2000}, {"POSICAO", "C"}});
        insert("PCCLIENT", {{"CODCLI", 1}, {"CLIENTE", "José"}});
        exec("INSERT INTO PCPEDC (NUMPED, NUMPEDRCA, CODCLI, DATA, POSICAO, OBS1, OBS2) "
             "VALUES (1, 3000, 1, LOCALTIMESTAMP(0), 'B', 'Aguardando Pagamento', 'INTEGRACAO ANYMARKET')");
        insert("VTQTBL_FILAPEDIDOC_ANYMARKET", {{"NUMPEDRCA", 3000}, {"NUMPEDCLI", "MLB-1"}, {"CLIENTE", "José"}});
        sim().seed(Json{{"feed", false}, {"orders", Json::array({Json{{"id", 3000}, {"status", "PENDING"}}})}});

        RelogioDaPausa relogio(vtq::sync::definicaoWorker(c.linha)->pausa);
        const vtq::test::RelogioInstalado instalado(relogio);
        const std::unique_ptr<TSyncWorker> worker(vtq::sync::criarWorker(c.linha));
        worker->start();
        ASSERT_TRUE(relogio.aguardarPausa());

        EXPECT_EQ(idleInTransaction(), 0);
        vtq::db::OraSession outside(QStringLiteral("outside"));
        outside.setSettings(vtq::test::databaseSettings());
        const QString lock = QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE NOWAIT").arg(c.table);
        EXPECT_NO_THROW(outside.run(lock, {}, false)) << vtq::db::OraSession::lastErrorText().toStdString();
        outside.rollback();
        worker->encerrar();
        EXPECT_TRUE(worker->wait(60000));
        EXPECT_TRUE(routineLog().isEmpty()) << routineLog().join('\n').toStdString();
    }
}

}  // namespace
