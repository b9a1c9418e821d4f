// Start-up: mode selection, creation order, one running instance per mode (real processes).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <optional>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

#include "api/http/HttpSettings.h"
#include "api/http/HttpTransport.h"
#include "app/Aplicacao.h"
#include "app/Programa.h"
#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "platform/erp/MessageService.h"
#include "platform/erp/udmLogin.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/TaskKill.h"
#include "sim/Simulator.h"
#include "support/TestDatabase.h"
#include "sync/orders/uGetOrderId.h"
#include "ui/udmDados.h"
#include "ui/udmInterfaces.h"
#include "ui/ufrmPrincipal.h"
#include "ui/ufrmSincronizador.h"

namespace {

// Answers the logon with the queued credentials (nullopt: cancel).
struct FonteFixa : vtq::erp::FonteCredenciais {
    std::vector<std::optional<vtq::erp::Credenciais>> respostas;
    std::vector<QString> erros;   // what each request showed
    size_t pedidos = 0;
    std::optional<vtq::erp::Credenciais> pedir(const QString&, const QString& erro) override {
        erros.push_back(erro);
        return pedidos < respostas.size() ? respostas[pedidos++] : (++pedidos, std::nullopt);
    }
};

const vtq::erp::Credenciais kSupervisor{QStringLiteral("vtq_supervisor"), QStringLiteral("supervisor")};

TEST(Aplicacao, ModeFromFirstArgument) {
    struct C { QStringList args; TModo modo; };
    const C cases[] = {
        {{"-i"}, TModo::Automatico},
        {{"-i", "qualquer"}, TModo::Automatico},
        {{"-I"}, TModo::Interativo},
        {{"i"}, TModo::Interativo},
        {{"/i"}, TModo::Interativo},
        {{"-ix"}, TModo::Interativo},
        {{"USUARIO", "-i"}, TModo::Interativo},
        {{}, TModo::Interativo},
    };
    for (const auto& c : cases) EXPECT_EQ(TAplicacao::modoDe(c.args), c.modo) << c.args.join(' ').toStdString();
    EXPECT_EQ(TAplicacao::nomeMutex(TModo::Automatico), "VTQKR7052_sync_intelipost.exe");
    EXPECT_EQ(TAplicacao::nomeMutex(TModo::Interativo), "VTQKR7052.exe");
}

const std::vector<QString> kModules = {"TdmRotina", "TdmBrands", "TdmVariations", "TdmProducts",
                                       "TdmStocks", "TdmPrices", "TdmOrders", "TdmOrdersPay",
                                       "TdmPlataforma", "TdmDados", "TdmApiNetHTTP", "TdmCategories"};

TEST(Aplicacao, CreationOrderPerMode) {
    QTemporaryDir dir;
    qputenv("VTQ_LOG_LOCAL", (dir.path() + "/local.log").toUtf8());
    {
        TAplicacao app({"-i"}, InstallSettings{});   // nothing to reach: the load fails quietly
        app.criarModulosDeTela = criarModulosDeTela;
        app.criarDataModules();
        criarJanelaPrincipal(app);
        auto expected = kModules;
        expected.push_back("TfrmSincronizador");
        EXPECT_EQ(app.ordemCriacao(), expected);
        EXPECT_EQ(dmLogin, nullptr);
        EXPECT_EQ(dmInterfaces, nullptr);
        EXPECT_EQ(frmPrincipal, nullptr);
        EXPECT_NE(frmSincronizador, nullptr);
        EXPECT_NE(dmPlataforma, nullptr);
    }
    EXPECT_EQ(dmRotina, nullptr);
    EXPECT_EQ(frmSincronizador, nullptr);
    {
        InstallSettings cfg;
        cfg.connection = vtq::test::databaseSettings();
        TAplicacao app({"operador"}, cfg);
        app.criarModulosDeTela = criarModulosDeTela;
        app.criarDataModules();
        FonteFixa fonte;
        fonte.respostas = {kSupervisor};
        EXPECT_NE(criarJanelaPrincipal(app, &fonte), nullptr);
        auto expected = kModules;
        expected.insert(expected.end(), {"TdmLogin", "TdmInterfaces", "TfrmPrincipal"});
        EXPECT_EQ(app.ordemCriacao(), expected);
        EXPECT_EQ(frmSincronizador, nullptr);
        ASSERT_NE(dmLogin, nullptr);
        EXPECT_EQ(dmLogin->argumentos(), QStringList{"operador"});
        EXPECT_EQ(dmLogin->MMatricula, 9001);
        EXPECT_TRUE(dmLogin->dbLogin.connectedOnThisThread());
    }
    EXPECT_EQ(dmLogin, nullptr);
    EXPECT_TRUE(TDataModule::liveInstances().empty());
}

// A logon that does not happen leaves interactive mode with TdmLogin only: no toolkit, no window.
// Cancel ends without a message; attempts used up are told once.
TEST(Aplicacao, NoWindowWithoutALogon) {
    const vtq::erp::Credenciais errada{QStringLiteral("vtq_supervisor"), QStringLiteral("Errada-321")};
    struct Caso {
        const char* nome;
        std::vector<std::optional<vtq::erp::Credenciais>> respostas;
        bool cancelado;
        std::vector<QString> mensagens;
    };
    const Caso casos[] = {
        {"cancelled at once", {std::nullopt}, true, {}},
        {"cancelled after a refusal", {errada, std::nullopt}, true, {}},
        {"refused every time", {errada, errada, errada}, false, {"Logon não realizado. O programa será encerrado."}},
    };
    vtq::erp::RecordingMessageService gravador;
    vtq::erp::setMessageService(&gravador);
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        gravador.clear();
        InstallSettings cfg;
        cfg.connection = vtq::test::databaseSettings();
        TAplicacao app({}, cfg);
        app.criarModulosDeTela = criarModulosDeTela;
        app.criarDataModules();
        FonteFixa fonte;
        fonte.respostas = k.respostas;
        EXPECT_EQ(criarJanelaPrincipal(app, &fonte), nullptr);
        EXPECT_EQ(app.ordemCriacao().back(), "TdmLogin");
        EXPECT_EQ(dmInterfaces, nullptr);
        EXPECT_EQ(frmPrincipal, nullptr);
        ASSERT_NE(dmLogin, nullptr);
        EXPECT_EQ(dmLogin->Cancelado(), k.cancelado);
        EXPECT_FALSE(dmLogin->Conectado());
        std::vector<QString> mensagens;
        for (const auto& e : gravador.entries()) mensagens.push_back(e.text);
        EXPECT_EQ(mensagens, k.mensagens);
        // after a refusal by the database: its message in Portuguese, nothing of the driver's
        for (size_t i = 1; i < fonte.erros.size(); ++i)
            EXPECT_EQ(fonte.erros[i], "Não foi possível entrar no sistema.\r\rUsuário ou senha inválidos.");
    }
    vtq::erp::setMessageService(nullptr);
}

