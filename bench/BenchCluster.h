#pragma once
// What a benchmark needs around it: the private PostgreSQL cluster (started when it is not
// running and stopped again at the end), a database of its own made from the stand-in template
// (dropped at the end), the process's peak memory, and the rate calls keep past a first burst.
// The VTQ_BENCH_* definitions come from the build; the environment may override them.

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/db/OraSession.h"

namespace vtq::bench {

// VmHWM of /proc/self/status, in kB; -1 when unreadable.
inline long picoMemoriaKb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (linha.startsWith("VmHWM:")) return linha.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Calls a second from the call after the first `janela` ones to the last, given the moments the
// calls ended (seconds, any order): the calls of a window leave at once, so the whole run's
// average overstates what is kept. 0 when there are not enough calls.
inline double ritmoSustentado(std::vector<double> fins, std::size_t janela) {
    if (janela == 0 || fins.size() <= janela) return 0;
    std::sort(fins.begin(), fins.end());
    const double dt = fins.back() - fins[janela - 1];
    return dt > 0 ? double(fins.size() - janela) / dt : 0;
}

inline QProcessEnvironment ambientePg() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    auto padrao = [&](const char* nome, const char* valor) {
        if (!env.contains(nome)) env.insert(nome, valor);
    };
    padrao("VTQ_PG_DIR", VTQ_BENCH_PG_DIR);
    padrao("VTQ_PG_PORT", VTQ_BENCH_PG_PORT);
    padrao("VTQ_PG_USER", VTQ_BENCH_PG_USER);
    padrao("VTQ_PG_PASSWORD", VTQ_BENCH_PG_PASSWORD);
    return env;
}

inline int pgcluster(const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(ambientePg());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(VTQ_BENCH_SOURCE_DIR "/scripts/pgcluster.sh"), args);
    if (!p.waitForFinished(300000)) return -1;
    return p.exitCode();
}

// The bench's database, "<prefix>_<pid>", for the life of the object.
class BancoBench {
public:
    explicit BancoBench(const QString& prefixo)
        : nome_(QStringLiteral("%1_%2").arg(prefixo).arg(QCoreApplication::applicationPid())) {
        iniciouCluster_ = pgcluster({"status"}) != 0;
        if (iniciouCluster_ && pgcluster({"start", "--owned"}) != 0) {
            std::fprintf(stderr, "could not start the PostgreSQL cluster\n");
            return;
        }
        criado_ = pgcluster({"createdb", nome_}) == 0;
        if (!criado_) std::fprintf(stderr, "could not create the database %s\n", qPrintable(nome_));
    }
    ~BancoBench() {
        if (criado_)
            pgcluster({"psql", "-d", "postgres", "-c", QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(nome_)});
        if (iniciouCluster_) pgcluster({"stop"});
    }
    BancoBench(const BancoBench&) = delete;
    BancoBench& operator=(const BancoBench&) = delete;

    bool ok() const { return criado_; }
    const QString& nome() const { return nome_; }
    vtq::db::ConnectionSettings settings() const {
        const QProcessEnvironment env = ambientePg();
        vtq::db::ConnectionSettings s;
        s.host = "127.0.0.1";
        s.port = env.value("VTQ_PG_PORT").toInt();
        s.database = nome_;
        s.user = env.value("VTQ_PG_USER");
        s.password = env.value("VTQ_PG_PASSWORD");
        return s;
    }

private:
    QString nome_;
    bool iniciouCluster_ = false;
    bool criado_ = false;
};

}  // namespace vtq::bench
