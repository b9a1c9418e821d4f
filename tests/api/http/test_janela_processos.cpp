// Two processes under one token against the simulator with the hub's limit on: the window they
// share through the record in the user's runtime folder under the home keeps them both under it,
// whatever runtime folder each one's environment gives it; without that record each keeps its own
// window alone, and says so.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "api/http/JanelaCompartilhada.h"
#include "sim/Simulator.h"

namespace {

constexpr int kLimite = 10, kChamadas = 25;
const std::string kToken = "token-dois-processos";

struct Resultado {
    int respondidas = 0;          // answered 200, by the probes' count
    int recusadas = 0;            // 429s in the simulator's journal
    int entregues = 0;            // 200s in the simulator's journal
    std::vector<QString> erros;   // each probe's stderr
};

Resultado rodarDois(vtq::sim::Simulator& sim, const QProcessEnvironment& envA, const QProcessEnvironment& envB);

Resultado rodarDois(vtq::sim::Simulator& sim, const QProcessEnvironment& env) {
    return rodarDois(sim, env, env);
}

Resultado rodarDois(vtq::sim::Simulator& sim, const QProcessEnvironment& envA, const QProcessEnvironment& envB) {
    sim.reset();
    sim.setRateLimit(kToken, kLimite);
    std::vector<std::unique_ptr<QProcess>> probes;
    for (const QProcessEnvironment* env : {&envA, &envB}) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(*env);
        p->start(PACER_PROBE, {QString::fromStdString(sim.baseUrl()), QString::fromStdString(kToken),
                               QString::number(kChamadas), QString::number(kLimite)});
        EXPECT_TRUE(p->waitForStarted());
        probes.push_back(std::move(p));
    }
    Resultado r;
    for (auto& p : probes) {
        EXPECT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0);
        const QString saida = QString::fromUtf8(p->readAllStandardOutput()).trimmed();
        r.respondidas += saida.section('=', 1).toInt();
        r.erros.push_back(QString::fromUtf8(p->readAllStandardError()));
    }
    for (const auto& e : sim.journal()) {
        r.recusadas += e.status == 429;
        r.entregues += e.status == 200;
    }
    std::printf("two processes, %d calls each, limit %d/s: %d answered, %d refused\n", kChamadas, kLimite, r.entregues,
                r.recusadas);
    return r;
}

int vezes(const QString& texto, const QString& trecho) {
    return int(texto.count(trecho));
}

