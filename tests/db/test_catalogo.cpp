// The stand-in's catalogue schema: the product queue's filling procedure called as the routine
// calls it, the primary keys the queues' log insert relies on, and the demo catalogue.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include "platform/db/OraQuery.h"
#include "support/TestDatabase.h"

using vtq::db::OraError;
using vtq::db::OraQuery;
using vtq::db::OraSession;
using vtq::test::exec;
using vtq::test::scalar;

// With this overload, gtest prints a QString in a failure message as its text in quotes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// One TRUNCATE empties the ERP catalogue tables and every catalogue queue with its log, so each
// test starts from empty tables. VTQTBL_ROTINACONFIG_ANYMARKET is not in the list, so a change to
// it lasts into later tests.
const char* const kErpAndQueues =
    "TRUNCATE PCDEPTO, PCSECAO, PCCATEGORIA, PCSUBCATEGORIA, PCMARCA, PCGRADE, PCCOR, PCPRODUT, "
    "PCEMBALAGEM, PCEST, VTQTBL_FILACATEGORIA_ANYMARKET, VTQTBL_LOGFILACATEGORIA_ANYMARKET, "
    "VTQTBL_FILAMARCA_ANYMARKET, VTQTBL_LOGFILAMARCA_ANYMARKET, VTQTBL_FILAVARIACAO_ANYMARKET, "
    "VTQTBL_LOGFILAVARIACAO_ANYMARKET, VTQTBL_FILAPRODUTO_ANYMARKET, VTQTBL_LOGFILAPRODUTO_ANYMARKET, "
    "VTQTBL_FILAPRECO_ANYMARKET, VTQTBL_LOGFILAPRECO_ANYMARKET, VTQTBL_FILAESTOQUE_ANYMARKET, "
    "VTQTBL_LOGFILAESTOQUE_ANYMARKET";

// One queue row as rows() reads it back. The JSONPOST text is parsed, and text that is not a JSON
// object becomes an empty object, so the later field checks fail instead of crashing.
struct QueueRow {
    QString metodo, nivelGrade;
    qint64 idAnymarket = 0, idSku = 0;
    QJsonObject json;
};

// SetUp builds one department/section/category tree, one brand and one colour. product() adds
// products, fill() runs the filling procedure and commits, and rows() or queued() read the queue
// back.
class FilaProduto : public ::testing::Test {
protected:
    void SetUp() override {
        exec(kErpAndQueues);
        // The session here is used by fill() and rows(), while exec() and scalar() run on their
        // own connection. That is why fill() commits before anything is counted.
        session.setSettings(vtq::test::databaseSettings());
        // The tree has marketplace ids down to the section; the brand has one too.
        exec("INSERT INTO PCDEPTO (CODEPTO, DESCRICAO, IDANYMARKET) VALUES (1, 'Eletrodomésticos', 10)");
        // The category 111 below this section has no IDANYMARKET, so the section's 11 is the
        // deepest marketplace id, and the tests expect category id 11 rather than the department's
        // 10.
        exec("INSERT INTO PCSECAO (CODSEC, CODEPTO, DESCRICAO, IDANYMARKET) VALUES (11, 1, 'Cafeteiras', 11)");
        exec("INSERT INTO PCCATEGORIA (CODSEC, CODCATEGORIA, CATEGORIA) VALUES (11, 111, 'Elétricas')");
        // The doubled quote is SQL escaping, so the stored brand is Café D'Ouro.
        exec("INSERT INTO PCMARCA (CODMARCA, MARCA, IDANYMARKET) VALUES (10, 'Café D''Ouro', 30)");
        // Colour 1 carries variation type 40 and value 401. Only grade children point at it.
        exec("INSERT INTO PCCOR (CODCOR, DESCRICAO, IDTIPOVARIACAOANYMARKET, IDVALORVARIACAOANYMARKET) "
             "VALUES (1, 'Azul-marinho', 40, 401)");
    }