// The operator reads Portuguese; the driver's English and the server's host and port never show.
TEST(Aplicacao, RefusedLogonMessage) {
    struct Caso {
        QString erro;
        QStringList contem;
    };
    const QString servidor = "\nconnection to server at \"127.0.0.1\", port 27131 failed: ";
    const Caso casos[] = {
        {"ORA-01017: invalid username/password; logon denied" + servidor +
             "FATAL:  password authentication failed for user \"vtq_supervisor\"",
         {"Não foi possível entrar no sistema.", "Usuário ou senha inválidos."}},
        {"ORA-12170: TNS:Connect timeout occurred" + servidor + "timeout expired",
         {"Não foi possível entrar no sistema.", "Não foi possível conectar ao banco de dados (ORA-12170)."}},
        {"ORA-12541: TNS:no listener" + servidor + "Connection refused",
         {"Não foi possível conectar ao banco de dados (ORA-12541)."}},
        {"ORA-00942: table or view does not exist" + servidor + "relation does not exist",
         {"A Tabela ou view não existe.", "ORA-00942"}},
        {"O usuário X não está cadastrado como funcionário (PCEMPR).", {"PCEMPR"}},
    };
    for (const Caso& k : casos) {
        const QString m = mensagemLogonRecusado(k.erro);
        for (const QString& parte : k.contem) EXPECT_TRUE(m.contains(parte)) << m.toStdString();
        EXPECT_EQ(m.contains("Usuário ou senha inválidos."), k.erro.startsWith("ORA-01017")) << m.toStdString();
        for (const char* nunca : {"127.0.0.1", "27131", "FATAL", "invalid username", "TNS:"})
            EXPECT_FALSE(m.contains(QLatin1String(nunca))) << m.toStdString();
    }
}

