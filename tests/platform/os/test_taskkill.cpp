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

std::unique_ptr<QProcess> sleeper(const QString& program) {
    auto p = std::make_unique<QProcess>();
    p->start(program, {QStringLiteral("sleep")});
    p->waitForReadyRead(10000);
    return p;
}

}  // namespace

TEST(TaskKill, EndsOtherCopiesOfTheRoutineButNotTheCaller) {
    QTemporaryDir a, b, c;
    const QString caller = copyOfProbe(a.path(), QStringLiteral("VTQKR7052"));
    const QString dummy = copyOfProbe(b.path(), QStringLiteral("VTQKR7052"));
    const QString other = copyOfProbe(c.path(), QStringLiteral("VTQKR7052x"));
    ASSERT_FALSE(caller.isEmpty());
    ASSERT_FALSE(dummy.isEmpty());
    ASSERT_FALSE(other.isEmpty());

    auto routine = sleeper(dummy);
    auto bystander = sleeper(other);
    ASSERT_EQ(routine->state(), QProcess::Running);
    ASSERT_EQ(bystander->state(), QProcess::Running);

    QProcess killer;
    killer.start(caller, {QStringLiteral("kill")});
    ASSERT_TRUE(killer.waitForFinished(10000));
    EXPECT_EQ(killer.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(killer.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(killer.readAllStandardOutput()).trimmed(), "survived");

    ASSERT_TRUE(routine->waitForFinished(10000));
    EXPECT_EQ(routine->exitStatus(), QProcess::CrashExit);
    EXPECT_EQ(routine->exitCode(), 9);   // SIGKILL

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

    EXPECT_GE(vtq::os::killOtherProcessesNamed(QStringLiteral("VTQKR7052")), 1);
    ASSERT_TRUE(routine->waitForFinished(10000));
    EXPECT_EQ(routine->exitStatus(), QProcess::CrashExit);
}