    // A product with one packaging in `filial`; `idProd`/`idSku` are the packaging's marketplace ids.
    void product(int codprod, int codprodprinc, const QString& enviar, qint64 idProd = 0, qint64 idSku = 0,
                 const QString& filial = "1", bool inativo = false) {
        // CODCOR is bound only when codprod differs from codprodprinc, so plain products and grade
        // parents have no colour. The description, e.g. "Pão d'Água 100", goes in as a bound
        // value, so its apostrophe needs no doubling, and it checks that accents and quotes reach
        // the JSON title.
        exec("INSERT INTO PCPRODUT (CODPROD, CODPRODPRINC, DESCRICAO, CODEPTO, CODSEC, CODCATEGORIA, CODMARCA, "
             "CODCOR, PESOBRUTO, ALTURA, LARGURA, COMPRIMENTO) VALUES (?, ?, ?, 1, 11, 111, 10, ?, 1.5, 30, 20, 25)",
             {codprod, codprodprinc, QStringLiteral("Pão d'Água %1").arg(codprod),
              codprod == codprodprinc ? QVariant() : QVariant(1)});
        // The barcode is 7890000000000 plus the product code, e.g. 7890000000100 for product 100.
        // The list price is 20 and the sale price 18.5. DTINATIVO gets a fixed past day only when
        // inativo is set, otherwise NULL. Ids left at 0 are stored as 0.
        exec("INSERT INTO PCEMBALAGEM (CODFILIAL, CODAUXILIAR, CODPROD, PTABELA, PVENDA, ENVIARANYMARKET, "
             "IDANYMARKET, IDSKUANYMARKET, DTINATIVO) VALUES (?, ?, ?, 20, 18.5, ?, ?, ?, ?)",
             {filial, 7890000000000LL + codprod, codprod, enviar, idProd, idSku,
              inativo ? QVariant(QDateTime(QDate(2024, 1, 1), QTime(0, 0))) : QVariant()});
        // Stock is 10 total with 3 reserved, so the SKU amount the procedure sends is expected to
        // be 7.
        exec("INSERT INTO PCEST (CODFILIAL, CODPROD, QTESTGER, QTRESERV) VALUES (?, ?, 10, 3)", {filial, codprod});
    }

    // The routine's call: the three-line block, then a commit.
    void fill() {
        // The text keeps the routine's line breaks and indentation, so the procedure is called
        // with the exact block the routine sends.
        OraQuery q(&session, "qryProcFilaProduto", "BEGIN\n    VTQPRC_FILAPRODUTO_ANYMARKET;\nEND;");
        q.execSql();
        // The commit makes the queued rows visible to queued(), which counts through the helper's
        // own connection.
        session.commit();
    }

    int queued() { return scalar("SELECT COUNT(*) FROM VTQTBL_FILAPRODUTO_ANYMARKET").toInt(); }

    // Reads every queue row in CODPROD order into a map keyed by CODPROD. Two rows for one product
    // would collapse into the later one, so tests that care about duplicates use queued().
    std::map<int, QueueRow> rows() {
        OraQuery q(&session, "q", "SELECT * FROM VTQTBL_FILAPRODUTO_ANYMARKET ORDER BY CODPROD");
        q.open();
        std::map<int, QueueRow> out;
        for (q.first(); !q.eof(); q.next()) {
            QueueRow r{q.fieldByName("METODO").asString(), q.fieldByName("NIVELGRADE").asString(),
                       q.fieldByName("IDANYMARKET").asLargeInt(), q.fieldByName("IDSKUANYMARKET").asLargeInt(),
                       QJsonDocument::fromJson(q.fieldByName("JSONPOST").asString().toUtf8()).object()};
            out[q.fieldByName("CODPROD").asInteger()] = r;
        }
        session.commit();
        return out;
    }

    OraSession session;
};

