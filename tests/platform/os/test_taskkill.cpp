#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "platform/os/TaskKill.h"

namespace {

// A copy of the helper under `name` in `dir`.
QString copyOfProbe(const QString& dir, const QString& name) {
    const QString path = dir + QLatin1Char('/') + name;
    if (!QFile::copy(QStringLiteral(OS_PROBE), path)) return {};
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return path;
}

// Short, so that the forced end comes soon; long enough for a copy that handles the request.
constexpr int kGraceMs = 3000;

std::unique_ptr<QProcess> sleeper(const QString& program, const QString& mode = QStringLiteral("sleep")) {
    auto p = std::make_unique<QProcess>();
    p->start(program, {mode});
    p->waitForReadyRead(10000);
    return p;
}

}  // namespace

// A copy that handles the close request ends by itself (its row finished); one that ignores it is
// forced after the grace period; the caller and a process of another name are left alone.
TEST(TaskKill, AsksOtherCopiesToCloseAndForcesOnlyTheStubborn) {
    QTemporaryDir a, b, c;
    const QString caller = copyOfProbe(a.path(), QStringLiteral("VTQKR7052"));
    const QString copy = copyOfProbe(b.path(), QStringLiteral("VTQKR7052"));
    const QString other = copyOfProbe(c.path(), QStringLiteral("VTQKR7052x"));
    ASSERT_FALSE(caller.isEmpty());
    ASSERT_FALSE(copy.isEmpty());
    ASSERT_FALSE(other.isEmpty());

    auto graceful = sleeper(copy, QStringLiteral("graceful"));
    auto stubborn = sleeper(copy, QStringLiteral("stubborn"));
    auto bystander = sleeper(other);
    for (const auto* p : {graceful.get(), stubborn.get(), bystander.get()}) ASSERT_EQ(p->state(), QProcess::Running);

    QProcess killer;
    killer.start(caller, {QStringLiteral("kill"), QString::number(kGraceMs)});
    ASSERT_TRUE(killer.waitForFinished(30000));
    EXPECT_EQ(killer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(killer.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(killer.readAllStandardOutput()).trimmed(), "survived");

    ASSERT_TRUE(graceful->waitForFinished(10000));
    EXPECT_EQ(graceful->exitStatus(), QProcess::NormalExit) << "asked to close, not killed";
    EXPECT_EQ(graceful->exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(graceful->readAllStandardOutput()), "ready\nclosed\n");

    ASSERT_TRUE(stubborn->waitForFinished(10000)) << "forced once the grace period is over";
    EXPECT_EQ(stubborn->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(stubborn->exitCode(), 9);   // SIGKILL

    EXPECT_FALSE(bystander->waitForFinished(300)) << "a process of another name is left alone";
    bystander->kill();
    bystander->waitForFinished();
}

TEST(TaskKill, LinkKeepsItsOwnNameAndIsEnded) {
    QTemporaryDir dir;
    const QString link = dir.path() + QStringLiteral("/VTQKR7052");
    ASSERT_TRUE(QFile::link(QStringLiteral(OS_PROBE), link));
    auto routine = sleeper(link);
    ASSERT_EQ(routine->state(), QProcess::Running);

    EXPECT_GE(vtq::os::endOtherProcessesNamed(QStringLiteral("VTQKR7052"), kGraceMs), 1);
    ASSERT_TRUE(routine->waitForFinished(10000));
    EXPECT_EQ(routine->exitStatus(), QProcess::CrashExit);
}
