// Two processes under one token against the simulator with the hub's limit on: the window they
// share through the runtime folder keeps them both under it; without that folder each keeps its
// own window alone, and says so.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <string>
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

Resultado rodarDois(vtq::sim::Simulator& sim, const QProcessEnvironment& env) {
    sim.reset();
    sim.setRateLimit(kToken, kLimite);
    std::vector<std::unique_ptr<QProcess>> probes;
    for (int i = 0; i < 2; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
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

TEST(JanelaEntreProcessos, TwoProcessesUnderOneTokenStayUnderTheHubsLimit) {
    vtq::sim::Options o;
    o.tokens = {kToken};
    vtq::sim::Simulator sim(o);
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_RUNTIME_DIR", pasta.path());

    const Resultado r = rodarDois(sim, env);
    EXPECT_EQ(r.recusadas, 0);
    EXPECT_EQ(r.entregues, 2 * kChamadas);
    EXPECT_EQ(r.respondidas, 2 * kChamadas);
    for (const auto& e : r.erros) EXPECT_EQ(vezes(e, "registro compartilhado"), 0) << e.toStdString();

    // One record for the token, this user's alone, with neither the token in its name nor in it.
    const QStringList registros = QDir(pasta.path()).entryList(QDir::Files);
    ASSERT_EQ(registros.size(), 1) << registros.join(' ').toStdString();
    EXPECT_EQ(registros[0], vtq::api::detail::JanelaCompartilhada::nomeDoRegistro("gumgaToken\n" + kToken));
    EXPECT_FALSE(registros[0].contains(QString::fromStdString(kToken)));
    QFile registro(pasta.filePath(registros[0]));
    EXPECT_EQ(registro.permissions() &
                  ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::Permissions());
    ASSERT_TRUE(registro.open(QIODevice::ReadOnly));
    EXPECT_FALSE(registro.readAll().contains(QByteArray::fromStdString(kToken)));
}

TEST(JanelaEntreProcessos, WithoutTheRecordEachProcessKeepsTheWindowAloneAndSaysSoOnce) {
    vtq::sim::Options o;
    o.tokens = {kToken};
    vtq::sim::Simulator sim(o);
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    struct Caso {
        const char* nome;
        QString runtime;   // XDG_RUNTIME_DIR
        QString home;
        bool link;   // a link planted under the record's name
    };
    QFile::setPermissions(pasta.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const Caso casos[] = {
        {"no runtime folder", "", pasta.filePath("sem-casa"), false},
        {"a link under the record's name", pasta.path(), pasta.path(), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (c.link) {
            const QString nome = vtq::api::detail::JanelaCompartilhada::nomeDoRegistro("gumgaToken\n" + kToken);
            ASSERT_TRUE(QFile::link(pasta.filePath("alvo"), pasta.filePath(nome)));
        }
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", c.runtime);
        env.insert("HOME", c.home);
        const Resultado r = rodarDois(sim, env);
        // Each paces alone: every call is answered in the end, after the refusals' waits.
        EXPECT_EQ(r.respondidas, 2 * kChamadas);
        for (const auto& e : r.erros) EXPECT_EQ(vezes(e, "registro compartilhado"), 1) << e.toStdString();
        EXPECT_FALSE(QFile::exists(pasta.filePath("alvo")));
    }
}

}   // namespace
