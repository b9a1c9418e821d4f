// The operator's logon against the stand-in ERP: the database checks the password, the operator's
// values come from the ERP tables, control codes per operator, and the logon's retries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/erp/udmLogin.h"
#include "support/TestDatabase.h"

using vtq::erp::Credenciais;

namespace {

// Every login here opens against the test database's settings. With no arguments there is nothing
// from the command line, so Logar goes straight to the credentials source, as the cancel case
// below shows.
TdmLogin novoLogin(const QStringList& argumentos = {}) { return TdmLogin(argumentos, vtq::test::databaseSettings()); }

// The two demonstration operators. The values expected from them below (9001 and 9002, their
// names) come from the test database's rows for these users.
const Credenciais kSupervisor{QStringLiteral("vtq_supervisor"), QStringLiteral("supervisor")};
const Credenciais kAtendente{QStringLiteral("vtq_atendente"), QStringLiteral("atendente")};

// Answers with the queued credentials (nullopt: cancel) and records what it was shown.
struct FonteRoteiro : vtq::erp::FonteCredenciais {
    // Answers are consumed in order, one per call to pedir.
    std::vector<Credenciais> respostas;   // after the last one: cancel
    std::vector<std::pair<QString, QString>> pedidos;   // proposed user, message
    std::optional<Credenciais> pedir(const QString& usuario, const QString& erro) override {
        pedidos.emplace_back(usuario, erro);
        // The call is recorded before this check, so a cancelled call still counts in pedidos.
        // With two queued answers, the third call sees size 3 > 2 and answers nullopt.
        if (pedidos.size() > respostas.size()) return std::nullopt;
        // pedidos already holds this call, so size() - 1 indexes its answer: the first call reads
        // respostas[0], the second respostas[1].
        return respostas[pedidos.size() - 1];
    }
};

}  // namespace

// Every refusal must leave the login as if it had never connected: no session, no password kept in
// the settings, no operator values, no permissions. The error text must never echo the password
// that was tried.
TEST(Login, RefusedLogonsLeaveNoSessionAndNoPasswordInTheMessage) {
    // This user and password are taken from the environment, with defaults. The case using them
    // expects the failure to name PCEMPR rather than the password refusal, so it gets past the
    // database check and fails on the operator lookup.
    const QString owner = qEnvironmentVariable("VTQ_PG_USER", QStringLiteral("vtq"));
    const QString ownerPwd = qEnvironmentVariable("VTQ_PG_PASSWORD", QStringLiteral("vtq"));
    struct Caso {
        const char* nome;
        Credenciais c;
        const char* esperado;   // part of the error text
    };
    const Caso casos[] = {
        {"wrong password", {"vtq_supervisor", "Senha-Errada-123"}, "ORA-01017"},
        {"password of the other operator", {"vtq_supervisor", "atendente"}, "ORA-01017"},
        {"unknown user", {"ninguem_aqui", "Senha-Errada-123"}, "ORA-01017"},
        {"empty password", {"vtq_supervisor", ""}, "ORA-01017"},
        {"empty user", {"", "Senha-Errada-123"}, "ORA-01017"},
        // A database user that is not one of the ERP's operators.
        {"no PCEMPR row", {owner, ownerPwd}, "PCEMPR"},
    };
    // A fresh login per case, so no case can inherit a session or values from the one before.
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        TdmLogin login = novoLogin();
        QString erro;
        EXPECT_FALSE(login.Conectar(k.c, &erro));
        EXPECT_TRUE(erro.contains(QLatin1String(k.esperado))) << erro.toStdString();
        // The empty password is skipped because every string contains the empty string, so the
        // check would fail on any message.
        if (!k.c.senha.isEmpty()) {
            EXPECT_FALSE(erro.contains(k.c.senha)) << erro.toStdString();
        }
        EXPECT_FALSE(login.Conectado());
        // Both the login's own state and the database session on this thread are checked.
        EXPECT_FALSE(login.dbLogin.connectedOnThisThread());
        // The password given must not stay in the session settings after a refusal.
        EXPECT_TRUE(login.dbLogin.settings().password.isEmpty());
        EXPECT_EQ(login.MMatricula, 0);
        EXPECT_TRUE(login.Nome.isEmpty());
        EXPECT_FALSE(login.TemPermissao(vtq::erp::ControleExcluirImportacaoPedido));
    }
}

