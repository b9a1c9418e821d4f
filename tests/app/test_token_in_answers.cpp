// vtq-sync-once on the brand queue while the hub echoes the token in its refusals, written with
// the escapes JSON writers use: the token is in none of the texts the pass stores or prints.
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "sim/Simulator.h"
#include "support/RoutineModules.h"
#include "support/TestDatabase.h"

namespace {

using vtq::sim::Fault;

// With the characters of base64 that JSON writers escape.
const QString kToken = QStringLiteral("tok/en+sandbox=demo");

struct Eco {
    int id;              // the brand's marketplace id, also its row's CODFILA and CODMARCA
    const char* token;   // the token as the answer writes it
};
const Eco kEcos[] = {
    {1,
     R"(\u0074\u006f\u006b\u002f\u0065\u006e\u002b\u0073\u0061\u006e\u0064\u0062\u006f\u0078\u003d\u0064\u0065\u006d\u006f)"},
    {2, R"(\u0074ok/en+sandbox=demo)"},
    {3, R"(tok\/en+sandbox=demo)"},
};

class TokenInAnswers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        vtq::test::RoutineOptions o;
        o.simulator = true;
        o.simOptions.tokens = {kToken.toStdString()};
        o.beforeConfiguration = [](const QString&) {
            vtq::test::exec(QStringLiteral("UPDATE VTQTBL_APIURL_ANYMARKET SET TOKEN = ?"), {kToken});
        };
        modules_ = std::make_unique<vtq::test::RoutineModules>(o);
    }
    static void TearDownTestSuite() { modules_.reset(); }

    // Runs `vtq-sync-once brands` on this binary's database; its standard output and error.
    static QString runBrands(const QTemporaryDir& dir) {
        const vtq::db::ConnectionSettings db = vtq::test::databaseSettings();
        QFile ini(dir.filePath("VTQKR7052.ini"));
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[database]\ndriver=%1\nhost=%2\nport=%3\ndatabase=%4\nuser=%5\npassword=%6\n")
                      .arg(db.driver, db.host)
                      .arg(db.port)
                      .arg(db.database, db.user, db.password)
                      .toUtf8());
        ini.close();
        EXPECT_TRUE(ini.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VTQ_SETTINGS", ini.fileName());
        env.insert("VTQ_LOG_LOCAL", dir.filePath("local.log"));
        env.remove("VTQ_DB_PASSWORD");
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("VTQ_SYNC_ONCE_BIN"), {QStringLiteral("brands")});
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0);
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }

    static std::unique_ptr<vtq::test::RoutineModules> modules_;
};

std::unique_ptr<vtq::test::RoutineModules> TokenInAnswers::modules_;

TEST_F(TokenInAnswers, NoStoredOrPrintedTextHoldsIt) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("VTQ_SYNC_ONCE_BIN"));
    for (const Eco& e : kEcos) {
        vtq::test::exec(
            QStringLiteral("INSERT INTO VTQTBL_FILAMARCA_ANYMARKET (CODFILA, METODO, CODMARCA, IDANYMARKET, "
                           "MARCA, OPERACAO, TABELA, JSONPOST) VALUES (?, 'PUT', ?, ?, 'Marca', "
                           "'ALTERACAO', 'PCMARCA', '{\"name\":\"Marca\"}')"),
            {e.id, e.id, e.id});
        const std::string corpo = std::string(R"({"code":"422","message":"token )") + e.token + R"( recusado"})";
        modules_->sim().armFault("PutBrands", Fault::withStatus(422, corpo, "application/json").forId(e.id));
    }
    const QTemporaryDir dir;
    QStringList textos{runBrands(dir)};
    if (QFile local(dir.filePath("local.log")); local.open(QIODevice::ReadOnly))
        textos << QString::fromUtf8(local.readAll());
    // What the pass stored: its log rows and the routine log.
    textos << vtq::test::scalar(
                  "SELECT string_agg(RETORNOAPI || ' ' || JSONRESPONSE, ' ') FROM VTQTBL_LOGFILAMARCA_ANYMARKET")
                  .toString()
           << vtq::test::scalar("SELECT string_agg(PROCESSO || ' ' || MENSAGEM, ' ') FROM VTQTBL_LOGROTINA_ANYMARKET")
                  .toString();
    EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM VTQTBL_LOGFILAMARCA_ANYMARKET WHERE RETORNOAPI = ?",
                                {QStringLiteral("token *** recusado")})
                  .toInt(),
              3)
        << textos.join('\n').toStdString();
    for (const QString& t : textos) {
        EXPECT_FALSE(t.contains(kToken)) << t.toStdString();
        for (const Eco& e : kEcos) EXPECT_FALSE(t.contains(QString::fromUtf8(e.token))) << t.toStdString();
    }
}

}   // namespace