// The headless tools build the same modules without the screen modules and windows.
TEST(Aplicacao, WithoutScreensTheOrderSkipsOnlyThem) {
    TAplicacao app({"-i"}, InstallSettings{});
    app.criarDataModules();
    auto expected = kModules;
    expected.erase(std::find(expected.begin(), expected.end(), "TdmDados"));
    EXPECT_EQ(app.ordemCriacao(), expected);
    EXPECT_EQ(dmDados, nullptr);
}

// The installation's pause after an order's ERP import reaches the import at start-up.
TEST(Aplicacao, StartUpHandsTheImportPauseDown) {
    for (const int ms : {0, 1250, 3000}) {
        InstallSettings cfg;
        cfg.integrationWaitMs = ms;
        uGetOrderId::definirEsperaIntegracao(77);
        TAplicacao app({"-i"}, cfg);
        app.criarDataModules();
        EXPECT_EQ(uGetOrderId::esperaIntegracao(), ms);
    }
}

// The CA file of [http] ca_bundle is trusted as the settings file is: one another user could
// change is refused, and every call then fails with why, instead of trusting it.
TEST(Aplicacao, ACaFileOthersCanChangeIsRefused) {
    QTemporaryDir dir;
    const QString ca = dir.path() + "/ca.pem";
    {
        QFile f(ca);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("-----BEGIN CERTIFICATE-----\n");
    }
    struct C {
        const char* name;
        mode_t file, folder;
        bool refused;
    };
    const C cases[] = {
        {"private", 0644, 0700, false},
        {"writable by the group", 0664, 0700, true},
        {"writable by all", 0666, 0700, true},
        {"in a folder others may write to", 0644, 0777, true},
    };
    InstallSettings cfg;
    cfg.httpCaBundle = ca;
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(::chmod(QFile::encodeName(ca).constData(), c.file), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), c.folder), 0);
        const QString why = aplicarConfiguracaoHttp(cfg);
        EXPECT_EQ(why.isEmpty(), !c.refused) << why.toStdString();
        EXPECT_EQ(vtq::api::httpSettings().caRecusado, why);
        if (!c.refused) continue;
        EXPECT_TRUE(why.contains(QStringLiteral("ca_bundle recusado"))) << why.toStdString();
        vtq::api::detail::HttpRequest pedido;
        pedido.url = "https://127.0.0.1:1/";
        const vtq::api::detail::HttpResponse r = vtq::api::detail::executar(pedido, vtq::api::httpSettings());
        EXPECT_EQ(r.failure, vtq::api::detail::Falha::Tls);
        EXPECT_EQ(QString::fromStdString(r.detail), why);
    }
    ::chmod(QFile::encodeName(dir.path()).constData(), 0700);
    cfg.httpCaBundle.clear();
    EXPECT_TRUE(aplicarConfiguracaoHttp(cfg).isEmpty());
    EXPECT_TRUE(vtq::api::httpSettings().caRecusado.isEmpty());
}

// The CA file from start-up to the calls: only a trusted readable regular file is taken, it is read
// once, and whatever lies under its name afterwards is never read. The hub is an HTTPS simulator
// with an authority of its own; `outra` is an authority that signed nothing of it.
class ArquivoCa : public ::testing::Test {
public:
    static void SetUpTestSuite() {
        pasta = new QTemporaryDir;
        const auto hub = vtq::sim::generateCertificate((pasta->path() + "/hub").toStdString());
        const auto outro = vtq::sim::generateCertificate((pasta->path() + "/outra").toStdString());
        caHub = conteudo(QString::fromStdString(hub.certFile));
        caOutra = conteudo(QString::fromStdString(outro.certFile));
        vtq::sim::Options o;
        o.https = true;
        o.certFile = hub.certFile;
        o.keyFile = hub.keyFile;
        sim = new vtq::sim::Simulator(o);
    }
    static void TearDownTestSuite() {
        delete sim;
        delete pasta;
    }

protected:
    void SetUp() override {
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0700), 0);
        sim->reset();
    }
    void TearDown() override { aplicarConfiguracaoHttp(InstallSettings{}); }

    static QByteArray conteudo(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void gravar(const QString& p, const QByteArray& texto, mode_t modo = 0644) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(texto), texto.size());
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), modo), 0);
    }
    // One call to the hub, on a new connection (so that the authorities are looked at again).
    static vtq::api::detail::HttpResponse chamarHub() {
        vtq::api::detail::liberarHandle();
        vtq::api::detail::HttpRequest pedido;
        pedido.method = "GET";
        pedido.url = sim->httpsBaseUrl() + "/brands?offset=0&limit=1";
        pedido.headers = {"gumgaToken: " + sim->token()};
        return vtq::api::detail::executar(pedido, vtq::api::httpSettings());
    }

    static inline QTemporaryDir* pasta = nullptr;
    static inline vtq::sim::Simulator* sim = nullptr;
    static inline QByteArray caHub, caOutra;
    QTemporaryDir dir;
    const QString ca = dir.path() + "/ca.pem";
    const QByteArray nativo = QFile::encodeName(ca);
};