QString pastaPrivada(const QTemporaryDir& d) {
    QFile::setPermissions(d.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return d.path();
}

const QString kRegistro = vtq::api::detail::JanelaCompartilhada::nomeDoRegistro("gumgaToken\n" + kToken);

// One window whatever runtime folder each process's environment gives it: a console started from
// the desktop (its session's XDG_RUNTIME_DIR) beside a scheduled start without a desktop session.
TEST(JanelaEntreProcessos, TwoProcessesUnderOneTokenStayUnderTheHubsLimit) {
    vtq::sim::Options o;
    o.tokens = {kToken};
    vtq::sim::Simulator sim(o);
    struct Caso {
        const char* nome;
        int runtimeA, runtimeB;   // XDG_RUNTIME_DIR: 0 unset, else one of two session folders
    };
    const Caso casos[] = {
        {"one session", 1, 1},
        {"a desktop console beside a scheduled start", 1, 0},
        {"two sessions", 1, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir home, sessao1, sessao2;
        ASSERT_TRUE(home.isValid() && sessao1.isValid() && sessao2.isValid());
        const QString runtimes[] = {QString(), pastaPrivada(sessao1), pastaPrivada(sessao2)};
        auto ambiente = [&](int runtime) {
            auto env = QProcessEnvironment::systemEnvironment();
            env.insert("HOME", pastaPrivada(home));
            if (runtime)
                env.insert("XDG_RUNTIME_DIR", runtimes[runtime]);
            else
                env.remove("XDG_RUNTIME_DIR");
            return env;
        };

        const Resultado r = rodarDois(sim, ambiente(c.runtimeA), ambiente(c.runtimeB));
        EXPECT_EQ(r.recusadas, 0);
        EXPECT_EQ(r.entregues, 2 * kChamadas);
        EXPECT_EQ(r.respondidas, 2 * kChamadas);
        for (const auto& e : r.erros) EXPECT_EQ(vezes(e, "registro compartilhado"), 0) << e.toStdString();

        // One record for the token, in the home's runtime folder, this user's alone, with neither
        // the token in its name nor in it; none in the sessions' folders.
        const QString pasta = home.filePath(".vtq-runtime");
        const QStringList registros = QDir(pasta).entryList(QDir::Files);
        ASSERT_EQ(registros.size(), 1) << registros.join(' ').toStdString();
        EXPECT_EQ(registros[0], kRegistro);
        EXPECT_FALSE(registros[0].contains(QString::fromStdString(kToken)));
        for (const QTemporaryDir* s : {&sessao1, &sessao2}) EXPECT_FALSE(QFile::exists(s->filePath(kRegistro)));
        QFile registro(QDir(pasta).filePath(registros[0]));
        EXPECT_EQ(registro.permissions() & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                             QFileDevice::WriteUser),
                  QFileDevice::Permissions());
        ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
        EXPECT_FALSE(registro.readAll().contains(QByteArray::fromStdString(kToken)));
    }
}

// A process of this user that keeps the record's lock (stopped while it held it), until killed.
class TravaEmOutroProcesso {
public:
    explicit TravaEmOutroProcesso(const QString& caminho) {
        const QByteArray nome = QFile::encodeName(caminho);
        int pronto[2];
        if (::pipe(pronto) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pronto[0]);
            const int fd = ::open(nome.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            struct flock f {};
            f.l_type = F_WRLCK;
            f.l_whence = SEEK_SET;
            const char travou = fd >= 0 && ::fcntl(fd, F_SETLKW, &f) == 0;
            if (::write(pronto[1], &travou, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(pronto[1]);
        char travou = 0;
        travada_ = pid_ > 0 && ::read(pronto[0], &travou, 1) == 1 && travou;
        ::close(pronto[0]);
    }
    ~TravaEmOutroProcesso() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool travada() const { return travada_; }

private:
    pid_t pid_ = -1;
    bool travada_ = false;
};

TEST(JanelaEntreProcessos, WithoutTheRecordEachProcessKeepsTheWindowAloneAndSaysSoOnce) {
    vtq::sim::Options o;
    o.tokens = {kToken};
    vtq::sim::Simulator sim(o);
    enum Plantado { Nada, Link, LinkFisico, Trava };
    struct Caso {
        const char* nome;
        bool semCasa;   // HOME names no folder, and XDG_RUNTIME_DIR none
        Plantado plantado;
    };
    const Caso casos[] = {
        {"no runtime folder", true, Nada},
        {"a link under the record's name", false, Link},
        {"a hard link under the record's name", false, LinkFisico},
        {"the record's lock kept by another process", false, Trava},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString pasta = home.filePath(".vtq-runtime");
        const QString alvo = home.filePath("alvo");
        ASSERT_TRUE(QDir(pastaPrivada(home)).mkdir(".vtq-runtime"));
        ASSERT_TRUE(
            QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QString registro = QDir(pasta).filePath(kRegistro);
        if (c.plantado == Link) {
            ASSERT_TRUE(QFile::link(alvo, registro));
        } else if (c.plantado == LinkFisico) {
            QFile f(alvo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("[database]\n");
            f.close();
            ASSERT_EQ(::link(QFile::encodeName(alvo).constData(), QFile::encodeName(registro).constData()), 0);
        }
        std::unique_ptr<TravaEmOutroProcesso> trava;
        if (c.plantado == Trava) {
            trava = std::make_unique<TravaEmOutroProcesso>(registro);
            ASSERT_TRUE(trava->travada());
        }
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", c.semCasa ? QString() : home.path());
        env.insert("HOME", c.semCasa ? home.filePath("sem-casa") : home.path());
        const Resultado r = rodarDois(sim, env);
        // Each paces alone: every call is answered in the end, after the refusals' waits.
        EXPECT_EQ(r.respondidas, 2 * kChamadas);
        for (const auto& e : r.erros) EXPECT_EQ(vezes(e, "registro compartilhado"), 1) << e.toStdString();
        if (c.plantado == LinkFisico) {
            QFile f(alvo);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), "[database]\n") << "the linked file is left as it was";
        } else {
            EXPECT_FALSE(QFile::exists(alvo));
        }
    }
}

}   // namespace
