// Queue numbers past 32 bits, on every queue keyed by CODFILA: each row is taken off its queue,
// sent and logged under its own number, exactly (past 2^53 too, where a double would round it),
// and reading it logs nothing.
#include "sync/support/QueueScenario.h"
#include "sync/support/RegisteredQueue.h"

namespace {

using vtq::test::passQueue;
using vtq::test::queueProcess;

const qint64 kNumeros[] = {3000000000LL, 9007199254740993LL};

class QueueNumbers : public vtq::test::QueueScenario {
protected:
    struct Fila {
        const char* nome;   // as the registry names it
        const char* fila;
        const char* log;
        const char* chave;    // the call each row sends first
        QVariantMap colunas;   // the rest of a row that is sent
    };
    static const std::vector<Fila>& filas() {
        static const std::vector<Fila> f = {
            {"categories",
             "VTQTBL_FILACATEGORIA_ANYMARKET",
             "VTQTBL_LOGFILACATEGORIA_ANYMARKET",
             "PostCategories",
             {{"METODO", "POST"}, {"NIVEL", 5}, {"JSONPOST", R"({"name":"Padaria"})"}}},
            {"brands",
             "VTQTBL_FILAMARCA_ANYMARKET",
             "VTQTBL_LOGFILAMARCA_ANYMARKET",
             "PostBrands",
             {{"METODO", "POST"}, {"CODMARCA", 3000000003LL}, {"JSONPOST", R"({"name":"Marca"})"}}},
            {"variations",
             "VTQTBL_FILAVARIACAO_ANYMARKET",
             "VTQTBL_LOGFILAVARIACAO_ANYMARKET",
             "PostVariationsTypes",
             {{"METODO", "POST"},
              {"TABELA", "PCGRADE"},
              {"CODVARIACAO", 3000000007LL},
              {"JSONPOSTTYPE", R"({"name":"Tamanho"})"},
              {"JSONPOSTVALUE", R"({"description":"P"})"}}},
            {"prices",
             "VTQTBL_FILAPRECO_ANYMARKET",
             "VTQTBL_LOGFILAPRECO_ANYMARKET",
             "PutSkus",
             {{"METODO", "PUT"},
              {"CODPROD", 3000000005LL},
              {"IDANYMARKET", 1},
              {"IDSKUANYMARKET", 2},
              {"JSONPOST", R"({"price":1})"}}},
            {"stocks",
             "VTQTBL_FILAESTOQUE_ANYMARKET",
             "VTQTBL_LOGFILAESTOQUE_ANYMARKET",
             "PutStocks",
             {{"IDSKUANYMARKET", 2}, {"QTDISPONIVEL", "1"}, {"JSONPOSTAVOID", R"([{"id":%s,"quantity":%s}])"}}},
        };
        return f;
    }
    static void SetUpTestSuite() {
        tablesToClear.clear();
        for (const Fila& f : filas()) tablesToClear << f.fila << f.log;
        QueueScenario::SetUpTestSuite();
    }
};

TEST_F(QueueNumbers, ARowPast32BitsLeavesItsQueueAndIsLoggedUnderItsNumber) {
    for (const Fila& f : filas()) {
        SCOPED_TRACE(f.fila);
        SetUp();
        for (const qint64 n : kNumeros) {
            QVariantMap linha = f.colunas;
            linha["CODFILA"] = n;
            insert(f.fila, linha);
        }

        EXPECT_EQ(passQueue(f.nome), "Ok.");

        EXPECT_EQ(sim().journal(f.chave).size(), std::size(kNumeros)) << "each row is sent once";
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(f.fila)), 0) << "no row stays in its queue";
        // The numbers as the database holds them, as text: no double on the way.
        const QString log = QStringLiteral("SELECT TO_CHAR(CODFILA) AS N, RETORNOAPI FROM %1 WHERE CODFILA = ?").arg(f.log);
        for (const qint64 n : kNumeros) {
            const QVariantMap r = row(log, {n});
            if (r.isEmpty()) {
                ADD_FAILURE() << "no log row " << n;
                continue;
            }
            EXPECT_EQ(r["N"].toString(), QString::number(n));
            EXPECT_FALSE(r["RETORNOAPI"].toString().isEmpty());
        }
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(f.log)), int(std::size(kNumeros)));
        EXPECT_EQ(routineLog(queueProcess(f.nome) + QLatin1Char('.')), QStringList()) << "nothing to report";
    }
}

// A number past its member's range (NIVEL is 32 bits) leaves that member as it was: the reading
// names it under "obter" and the row, and the rows after it, go on to their log.
TEST_F(QueueNumbers, ANumberPastItsMemberIsNamedAndTheRowGoesOn) {
    const Fila& f = filas().front();
    const std::pair<int, qint64> linhas[] = {{1, 5}, {2, 3000000000LL}, {3, 5}};
    for (const auto& [codfila, nivel] : linhas) {
        QVariantMap linha = f.colunas;
        linha["CODFILA"] = codfila;
        linha["NIVEL"] = nivel;
        insert(f.fila, linha);
    }
    EXPECT_EQ(passQueue(f.nome), "Ok.");
    const QString obter = queueProcess(f.nome, "obter");
    EXPECT_EQ(routineLog(obter),
              QStringList{obter + ": Items[1].nivel: expected a 32-bit whole number, got 3000000000"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(f.log)), 3);
}

}  // namespace