// Root reads whatever the modes say on this thread while it lives, as any other user would not.
struct ComoUsuarioComum {
    __user_cap_header_struct cabecalho{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct antes[2]{};
    bool baixou = false;
    ComoUsuarioComum() {
        if (::geteuid() != 0 || ::syscall(SYS_capget, &cabecalho, antes) != 0) return;
        __user_cap_data_struct sem[2] = {antes[0], antes[1]};
        sem[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        baixou = ::syscall(SYS_capset, &cabecalho, sem) == 0;
    }
    ~ComoUsuarioComum() {
        if (baixou) ::syscall(SYS_capset, &cabecalho, antes);
    }
};

// Missing at start, unreadable, a FIFO, a device, a folder, a link to nothing: refused at start,
// nothing under the name opened, and the hub's own authority put there later is still not used.
TEST_F(ArquivoCa, AnythingButAReadableRegularFileIsRefusedForGood) {
    enum Inicio { Nada, SemLeitura, Fifo, Dispositivo, Pasta, LinkParaNada };
    struct C {
        const char* nome;
        Inicio inicio;
    };
    const C casos[] = {
        {"missing, planted later", Nada},
        {"mode 000, made readable later", SemLeitura},
        {"a FIFO, replaced by a file later", Fifo},
        {"a device, replaced by a file later", Dispositivo},
        {"a folder, replaced by a file later", Pasta},
        {"a link to nothing, whose target appears later", LinkParaNada},
    };
    const QString alvo = dir.path() + "/alvo.pem";
    for (const C& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.inicio == Dispositivo && ::geteuid() != 0) continue;   // mknod needs root
        QFile::remove(ca);
        QFile::remove(alvo);
        QDir(ca).removeRecursively();
        switch (c.inicio) {
            case Nada:
                break;
            case SemLeitura:
                gravar(ca, caHub, 0);
                break;
            case Fifo:
                ASSERT_EQ(::mkfifo(nativo.constData(), 0600), 0);
                break;
            case Dispositivo:   // the null device's numbers, under the name
                ASSERT_EQ(::mknod(nativo.constData(), S_IFCHR | 0600, makedev(1, 3)), 0);
                break;
            case Pasta:
                ASSERT_TRUE(QDir().mkdir(ca));
                break;
            case LinkParaNada:
                ASSERT_EQ(::symlink(QFile::encodeName(alvo).constData(), nativo.constData()), 0);
                break;
        }
        // Every opening of the FIFO or the device is seen.
        const int aberturas = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(aberturas, 0);
        if (c.inicio == Fifo || c.inicio == Dispositivo) {
            ASSERT_GE(::inotify_add_watch(aberturas, nativo.constData(), IN_OPEN | IN_ACCESS), 0);
        }

        InstallSettings cfg;
        cfg.httpCaBundle = ca;
        QString why;
        {
            ComoUsuarioComum comum;
            if (c.inicio == SemLeitura) {
                const int fd = ::open(nativo.constData(), O_RDONLY | O_CLOEXEC);
                if (fd >= 0) ::close(fd);
                ASSERT_LT(fd, 0) << "the file must be unreadable to this process";
            }
            why = aplicarConfiguracaoHttp(cfg);
        }
        EXPECT_TRUE(why.contains(QStringLiteral("ca_bundle recusado")) && why.contains(ca)) << why.toStdString();
        char evento[sizeof(inotify_event) + NAME_MAX + 1];
        EXPECT_LT(::read(aberturas, evento, sizeof evento), 0) << "something opened the name";
        ::close(aberturas);

        // The hub's authority, readable, under the name (or at the link's target) from now on.
        if (c.inicio == SemLeitura) {
            ASSERT_EQ(::chmod(nativo.constData(), 0644), 0);
        } else if (c.inicio == LinkParaNada) {
            gravar(alvo, caHub);
        } else {
            if (c.inicio == Pasta) {
                ASSERT_TRUE(QDir().rmdir(ca));
            } else if (c.inicio != Nada) {
                ASSERT_EQ(::unlink(nativo.constData()), 0);
            }
            gravar(ca, caHub);
        }
        const auto r = chamarHub();
        EXPECT_EQ(r.failure, vtq::api::detail::Falha::Tls) << "status " << r.status << ", " << r.detail;
        EXPECT_EQ(QString::fromStdString(r.detail), why);
        EXPECT_TRUE(sim->journal().empty());
    }
}

// A file taken at start is read then and only then: changed afterwards, the calls still trust what
// was read. One past the size libcurl takes fails every call rather than trust the system's store.
TEST_F(ArquivoCa, TheCallsTrustWhatWasReadAtStart) {
    const QByteArray grande = QByteArray(9'000'000, '\n') + caHub;
    struct C {
        const char* nome;
        const QByteArray& inicio;
        const QByteArray& depois;
        bool hubAceito;
        const char* falha;   // in what a refused call says
    };
    const C casos[] = {
        {"the hub's authority, then another", caHub, caOutra, true, ""},
        {"another authority, then the hub's", caOutra, caHub, false, "libcurl 60"},
        {"the hub's authority past libcurl's size limit", grande, caHub, false, "bytes of the CA file"},
    };
    InstallSettings cfg;
    cfg.httpCaBundle = ca;
    for (const C& c : casos) {
        SCOPED_TRACE(c.nome);
        gravar(ca, c.inicio);
        const QString why = aplicarConfiguracaoHttp(cfg);
        ASSERT_TRUE(why.isEmpty()) << why.toStdString();
        const auto conferir = [&](const char* quando) {
            SCOPED_TRACE(quando);
            const auto r = chamarHub();
            EXPECT_EQ(r.status, c.hubAceito ? 200 : 0) << r.detail;
            if (!c.hubAceito) {
                EXPECT_EQ(r.failure, vtq::api::detail::Falha::Tls) << r.detail;
                EXPECT_NE(r.detail.find(c.falha), std::string::npos) << r.detail;
            }
        };
        conferir("at start");
        gravar(ca, c.depois);
        conferir("after the change");
        EXPECT_EQ(sim->journal().size(), c.hubAceito ? 2u : 0u);
        sim->reset();
    }
}

TEST(Aplicacao, ArgumentsAsTheProcessGotThem) {
    const char* argv[] = {"VTQKR7052", "-reverse", "-i", "Ação"};
    EXPECT_EQ(argumentosDoProcesso(4, const_cast<char**>(argv)), (QStringList{"-reverse", "-i", "Ação"}));
    EXPECT_EQ(TAplicacao::modoDe(argumentosDoProcesso(4, const_cast<char**>(argv))), TModo::Interativo);
}

// The real program, with a settings file that points nowhere (an ordinary connect failure).
// With `comBanco` the settings point at this binary's database, where the demo operators log on.
struct Programa {
    explicit Programa(const QTemporaryDir& dir, bool comBanco = false) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_RUNTIME_DIR", dir.path());
        env.insert("VTQ_TRACE_STARTUP", "1");
        env.insert("VTQ_MESSAGES_TO_STDERR", "1");
        env.insert("VTQ_SETTINGS", dir.path() + "/VTQKR7052.ini");
        env.insert("VTQ_SPOOL_DIR", dir.path());
        env.insert("VTQ_LOG_LOCAL", dir.path() + "/local.log");
        QFile f(dir.path() + "/VTQKR7052.ini");
        if (comBanco) {
            const auto s = vtq::test::databaseSettings();
            env.insert("VTQ_DB_PASSWORD", s.password);
            if (f.open(QIODevice::WriteOnly))
                f.write(QStringLiteral("[database]\ndriver=QPSQL\nhost=%1\nport=%2\ndatabase=%3\nuser=%4\n")
                            .arg(s.host).arg(s.port).arg(vtq::test::databaseName(), s.user).toUtf8());
        } else if (f.open(QIODevice::WriteOnly)) {
            f.write("[database]\ndriver=QPSQL\nhost=127.0.0.1\nport=1\nuser=ninguem\n");
        }
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
    }
    ~Programa() {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
    void start(const QStringList& args) { p.start(qEnvironmentVariable("VTQ_APP_BIN"), args); }
    bool waitFor(const QByteArray& text, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            err += p.readAllStandardError();
            if (err.contains(text)) return true;
            if (p.state() == QProcess::NotRunning) {
                err += p.readAllStandardError();
                return err.contains(text);
            }
            p.waitForReadyRead(100);
        }
        return false;
    }
    QProcess p;
    QByteArray err;
};