// Eight packagings in one call. A nullptr metodo means the product must not be queued. A product
// without ids is a POST, and one with ids is a PATCH. Products with children are PAI, children are
// FILHO, and the rest have an empty level.
TEST_F(FilaProduto, QueuesFlaggedPackagingsByTheirMarketplaceIds) {
    struct Case {
        const char* what;
        int codprod, codprodprinc;
        const char* enviar;
        qint64 idProd, idSku;
        const char* filial;
        bool inativo;
        const char* metodo;  // nullptr: not queued
        const char* nivel;
    };
    const Case cases[] = {
        {"new product", 100, 100, "S", 0, 0, "1", false, "POST", ""},
        {"product with an id", 200, 200, "S", 77, 771, "1", false, "PATCH", ""},
        {"grade parent", 300, 300, "S", 0, 0, "1", false, "POST", "PAI"},
        {"new grade child", 301, 300, "S", 0, 0, "1", false, "POST", "FILHO"},
        {"grade child with its SKU", 302, 300, "S", 88, 881, "1", false, "PATCH", "FILHO"},
        {"not flagged", 400, 400, "N", 0, 0, "1", false, nullptr, ""},
        {"inactive packaging", 500, 500, "S", 0, 0, "1", true, nullptr, ""},
        {"other branch", 600, 600, "S", 0, 0, "2", false, nullptr, ""},
    };
    // Every product goes in before the single fill(). Product 300 differs from 100 only because
    // 301 and 302 name it as their CODPRODPRINC, and the expected PAI level depends on that.
    for (const auto& c : cases) product(c.codprod, c.codprodprinc, c.enviar, c.idProd, c.idSku, c.filial, c.inativo);
    fill();
    const auto got = rows();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto it = got.find(c.codprod);
        if (!c.metodo) {
            EXPECT_EQ(it, got.end());
            continue;
        }
        ASSERT_NE(it, got.end());
        const QueueRow& r = it->second;
        EXPECT_EQ(r.metodo, c.metodo);
        EXPECT_EQ(r.nivelGrade, c.nivel);
        EXPECT_EQ(r.idAnymarket, c.idProd);
        EXPECT_EQ(r.idSku, c.idSku);
        const bool child = QString(c.nivel) == "FILHO";
        // A child's SKU fields sit at the top level of its document. A product or grade parent
        // carries them in the first element of "skus".
        const QJsonObject sku = child ? r.json : r.json["skus"].toArray().at(0).toObject();
        // A PATCH of a product or parent has no "skus" to check. A PATCH child like 302 still
        // carries its SKU fields.
        if (child || r.metodo == "POST") {
            EXPECT_EQ(sku["partnerId"].toString(), QString::number(c.codprod));
            EXPECT_EQ(sku["ean"].toString(), QString::number(7890000000000LL + c.codprod));
            // The amount 7 is QTESTGER 10 minus QTRESERV 3. The sell price comes from PVENDA 18.5,
            // not PTABELA 20.
            EXPECT_EQ(sku["amount"].toDouble(), 7);
            EXPECT_EQ(sku["sellPrice"].toDouble(), 18.5);
        }
        if (child) {
            EXPECT_EQ(r.json["variations"].toObject()["Cor"].toString(), "Azul-marinho");
        } else {
            EXPECT_EQ(r.json["title"].toString(), QStringLiteral("Pão d'Água %1").arg(c.codprod));
            EXPECT_EQ(r.json["category"].toObject()["id"].toInt(), 11) << "deepest level with an id";
            EXPECT_EQ(r.json["brand"].toObject()["id"].toInt(), 30);
            EXPECT_EQ(r.json.contains("skus"), r.metodo == "POST") << "a PATCH leaves the SKUs alone";
        }
    }
    // Only products 100, 200, 300, 301 and 302 are queued. The unflagged, inactive and branch-2
    // packagings add nothing.
    EXPECT_EQ(got.size(), 5u);
}