TEST(Login, RightPasswordReadsTheOperatorsValues) {
    TdmLogin login = novoLogin();
    QString erro;
    // The user is given with blanks around it and in mixed case, and UsuarioBD comes back as
    // VTQ_SUPERVISOR. The logon therefore works on the trimmed name regardless of case.
    ASSERT_TRUE(login.Conectar({QStringLiteral("  VTQ_Supervisor "), kSupervisor.senha}, &erro)) << erro.toStdString();
    EXPECT_TRUE(login.Conectado());
    EXPECT_EQ(login.MMatricula, 9001);
    EXPECT_EQ(login.Nome, QStringLiteral("SUPERVISOR DEMONSTRACAO"));
    EXPECT_EQ(login.CodRotina, 7052);
    EXPECT_EQ(login.UsuarioBD, QStringLiteral("VTQ_SUPERVISOR"));
    EXPECT_EQ(login.EsquemaOwner, QStringLiteral("VTQ_SUPERVISOR"));
    // Banco is the configured database name, upper-cased.
    EXPECT_EQ(login.Banco, vtq::test::databaseName().toUpper());
    EXPECT_EQ(login.NumCasasDecPrVenda, 2);
    EXPECT_EQ(login.NumCasasDecCusto, 4);
    EXPECT_EQ(login.NumCasasDecEstoque, 3);
    EXPECT_EQ(login.NumCasasDecInventario, 3);
    // Each mask is ",0." followed by one zero per decimal place of its kind: 2 places for sale
    // price give ",0.00", 4 for cost ",0.0000", 3 for stock ",0.000".
    EXPECT_EQ(login.MascaraPrVenda, QStringLiteral(",0.00"));
    EXPECT_EQ(login.MascaraCusto, QStringLiteral(",0.0000"));
    EXPECT_EQ(login.MascaraEstoque, QStringLiteral(",0.000"));

    // The general query runs as the operator, on the operator's own session.
    login.qryPCExec.setSqlText(QStringLiteral("SELECT SYS_CONTEXT('USERENV', 'SESSION_USER') AS U FROM DUAL"));
    ASSERT_TRUE(login.QueryAbrir(login.qryPCExec));
    // The session user proves the query runs on the operator's own session, not as the user in the
    // settings.
    EXPECT_EQ(login.qryPCExec.fieldByName(QStringLiteral("U")).asString(), QStringLiteral("VTQ_SUPERVISOR"));
    // The operator may read what the console reads on this session.
    for (const char* tabela : {"VTQTBL_ROTINACONFIG_ANYMARKET", "VTQTBL_LOGFILAPRECO_ANYMARKET", "PCEMBALAGEM"}) {
        login.qryPCExec.setSqlText(QStringLiteral("SELECT COUNT(*) AS N FROM %1").arg(QLatin1String(tabela)));
        // The third argument true makes errors throw, so a missing grant on any of these tables
        // fails EXPECT_NO_THROW.
        EXPECT_NO_THROW(login.QueryAbrir(login.qryPCExec, false, true)) << tabela;
    }
    // No row has matricula -1, so the statement runs yet QueryAbrir answers false. With the
    // default arguments an empty result and a failing statement both give false.
    login.qryPCExec.setSqlText(QStringLiteral("SELECT MATRICULA FROM PCEMPR WHERE MATRICULA = -1"));
    EXPECT_FALSE(login.QueryAbrir(login.qryPCExec));
    login.qryPCExec.setSqlText(QStringLiteral("SELECT NADA FROM TABELA_QUE_NAO_EXISTE"));
    EXPECT_FALSE(login.QueryAbrir(login.qryPCExec));
    // A failed open leaves the query closed.
    EXPECT_FALSE(login.qryPCExec.isOpen());
    // The same failing statement with the third argument true raises OraError instead of answering
    // false.
    EXPECT_THROW(login.QueryAbrir(login.qryPCExec, false, true), vtq::db::OraError);

    // A second logon as another operator replaces every value.
    ASSERT_TRUE(login.Conectar(kAtendente, &erro)) << erro.toStdString();
    // Nothing from the supervisor's logon lingers after the attendant's.
    EXPECT_EQ(login.MMatricula, 9002);
    EXPECT_EQ(login.Nome, QStringLiteral("ATENDENTE DEMONSTRACAO"));
}