TEST(Aplicacao, OneInstancePerModeAcrossProcesses) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("VTQ_APP_BIN"));
    QTemporaryDir dir;
    Programa primeiro(dir), segundo(dir), interativo(dir, true);
    primeiro.start({"-i"});
    ASSERT_TRUE(primeiro.waitFor("criado: TfrmSincronizador")) << primeiro.err.toStdString();
    EXPECT_TRUE(primeiro.err.contains("criado: TdmRotina\ncriado: TdmBrands"));

    segundo.start({"-i"});
    ASSERT_TRUE(segundo.p.waitForFinished(20000));
    segundo.err += segundo.p.readAllStandardError();
    EXPECT_EQ(segundo.p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(segundo.p.exitCode(), 0);
    EXPECT_TRUE(segundo.err.contains("Este programa já está sendo executado.")) << segundo.err.toStdString();
    EXPECT_FALSE(segundo.err.contains("criado:")) << "no data module before the check";

    interativo.start({"vtq_supervisor/supervisor"});
    EXPECT_TRUE(interativo.waitFor("criado: TfrmPrincipal")) << interativo.err.toStdString();
    EXPECT_FALSE(interativo.err.contains("vtq_supervisor/supervisor")) << "the logon argument is never written out";
    EXPECT_EQ(primeiro.p.state(), QProcess::Running);
}