TEST_F(FilaProduto, QueuesAProductOnceUntilItChanges) {
    product(100, 100, "S");
    fill();
    // A second call while the row still waits in the queue must not add a second row.
    fill();
    EXPECT_EQ(queued(), 1) << "second call while the row waits";

    // The routine processed the row: it left the queue for the log.
    exec("INSERT INTO VTQTBL_LOGFILAPRODUTO_ANYMARKET SELECT * FROM VTQTBL_FILAPRODUTO_ANYMARKET");
    exec("DELETE FROM VTQTBL_FILAPRODUTO_ANYMARKET");
    exec("UPDATE VTQTBL_LOGFILAPRODUTO_ANYMARKET SET DTINCLUSAO = DTINCLUSAO - INTERVAL '1 hour'");
    fill();
    EXPECT_EQ(queued(), 0) << "processed and unchanged";

    // A change two hours ago is older than the one-hour-old log row, so the product counts as
    // unchanged since it was sent.
    exec("UPDATE PCPRODUT SET DTULTALT = LOCALTIMESTAMP(0) - INTERVAL '2 hours'");
    fill();
    EXPECT_EQ(queued(), 0) << "changed before it was queued";

    // A change 30 minutes ago is newer than the log row, so the product is queued again. With the
    // ids now set to 55/551, it comes back as a PATCH.
    exec("UPDATE PCPRODUT SET DTULTALT = LOCALTIMESTAMP(0) - INTERVAL '30 minutes'");
    exec("UPDATE PCEMBALAGEM SET IDANYMARKET = 55, IDSKUANYMARKET = 551");
    fill();
    const auto got = rows();
    ASSERT_EQ(got.size(), 1u) << "changed after it was queued";
    EXPECT_EQ(got.at(100).metodo, "PATCH");
}

TEST_F(FilaProduto, QueuesNothingWithoutAnActiveConfiguration) {
    product(100, 100, "S");
    // The configuration table is not truncated, so the flag is set back to 'S' straight after the
    // call. Otherwise every later test would find the routine inactive.
    exec("UPDATE VTQTBL_ROTINACONFIG_ANYMARKET SET ATIVO = 'N'");
    fill();
    exec("UPDATE VTQTBL_ROTINACONFIG_ANYMARKET SET ATIVO = 'S'");
    EXPECT_EQ(queued(), 0);
}

// Each queue numbers its rows itself (the product queue has no number), and logging one queue
// row twice fails with a message that holds "PK", which the queues' log insert looks for.
TEST(FilasCatalogo, LogKeyRefusesTheSameQueueRowTwice) {
    // Each case adds one queue row, copies it to the log, then tries the copy again. numbered
    // marks the queues that give their own rows a CODFILA.
    exec(kErpAndQueues);
    struct Case {
        const char* fila;
        const char* log;
        const char* insert;  // a queue row, its number left to the table
        bool numbered;
    };
    const Case cases[] = {
        {"VTQTBL_FILACATEGORIA_ANYMARKET", "VTQTBL_LOGFILACATEGORIA_ANYMARKET",
         "INSERT INTO VTQTBL_FILACATEGORIA_ANYMARKET (METODO, NIVEL, CODEPTO) VALUES ('POST', 1, 1)", true},
        {"VTQTBL_FILAMARCA_ANYMARKET", "VTQTBL_LOGFILAMARCA_ANYMARKET",
         "INSERT INTO VTQTBL_FILAMARCA_ANYMARKET (METODO, CODMARCA) VALUES ('POST', 1)", true},
        {"VTQTBL_FILAVARIACAO_ANYMARKET", "VTQTBL_LOGFILAVARIACAO_ANYMARKET",
         "INSERT INTO VTQTBL_FILAVARIACAO_ANYMARKET (METODO, TABELA, CODVARIACAO) VALUES ('POST', 'PCCOR', 1)", true},
        {"VTQTBL_FILAPRODUTO_ANYMARKET", "VTQTBL_LOGFILAPRODUTO_ANYMARKET",
         "INSERT INTO VTQTBL_FILAPRODUTO_ANYMARKET (METODO, CODPROD, CODAUXILIAR) VALUES ('POST', 1, 789)", false},
        {"VTQTBL_FILAPRECO_ANYMARKET", "VTQTBL_LOGFILAPRECO_ANYMARKET",
         "INSERT INTO VTQTBL_FILAPRECO_ANYMARKET (METODO, CODPROD, PVENDA) VALUES ('PUT', 1, 19.99)", true},
        {"VTQTBL_FILAESTOQUE_ANYMARKET", "VTQTBL_LOGFILAESTOQUE_ANYMARKET",
         "INSERT INTO VTQTBL_FILAESTOQUE_ANYMARKET (METODO, CODPROD, QTDISPONIVEL) VALUES ('PUT', 1, '12')", true},
    };
    OraSession session;
    session.setSettings(vtq::test::databaseSettings());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fila);
        exec(c.insert);
        // INSERT ... SELECT copies the single queue row, so running it twice repeats the same log
        // key.
        OraQuery q(&session, "q", QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(c.log, c.fila));
        q.execSql();
        try {
            q.execSql();
            ADD_FAILURE() << "logged twice";
        } catch (const OraError& e) {
            // The second insert must fail with code 1 and a message containing "PK", the two
            // things the queues' log insert checks for.
            EXPECT_EQ(e.code(), 1);
            EXPECT_TRUE(e.message().contains("PK")) << e.message().toStdString();
        }
        // The commit keeps the first copy. The failed second one adds nothing, so the log holds
        // exactly one row.
        session.commit();
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.log)).toInt(), 1);
        // A second insert with no CODFILA must get a new number, giving two distinct values. The
        // product queue has no number, so it is skipped.
        if (c.numbered) {
            exec(c.insert);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT CODFILA) FROM %1").arg(c.fila)).toInt(), 2);
        }
    }
}