// Unusable or missing decimal parameters keep a default. Cost 'x' falls back to 2, a deleted stock
// row to 2, and the inventory places stay at 3. A readable '0' for sale price is taken as is.
TEST(Login, DecimalPlacesOutsideTheParameterTableKeepTheirDefault) {
    // PCPARAMFILIAL is shared by every test on this database, so the last three statements put
    // back the values the other tests expect: 4, 2, and the stock row with '3'.
    vtq::test::exec(QStringLiteral("UPDATE PCPARAMFILIAL SET VALOR = 'x' WHERE NOME = 'NUMCASASDECCUSTO'"));
    vtq::test::exec(QStringLiteral("UPDATE PCPARAMFILIAL SET VALOR = '0' WHERE NOME = 'NUMCASASDECVENDA'"));
    vtq::test::exec(QStringLiteral("DELETE FROM PCPARAMFILIAL WHERE NOME = 'NUMCASASDECESTOQUE'"));
    TdmLogin login = novoLogin();
    ASSERT_TRUE(login.Conectar(kAtendente));
    EXPECT_EQ(login.NumCasasDecCusto, 2);
    EXPECT_EQ(login.NumCasasDecPrVenda, 0);
    // Zero places give just ",0", dropping the decimal point along with the zeros.
    EXPECT_EQ(login.MascaraPrVenda, QStringLiteral(",0"));
    EXPECT_EQ(login.NumCasasDecEstoque, 2);
    EXPECT_EQ(login.NumCasasDecInventario, 3);
    vtq::test::exec(QStringLiteral("UPDATE PCPARAMFILIAL SET VALOR = '4' WHERE NOME = 'NUMCASASDECCUSTO'"));
    vtq::test::exec(QStringLiteral("UPDATE PCPARAMFILIAL SET VALOR = '2' WHERE NOME = 'NUMCASASDECVENDA'"));
    vtq::test::exec(QStringLiteral("INSERT INTO PCPARAMFILIAL VALUES ('99', 'NUMCASASDECESTOQUE', '3')"));
}

TEST(Login, ControlCodesPerOperator) {
    // Another routine's rows and another operator's rows must not leak in.
    vtq::test::exec(QStringLiteral("INSERT INTO PCCONTROI VALUES (9999, 9002, 1, 'S'), (7052, 9001, 5, 'S')"));
    struct Caso {
        Credenciais operador;
        int codigo;
        bool permitido;
    };
    const Caso casos[] = {
        {kSupervisor, vtq::erp::ControleExcluirMarketplace, true},
        {kSupervisor, vtq::erp::ControleExcluirImportacaoPedido, true},
        {kSupervisor, 3, false},
        {kAtendente, vtq::erp::ControleExcluirMarketplace, false},       // only another routine grants it
        {kAtendente, vtq::erp::ControleExcluirImportacaoPedido, false},  // row with ACESSO 'N'
        {kAtendente, 5, false},                                          // the supervisor's row
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.operador.usuario.toStdString() + " " + std::to_string(k.codigo));
        // A new login per case, so permissions read at one logon cannot carry into the next.
        TdmLogin login = novoLogin();
        ASSERT_TRUE(login.Conectar(k.operador));
        EXPECT_EQ(login.TemPermissao(k.codigo), k.permitido);
    }
    // Removes exactly the two rows inserted above.
    vtq::test::exec(QStringLiteral("DELETE FROM PCCONTROI WHERE CODROTINA = 9999 OR CODCONTROLE = 5"));
}