// A copy waiting at a dialog before its window exists (a second copy's refusal, the logon) ends
// on each closing signal as the main path does, its dialog closed, within the grace period that
// another copy gives before it forces.
TEST(Aplicacao, ACopyAtAStartUpDialogEndsOnTheClosingSignals) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("VTQ_APP_BIN"));
    QTemporaryDir ocupada, livre;
    {   // this process holds both modes' locks in `ocupada`: a program started there is a second copy
        const std::optional<QByteArray> antes =
            qEnvironmentVariableIsSet("XDG_RUNTIME_DIR") ? std::optional(qgetenv("XDG_RUNTIME_DIR")) : std::nullopt;
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(ocupada.path()));
        std::vector<vtq::os::InstanceLock> travas;
        for (const TModo modo : {TModo::Automatico, TModo::Interativo})
            travas.push_back(vtq::os::acquireInstanceLock(TAplicacao::nomeMutex(modo)));
        if (antes)
            qputenv("XDG_RUNTIME_DIR", *antes);
        else
            qunsetenv("XDG_RUNTIME_DIR");
        for (const vtq::os::InstanceLock t : travas) ASSERT_EQ(t, vtq::os::InstanceLock::Acquired);
    }
    struct Caso {
        const char* nome;
        const QTemporaryDir& dir;
        QStringList args;
        int sinal;
        QByteArray esperando;   // the program has come to its dialog
    };
    const Caso casos[] = {
        {"second automatic copy", ocupada, {"-i"}, SIGTERM, "Instância recusada"},
        {"second interactive copy", ocupada, {}, SIGINT, "Instância recusada"},
        {"second automatic copy", ocupada, {"-i"}, SIGHUP, "Instância recusada"},
        {"at the logon", livre, {}, SIGTERM, "criado: TdmLogin"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1, signal %2").arg(c.nome).arg(c.sinal).toStdString());
        Programa programa(c.dir);
        QProcessEnvironment env = programa.p.processEnvironment();
        env.remove("VTQ_MESSAGES_TO_STDERR");   // the real message boxes, which wait for the operator
        programa.p.setProcessEnvironment(env);
        programa.start(c.args);
        ASSERT_TRUE(programa.waitFor(c.esperando)) << programa.err.toStdString();
        ASSERT_EQ(::kill(pid_t(programa.p.processId()), c.sinal), 0);
        if (!programa.p.waitForFinished(vtq::os::kCloseGraceMs)) {
            ADD_FAILURE() << "still running after the signal: " << programa.err.toStdString();
            continue;
        }
        programa.err += programa.p.readAllStandardError();
        EXPECT_EQ(programa.p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(programa.p.exitCode(), 0);
        EXPECT_TRUE(programa.err.contains("Pedido de término recebido")) << programa.err.toStdString();
        if (&c.dir == &ocupada) {
            EXPECT_FALSE(programa.err.contains("criado:")) << programa.err.toStdString();
        }
    }
}

// Qt's own options are not taken out of the argument list before the mode is read: "-reverse -i"
// is an interactive start, so it runs beside the automatic instance.
TEST(Aplicacao, QtOptionsDoNotShiftTheMode) {
    QTemporaryDir dir;
    Programa automatico(dir), comOpcaoQt(dir, true);
    automatico.start({"-i"});
    ASSERT_TRUE(automatico.waitFor("criado: TfrmSincronizador")) << automatico.err.toStdString();
    comOpcaoQt.start({"-reverse", "-i", "vtq_supervisor/supervisor"});
    EXPECT_TRUE(comOpcaoQt.waitFor("criado: TfrmPrincipal")) << comOpcaoQt.err.toStdString();
    EXPECT_FALSE(comOpcaoQt.err.contains("Este programa já está sendo executado."));
}

// Other users' process lists read /proc/<pid>/cmdline: once the logon is read the password is not
// there, whichever way it came.
TEST(Aplicacao, LogonPasswordIsNotOnTheCommandLine) {
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("VTQ_APP_BIN"));
    struct Caso {
        QStringList args;
        QString senhaDoAmbiente;
        QStringList linha;   // the arguments as the system shows them
    };
    const Caso casos[] = {
        {{"vtq_supervisor/supervisor"}, {}, {"vtq_supervisor/**********"}},
        {{"-reverse", "vtq_supervisor/supervisor@ORCL"}, {}, {"-reverse", "vtq_supervisor/**********@ORCL"}},
        {{"vtq_supervisor"}, "supervisor", {"vtq_supervisor"}},
        {{"vtq_supervisor@ORCL"}, "supervisor", {"vtq_supervisor@ORCL"}},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.args.join(' ').toStdString());
        QTemporaryDir dir;
        Programa programa(dir, true);
        QProcessEnvironment env = programa.p.processEnvironment();
        env.remove("VTQ_LOGON_SENHA");
        if (!k.senhaDoAmbiente.isEmpty()) env.insert("VTQ_LOGON_SENHA", k.senhaDoAmbiente);
        programa.p.setProcessEnvironment(env);
        programa.start(k.args);
        ASSERT_TRUE(programa.waitFor("criado: TfrmPrincipal")) << programa.err.toStdString();

        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(programa.p.processId()));
        ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
        QStringList linha;
        for (const QByteArray& a : cmdline.readAll().split('\0')) linha << QString::fromUtf8(a);
        ASSERT_GE(linha.size(), 2) << linha.join(' ').toStdString();
        // less the program and the closing NUL
        EXPECT_EQ(linha.mid(1, linha.size() - 2).join(' ').toStdString(), k.linha.join(' ').toStdString());
    }
}