// Every queued request document of the demo catalogue is JSON, and the texts keep their accents
// and quotes.
TEST(DemoCatalogo, LoadsIntoAFreshDatabase) {
    exec(kErpAndQueues);
    // The path starts at VTQ_SOURCE_DIR. If that is unset the open fails, and the ASSERT prints
    // the path it tried.
    QFile f(qEnvironmentVariable("VTQ_SOURCE_DIR") + "/db/demo/catalogo.sql");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    // The whole script runs as one statement text, decoded as UTF-8 so its accents reach the
    // database intact.
    exec(QString::fromUtf8(f.readAll()));

    struct Queue {
        const char* table;
        QStringList documents;
    };
    // The variation queue holds two documents per row. The stock queue's column is a template with
    // "%s" placeholders rather than finished JSON.
    const Queue queues[] = {
        {"VTQTBL_FILACATEGORIA_ANYMARKET", {"JSONPOST"}},
        {"VTQTBL_FILAMARCA_ANYMARKET", {"JSONPOST"}},
        {"VTQTBL_FILAVARIACAO_ANYMARKET", {"JSONPOSTTYPE", "JSONPOSTVALUE"}},
        {"VTQTBL_FILAPRODUTO_ANYMARKET", {"JSONPOST"}},
        {"VTQTBL_FILAPRECO_ANYMARKET", {"JSONPOST"}},
        {"VTQTBL_FILAESTOQUE_ANYMARKET", {"JSONPOSTAVOID"}},
    };
    OraSession session;
    session.setSettings(vtq::test::databaseSettings());
    for (const auto& queue : queues) {
        SCOPED_TRACE(queue.table);
        OraQuery q(&session, "q",
                   QStringLiteral("SELECT METODO, %1 FROM %2").arg(queue.documents.join(", "), queue.table));
        q.open();
        EXPECT_GT(q.recordCount(), 0);
        for (q.first(); !q.eof(); q.next()) {
            // DELETE rows are skipped, so their document columns are not checked.
            if (q.fieldByName("METODO").asString() == "DELETE") continue;
            for (const QString& column : queue.documents) {
                QString doc = q.fieldByName(column).asString();
                // The stock template: the SKU id, then the quantity.
                if (column == "JSONPOSTAVOID")
                    for (const char* value : {"501", "12"}) doc.replace(doc.indexOf("%s"), 2, value);
                QJsonParseError err;
                const auto json = QJsonDocument::fromJson(doc.toUtf8(), &err);
                EXPECT_EQ(err.error, QJsonParseError::NoError) << column.toStdString() << ": " << doc.toStdString();
                EXPECT_FALSE(json.isNull()) << column.toStdString();
            }
        }
    }
    session.commit();
    // Brand 13's name checks that both the accents and the apostrophe survived the script load.
    EXPECT_EQ(scalar("SELECT MARCA FROM PCMARCA WHERE CODMARCA = 13").toString(), "Pão d'Água Utilidades");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM VTQTBL_FILAPRODUTO_ANYMARKET").toInt(), 7);
}

}  // namespace