TEST(Login, LaunchArgumentsCarryTheLogon) {
    struct Caso {
        QStringList args;
        std::optional<Credenciais> esperado;
        // Empty means no password from the environment.
        QString senhaDoAmbiente = {};
    };
    // A logon argument is user/password with an optional @database suffix that is dropped. Only
    // the last @ ends the password, so super@visor@ORCL keeps super@visor. Arguments starting with
    // '-' are skipped as options. Without an environment password, no slash or an empty user or
    // password gives nothing.
    const Caso casos[] = {
        {{}, std::nullopt},
        {{"operador"}, std::nullopt},
        {{"vtq_supervisor/supervisor"}, Credenciais{"vtq_supervisor", "supervisor"}},
        {{"vtq_supervisor/super@visor@ORCL"}, Credenciais{"vtq_supervisor", "super@visor"}},
        {{"-reverse", "x/y@BANCO"}, Credenciais{"x", "y"}},
        {{"/semusuario"}, std::nullopt},
        {{"semsenha/"}, std::nullopt},
        {{"semsenha/@ORCL"}, std::nullopt},
        {{"-opcao/valor"}, std::nullopt},
        {{"usuário/sênha@ORCL"}, Credenciais{"usuário", "sênha"}},
        // The user alone, with the password from the environment.
        {{"operador"}, Credenciais{"operador", "do ambiente"}, "do ambiente"},
        {{"-reverse", "operador@ORCL"}, Credenciais{"operador", "do ambiente"}, "do ambiente"},
        {{"x/y", "operador"}, Credenciais{"x", "y"}, "do ambiente"},
        {{"operador", "x/y"}, Credenciais{"x", "y"}, "do ambiente"},
        {{"semsenha/", "operador"}, Credenciais{"operador", "do ambiente"}, "do ambiente"},
        {{"@ORCL"}, std::nullopt, "do ambiente"},
        {{"-i"}, std::nullopt, "do ambiente"},
        {{}, std::nullopt, "do ambiente"},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.args.join(' ').toStdString() + " | " + k.senhaDoAmbiente.toStdString());
        // Static: it reads only the list and the given password, with no database.
        const auto c = TdmLogin::credenciaisDosArgumentos(k.args, k.senhaDoAmbiente);
        // ASSERT, so the dereferences below never touch an empty optional.
        ASSERT_EQ(c.has_value(), k.esperado.has_value());
        if (!c) continue;
        EXPECT_EQ(c->usuario, k.esperado->usuario);
        EXPECT_EQ(c->senha, k.esperado->senha);
    }
}

// What the system shows of the process's arguments after the logon was read.
TEST(Login, PasswordIsBlankedInTheProcessArguments) {
    struct Caso {
        std::vector<std::string> argv;   // argv[0] is the program
        std::vector<std::string> depois;
    };
    // Each byte of the password becomes one '*', and the @database suffix stays. "supervisor"
    // gives ten stars; "sen@ha" gives six. "sênha" also gives six, because ê takes two bytes in
    // UTF-8. Only the argument taken as the logon changes; bare users and options are left alone.
    const Caso casos[] = {
        {{"VTQKR7052", "vtq_supervisor/supervisor"}, {"VTQKR7052", "vtq_supervisor/**********"}},
        {{"VTQKR7052", "u/sen@ha@ORCL"}, {"VTQKR7052", "u/******@ORCL"}},
        {{"VTQKR7052", "u/sênha"}, {"VTQKR7052", "u/******"}},   // every byte of a UTF-8 password
        {{"VTQKR7052", "-opcao/valor", "x/y"}, {"VTQKR7052", "-opcao/valor", "x/*"}},
        {{"VTQKR7052", "a/b", "c/d"}, {"VTQKR7052", "a/*", "c/d"}},   // only the one taken as the logon
        {{"VTQKR7052", "semsenha/", "c/d"}, {"VTQKR7052", "semsenha/", "c/*"}},
        {{"/opt/rotina/VTQKR7052", "operador"}, {"/opt/rotina/VTQKR7052", "operador"}},
        {{"VTQKR7052", "operador@ORCL", "-i"}, {"VTQKR7052", "operador@ORCL", "-i"}},
    };
    for (const Caso& k : casos) {
        // Copies give writable buffers, since the passwords are overwritten in place. The array
        // ends with a null pointer as a process argv does.
        std::vector<std::string> textos = k.argv;
        std::vector<char*> argv;
        for (std::string& t : textos) argv.push_back(t.data());
        argv.push_back(nullptr);
        SCOPED_TRACE(k.argv.back());
        // argc counts only the real arguments, not the trailing null.
        TdmLogin::ocultarSenhaDosArgumentos(int(k.argv.size()), argv.data());
        // argv[i] points into textos, so reading it shows the change made in place.
        for (size_t i = 0; i < textos.size(); ++i) EXPECT_EQ(std::string(argv[i]), k.depois[i]);
    }
}