TEST(Aplicacao, NoInstanceWithoutTheLock) {
    // No XDG_RUNTIME_DIR, and the fallback folder under the home is open to all: the lock cannot
    // be taken safely, so the program does not start.
    ASSERT_FALSE(qEnvironmentVariableIsEmpty("VTQ_APP_BIN"));
    QTemporaryDir dir;
    const QString folder = dir.path() + "/.vtq-runtime";
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
    for (const QStringList& args : {QStringList{"-i"}, QStringList{"operador"}}) {
        Programa programa(dir);
        QProcessEnvironment env = programa.p.processEnvironment();
        env.insert("XDG_RUNTIME_DIR", "");
        env.insert("HOME", dir.path());
        programa.p.setProcessEnvironment(env);
        programa.start(args);
        ASSERT_TRUE(programa.p.waitForFinished(20000)) << "the program started without the lock";
        programa.err += programa.p.readAllStandardError();
        EXPECT_EQ(programa.p.exitStatus(), QProcess::NormalExit);
        EXPECT_TRUE(programa.err.contains("O programa não será iniciado.")) << programa.err.toStdString();
        EXPECT_TRUE(programa.err.contains(folder.toUtf8())) << programa.err.toStdString();
        EXPECT_FALSE(programa.err.contains("criado:"));
    }
}

}  // namespace