TEST(Login, LogonAsksAgainAfterAFailureUntilItSucceedsOrEnds) {
    // The prefix shows that Logar runs the database error through this translation before handing
    // it to the source.
    const auto traduzir = [](const QString& e) { return QStringLiteral("traduzido: ") + e; };
    {   // arguments with a wrong password, then the dialog with the right one
        TdmLogin login = novoLogin({QStringLiteral("vtq_supervisor/Errada-987")});
        FonteRoteiro fonte;
        fonte.respostas = {kSupervisor};
        EXPECT_TRUE(login.Logar(fonte, traduzir));
        // The arguments are tried first, and their refusal asks the source exactly once. It
        // proposes the arguments' user and the translated refusal, with no trace of the wrong
        // password.
        ASSERT_EQ(fonte.pedidos.size(), 1u);
        EXPECT_EQ(fonte.pedidos[0].first, QStringLiteral("vtq_supervisor"));
        EXPECT_TRUE(fonte.pedidos[0].second.startsWith(QLatin1String("traduzido: ORA-01017")));
        EXPECT_FALSE(fonte.pedidos[0].second.contains(QLatin1String("Errada-987")));
        EXPECT_EQ(login.MMatricula, 9001);
    }
    {   // right arguments: nobody is asked
        TdmLogin login = novoLogin({QStringLiteral("vtq_atendente/atendente@ORCL")});
        FonteRoteiro fonte;
        EXPECT_TRUE(login.Logar(fonte, traduzir));
        EXPECT_TRUE(fonte.pedidos.empty());
        EXPECT_EQ(login.MMatricula, 9002);
    }
    {   // the user in the arguments, the password from the environment: nobody is asked
        // The password comes from VTQ_LOGON_SENHA. It is unset right after Logar, before any
        // expectation, so it cannot leak into later cases.
        qputenv("VTQ_LOGON_SENHA", kSupervisor.senha.toUtf8());
        TdmLogin login = novoLogin({QStringLiteral("vtq_supervisor@ORCL")});
        FonteRoteiro fonte;
        EXPECT_TRUE(login.Logar(fonte, traduzir));
        qunsetenv("VTQ_LOGON_SENHA");
        EXPECT_TRUE(fonte.pedidos.empty());
        EXPECT_EQ(login.MMatricula, 9001);
    }
    {   // cancel at once
        TdmLogin login = novoLogin();
        FonteRoteiro fonte;
        // With no arguments the source is asked at once with an empty message. Its cancel makes
        // Logar false and Cancelado true.
        EXPECT_FALSE(login.Logar(fonte, traduzir));
        EXPECT_TRUE(login.Cancelado());
        ASSERT_EQ(fonte.pedidos.size(), 1u);
        EXPECT_TRUE(fonte.pedidos[0].second.isEmpty());
        EXPECT_FALSE(login.Conectado());
    }
    {   // three refusals end the logon; a fourth answer is never asked for
        TdmLogin login = novoLogin();
        FonteRoteiro fonte;
        const Credenciais errada{QStringLiteral("vtq_atendente"), QStringLiteral("Errada-555")};
        // The right answer queued fourth shows that Logar stops after three refusals instead of
        // asking again.
        fonte.respostas = {errada, errada, errada, kAtendente};
        EXPECT_FALSE(login.Logar(fonte, traduzir));
        // Ending after refusals is not a cancel.
        EXPECT_FALSE(login.Cancelado());
        EXPECT_EQ(fonte.pedidos.size(), 3u);
        EXPECT_FALSE(login.Conectado());
        EXPECT_FALSE(login.dbLogin.connectedOnThisThread());
    }
}
