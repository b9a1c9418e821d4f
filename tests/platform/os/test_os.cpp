/*
 * Tests for the operating-system layer: the per-name instance lock across processes, choice of the
 * runtime folder and its fallback under the home, files made for their owner only in folders
 * others share, the copy-data frame, the monitor notifier, the desktop folder and debugger
 * detection. Lock tests run the OS_PROBE helper as separate processes and compare the single line
 * it prints. The OsTest fixture points XDG_RUNTIME_DIR at a fresh temporary folder before each
 * test, so this process and every helper it starts share one lock location that no other test
 * sees. Cases that need a file or folder owned by another user run only as root.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/os/MonitorNotifier.h"
#include "platform/os/OwnFile.h"
#include "platform/os/RuntimeDir.h"
#include "platform/os/SharedRecord.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/SpecialFolders.h"

using namespace vtq::os;

namespace {

// Every test gets a runtime directory of its own, inherited by the helper processes.
class OsTest : public ::testing::Test {
protected:
    // The variable is set before any lock call, because helpers started later inherit the
    // environment as it is at their start.
    void SetUp() override {
        ASSERT_TRUE(runtime.isValid());
        saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", saved); }

    // Only standard output is read; trimming lets "Acquired\n" compare equal to "Acquired". A
    // helper still running after 10 s gives "<timeout>", which fails the comparison instead of
    // blocking the test.
    static QString probe(const QStringList& args) {
        QProcess p;
        p.start(QStringLiteral(OS_PROBE), args);
        if (!p.waitForFinished(10000)) return QStringLiteral("<timeout>");
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }

    // A helper that holds the lock until it is killed.
    static std::unique_ptr<QProcess> holder(const QString& name, QString& outcome) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(OS_PROBE), {QStringLiteral("hold"), name});
        // The process is returned still running so the lock stays held; if no line arrives within
        // 10 s, outcome keeps the caller's value, empty in every use here.
        if (p->waitForReadyRead(10000)) outcome = QString::fromLocal8Bit(p->readLine()).trimmed();
        return p;
    }

    // Removed with the fixture, after TearDown has restored the variable.
    QTemporaryDir runtime;
    QByteArray saved;
};

// Points HOME, and so the fallback runtime folder, at a folder of the test's own.
// A home of the test's own, where the fallback runtime folder goes.
struct TemporaryDirectory {
    TemporaryDirectory() : saved(qgetenv("HOME")) { qputenv("HOME", dir.path().toLocal8Bit()); }
    // A null saved value means HOME was unset, so it is unset again rather than set to an empty
    // string.
    ~TemporaryDirectory() {
        if (saved.isNull())
            qunsetenv("HOME");
        else
            qputenv("HOME", saved);
    }
    QTemporaryDir dir;
    QByteArray saved;
};

// Any owner other than the test user will do; the fixed value is used only when the account
// database has no entry of that name.
uid_t nobody() {
    const passwd* pw = ::getpwnam("nobody");
    return pw ? pw->pw_uid : 65534;
}

}  // namespace

// A name with a suffix is a separate lock from the bare name. Every check here runs while the
// holder is still alive, except the last one.
TEST_F(OsTest, LockRefusesSecondProcessUntilHolderEnds) {
    const QString interactive = QStringLiteral("VTQKR7052.exe");
    const QString automatic = QStringLiteral("VTQKR7052_sync_intelipost.exe");

    QString first;
    auto running = holder(interactive, first);
    EXPECT_EQ(first, "Acquired");
    EXPECT_EQ(probe({"lock", interactive}), "AlreadyExists");
    EXPECT_EQ(probe({"lock", automatic}), "Acquired") << "the other mode runs side by side";

    running->kill();   // no clean-up code runs: the system drops the lock
    // Waiting for the end avoids a race in which the next probe still finds the lock held.
    running->waitForFinished();
    EXPECT_EQ(probe({"lock", interactive}), "Acquired");
}

// The lock stays held by the test process itself, so the helper started afterwards is refused too.
// The name cannot clash with later tests, because each test has its own runtime folder.
TEST_F(OsTest, LockTakenTwiceInOneProcessReportsExisting) {
    EXPECT_EQ(acquireInstanceLock(QStringLiteral("dupla.exe")), InstanceLock::Acquired);
    EXPECT_EQ(acquireInstanceLock(QStringLiteral("dupla.exe")), InstanceLock::AlreadyExists);
    EXPECT_EQ(probe({"lock", "dupla.exe"}), "AlreadyExists");
}

TEST_F(OsTest, LockIsNotInheritedByStartedPrograms) {
    // The holder starts a long-running program and ends; the program must not keep the lock.
    const QString out = probe({"spawn", "herdado.exe", QStringLiteral(OS_PROBE)});
    // The multiline option lets ^ and $ match one line inside longer output; the exact comparison
    // below then rejects any extra lines.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^pid (\\d+)$"),
                                                         QRegularExpression::MultilineOption).match(out);
    // 0 when there is no pid line, which the reaper's test of *p > 0 skips.
    const pid_t child = m.hasMatch() ? pid_t(m.captured(1).toLongLong()) : 0;
    // The guard runs on every exit after this point, including an early return from ASSERT_GT, so
    // the detached sleeper is killed whatever the outcome.
    const std::unique_ptr<const pid_t, void (*)(const pid_t*)> reaper(&child, [](const pid_t* p) {
        if (*p > 0) ::kill(*p, SIGKILL);   // whatever the assertions below decide
    });
    ASSERT_GT(child, 0) << out.toStdString();
    EXPECT_EQ(out, QStringLiteral("pid %1").arg(child)) << "only the pid line reaches the caller";
    // The sleeper is still running here, so Acquired shows that it did not keep the lock after the
    // helper ended.
    EXPECT_EQ(probe({"lock", "herdado.exe"}), "Acquired");
}

TEST_F(OsTest, LockThatCannotBeCreatedReportsFailure) {
    // A folder at the lock file's name makes the file impossible to create.
    ASSERT_TRUE(QDir(runtime.path()).mkdir(QStringLiteral("bloqueado.exe.lock")));
    EXPECT_EQ(acquireInstanceLock(QStringLiteral("bloqueado.exe")), InstanceLock::Failed);
    EXPECT_EQ(acquireInstanceLock(QString()), InstanceLock::Failed);
}

TEST_F(OsTest, LockFallsBackOnlyToAFolderOfThisUsersOwn) {
    // Without XDG_RUNTIME_DIR the lock lives in a folder under the home; one another user made
    // there, or a home others may write to, is not used.
    enum Prepare { Nothing, Private, OpenToAll, OfAnotherUser, LinkToOurs, PlainFile, HomeOpenToAll };
    struct C { const char* name; Prepare prepare; InstanceLock expected; };
    const C cases[] = {
        {"made by the lock", Nothing, InstanceLock::Acquired},
        {"ours, private", Private, InstanceLock::Acquired},
        {"writable by all", OpenToAll, InstanceLock::Failed},
        {"another user's", OfAnotherUser, InstanceLock::Failed},
        {"a link to a folder of ours", LinkToOurs, InstanceLock::Failed},
        {"a file", PlainFile, InstanceLock::Failed},
        {"a home others may write to", HomeOpenToAll, InstanceLock::Failed},
    };
    const QByteArray savedHome = qgetenv("HOME");
    // An empty value sends the lock to the fallback folder under HOME.
    qputenv("XDG_RUNTIME_DIR", "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare == OfAnotherUser && ::getuid() != 0) continue;   // chown needs root
        // A new home per case keeps one case's folder from affecting the next.
        QTemporaryDir tmp;
        qputenv("HOME", tmp.path().toLocal8Bit());
        const QString folder = tmp.path() + "/.vtq-runtime";
        const QByteArray native = QFile::encodeName(folder);
        if (c.prepare == HomeOpenToAll) {
            // 01777: writable by everyone, with the sticky bit set.
            ASSERT_EQ(::chmod(QFile::encodeName(tmp.path()).constData(), 01777), 0);
        }
        if (c.prepare == Private || c.prepare == OpenToAll || c.prepare == OfAnotherUser) {
            ASSERT_EQ(::mkdir(native.constData(), 0700), 0);
            if (c.prepare == OpenToAll) {
                // mkdir's mode is reduced by the umask, so chmod is what makes the folder exactly
                // 0777.
                ASSERT_EQ(::chmod(native.constData(), 0777), 0);
            }
            if (c.prepare == OfAnotherUser) {
                // A group of -1 leaves the group unchanged; only the owner moves away from root.
                ASSERT_EQ(::chown(native.constData(), 4242, gid_t(-1)), 0);
            }
        } else if (c.prepare == LinkToOurs) {
            ASSERT_TRUE(QDir(tmp.path()).mkdir("nossa"));
            // The link's target is a real folder of ours; the link itself is what must be refused.
            ASSERT_EQ(::symlink(QFile::encodeName(tmp.path() + "/nossa").constData(), native.constData()), 0);
        } else if (c.prepare == PlainFile) {
            QFile f(folder);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QString why;
        // The name carries the case number, e.g. "reserva-2.exe" for OpenToAll, so every case
        // locks a different name.
        EXPECT_EQ(acquireInstanceLock(QStringLiteral("reserva-%1.exe").arg(int(c.prepare)), &why), c.expected);
        if (c.expected == InstanceLock::Failed) {
            EXPECT_TRUE(why.contains(folder)) << why.toStdString();
            // For a shared home the folder must not be created at all, not merely refused
            // afterwards.
            EXPECT_FALSE(c.prepare == HomeOpenToAll && QFile::exists(folder)) << "nothing made in a shared home";
        } else {
            EXPECT_TRUE(why.isEmpty());
        }
    }
    qputenv("HOME", savedHome);
    // qputenv with a null value would not restore an unset HOME, so it is unset explicitly.
    if (savedHome.isNull()) qunsetenv("HOME");
}

// Another user making the old fallback's name under the temporary directory first stops nothing:
// the fallback is under the home.
TEST_F(OsTest, AFolderAnotherUserMadeUnderTheTemporaryDirectoryStopsNothing) {
    if (::getuid() != 0) GTEST_SKIP() << "giving a folder to another user needs root";
    TemporaryDirectory home;
    QTemporaryDir tmp;
    const QByteArray savedTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", tmp.path().toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", "");
    // With uid 0 this gives ".../vtq-runtime-0", the name placed under TMPDIR before the lock is
    // tried.
    const QByteArray theirs = QFile::encodeName(tmp.path() + "/vtq-runtime-" + QString::number(::getuid()));
    ASSERT_EQ(::mkdir(theirs.constData(), 0777), 0);
    ASSERT_EQ(::chown(theirs.constData(), nobody(), gid_t(-1)), 0);
    EXPECT_EQ(acquireInstanceLock(QStringLiteral("VTQKR7052_sync_intelipost.exe")), InstanceLock::Acquired);
    // The home fallback is chosen and the folder under TMPDIR is ignored.
    EXPECT_EQ(runtimeDirectory(), home.dir.path() + "/.vtq-runtime");
    qputenv("TMPDIR", savedTmp);
    if (savedTmp.isNull()) qunsetenv("TMPDIR");
}

// Files in a folder other users share (the spool folder) and the record processes share: a file
// another user planted under the name, open to all, or a link to a file of ours (symbolic or hard),
// is neither written into nor followed; a file of ours is created, or kept, for its owner only; the
// script goes in whole or not at all.
TEST_F(OsTest, FilesInASharedFolderAreThisUsersOwnOnly) {
    enum Planted { Nothing, OursOpenToAll, AnotherUsersOpenToAll, LinkToOurs, HardLinkToOurs };
    enum Kind { Log, Script, Record };
    struct C {
        const char* name;
        Planted planted;
        bool written;
    };
    const C cases[] = {
        {"nothing there", Nothing, true},
        {"ours, open to all", OursOpenToAll, true},
        {"another user's, open to all", AnotherUsersOpenToAll, false},
        {"a link to a file of ours", LinkToOurs, false},
        {"a hard link to a file of ours", HardLinkToOurs, false},
    };
    // A missing or unreadable file reads as "(ausente)", so absence is told apart from empty
    // content.
    auto conteudo = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(ausente)");
    };
    // Indexed by Kind, so the order must match Log, Script, Record.
    const char* const names[] = {"/VTQKR7052-logrotina.txt", "/SCRIPTVTQKR7052.sql", "/vtq-janela-0.rec"};
    for (const C& c : cases) {
        for (const Kind kind : {Log, Script, Record}) {
            SCOPED_TRACE(std::string(c.name) + ", " + names[kind]);
            if (c.planted == AnotherUsersOpenToAll && ::getuid() != 0) continue;   // chown needs root
            QTemporaryDir shared, mine;
            // The shared folder is set up like a spool folder: writable by everyone, with the
            // sticky bit.
            ASSERT_EQ(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
            const QString path = shared.path() + names[kind];
            const QByteArray native = QFile::encodeName(path);
            // The victim lives in a separate folder; links at the shared path point to it, and its
            // content must stay "segredo\n".
            const QString victim = mine.path() + "/victim.txt";
            {
                QFile v(victim);
                ASSERT_TRUE(v.open(QIODevice::WriteOnly));
                v.write("segredo\n");
            }
            if (c.planted == OursOpenToAll || c.planted == AnotherUsersOpenToAll) {
                QFile f(path);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("plantado\n");
                f.close();
                // Set after writing, because the mode at creation is reduced by the umask.
                ASSERT_EQ(::chmod(native.constData(), 0666), 0);
                if (c.planted == AnotherUsersOpenToAll) {
                    ASSERT_EQ(::chown(native.constData(), nobody(), gid_t(-1)), 0);
                }
            } else if (c.planted == LinkToOurs) {
                ASSERT_EQ(::symlink(QFile::encodeName(victim).constData(), native.constData()), 0);
            } else if (c.planted == HardLinkToOurs) {
                ASSERT_EQ(::link(QFile::encodeName(victim).constData(), native.constData()), 0);
            }
            // For the link cases this reads through the link, so before holds the victim's
            // content.
            const QByteArray before = c.planted == Nothing ? QByteArray() : conteudo(path);
            QString why;
            bool ok = false;
            if (kind == Script) {
                ok = replaceOwnFile(path, "SELECT 1 FROM DUAL", &why);
            } else if (kind == Record) {
                const auto record = SharedRecord::open(path, &why);
                // Succeeds only when update reports Done before a deadline 10 s ahead; the
                // callback ignores the old content and returns the new one.
                ok = record && record->update([](const QByteArray&) { return QByteArray("linha\n"); },
                                              SharedRecord::Clock::now() + std::chrono::seconds(10),
                                              &why) == SharedRecord::Outcome::Done;
            } else {
                const int fd = openOwnFileForAppend(path, &why);
                // Success needs a valid descriptor and all 6 bytes written.
                ok = fd >= 0 && ::write(fd, "linha\n", 6) == 6;
                if (fd >= 0) ::close(fd);
            }
            EXPECT_EQ(ok, c.written) << why.toStdString();
            EXPECT_EQ(conteudo(victim), "segredo\n") << "a link is not followed";
            // A refusal must name the path. The remaining checks are skipped, because nothing was
            // written.
            if (!c.written) {
                EXPECT_TRUE(why.contains(path)) << why.toStdString();
                if (c.planted == AnotherUsersOpenToAll) {
                    EXPECT_EQ(conteudo(path), before) << "another user's file is not written into";
                }
                continue;
            }
            // Log appends, so for "ours, open to all" the expected text is "plantado\nlinha\n";
            // the script and the record replace the whole content.
            const QByteArray expected[] = {before + "linha\n", "SELECT 1 FROM DUAL", "linha\n"};
            EXPECT_EQ(conteudo(path), expected[kind]);
            struct stat st {};
            // lstat rather than stat, so a link left at the path would show up as a link and fail
            // the regular-file check.
            ASSERT_EQ(::lstat(native.constData(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode));
            // Exactly 0600, so a file of ours found at 0666 must have been narrowed.
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            EXPECT_EQ(st.st_uid, ::getuid());
        }
    }
}

TEST_F(OsTest, RuntimeFolderIsTakenOnlyWhenNoOtherUserCanWriteToIt) {
    struct C { const char* name; mode_t mode; bool used; };
    const C cases[] = {
        {"private", 0700, true},
        {"readable by all", 0755, true},
        {"writable by all", 0777, false},
        {"writable by the group", 0770, false},
        {"sticky, writable by all", 01777, false},
    };
    // HOME goes to a temporary home, so the fallback compared below lies under it.
    TemporaryDirectory tmp;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir xdg;
        ASSERT_EQ(::chmod(QFile::encodeName(xdg.path()).constData(), c.mode), 0);
        qputenv("XDG_RUNTIME_DIR", xdg.path().toLocal8Bit());
        // Comparing as std::string makes gtest print both paths when they differ.
        EXPECT_EQ(runtimeDirectory().toStdString(), (c.used ? xdg.path() : fallbackRuntimeDirectory()).toStdString());
        EXPECT_EQ(homeRuntimeDirectory().toStdString(), fallbackRuntimeDirectory().toStdString())
            << "the home's folder, whatever XDG_RUNTIME_DIR says";
    }
}

TEST_F(OsTest, LockInASharedRuntimeFolderIsNotHeldByAnotherUser) {
    // Someone else's lock file, open to all and held, in a runtime folder everybody may write to.
    TemporaryDirectory tmp;
    QTemporaryDir shared;
    const QByteArray folder = QFile::encodeName(shared.path());
    ASSERT_EQ(::chmod(folder.constData(), 01777), 0);
    // The file is created the way another user would leave it: open to everyone.
    const int fd = ::open((folder + "/VTQKR7052.exe.lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(fd, 0);
    // Closing the descriptor at scope exit also releases the flock taken below.
    const std::unique_ptr<const int, void (*)(const int*)> closer(&fd, [](const int* f) { ::close(*f); });
    ASSERT_EQ(::fchmod(fd, 0666), 0);
    // Without root the file stays ours but is open to all in a shared folder, which must be
    // refused as well.
    if (::getuid() == 0) {
        ASSERT_EQ(::fchown(fd, nobody(), gid_t(-1)), 0);
    }
    // The file is held, so a lock taken on it would not be Acquired.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
    qputenv("XDG_RUNTIME_DIR", folder);

    EXPECT_EQ(acquireInstanceLock(QStringLiteral("VTQKR7052.exe")), InstanceLock::Acquired);
    // Acquired came from a lock file in the fallback folder, not from the shared one.
    EXPECT_TRUE(QFile::exists(fallbackRuntimeDirectory() + "/VTQKR7052.exe.lock"));
}

TEST_F(OsTest, FolderOrLockFileOfAnotherUserIsNotUsed) {
    if (::getuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    TemporaryDirectory tmp;
    QTemporaryDir theirs;
    // The temporary folder is private to its owner; only the owner changes.
    ASSERT_EQ(::chown(QFile::encodeName(theirs.path()).constData(), nobody(), gid_t(-1)), 0);
    qputenv("XDG_RUNTIME_DIR", theirs.path().toLocal8Bit());
    EXPECT_EQ(runtimeDirectory().toStdString(), fallbackRuntimeDirectory().toStdString())
        << "a private folder, but not ours";

    // In a folder of ours, a lock file only root could have put there for another user.
    qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    const QString lockPath = runtime.path() + "/alheio.exe.lock";
    {
        QFile f(lockPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // Only root can give the file to another user, hence the skip at the top.
    ASSERT_EQ(::chown(QFile::encodeName(lockPath).constData(), nobody(), gid_t(-1)), 0);
    QString why;
    EXPECT_EQ(acquireInstanceLock(QStringLiteral("alheio.exe"), &why), InstanceLock::Failed);
    EXPECT_TRUE(why.contains(lockPath)) << why.toStdString();
}

TEST_F(OsTest, CopyDataFrameLayout) {
    // 2 UTF-16 units plus the terminator take 6 bytes; with the two 4-byte fields the frame is 4 +
    // 4 + 6 = 14 bytes.
    const QByteArray frame = encodeCopyData(7052, QStringLiteral("Aé"));
    const QByteArray expected("\x8c\x1b\x00\x00"   // dwData 7052, little endian
                              "\x06\x00\x00\x00"   // cbData (2 units + 1) * 2
                              "A\x00\xe9\x00\x00\x00",
                              14);
    EXPECT_EQ(frame, expected);
}

TEST_F(OsTest, NotifierDeliversMessagesToMonitor) {
    MonitorListener monitor;
    ASSERT_TRUE(monitor.start());

    // Non-ASCII letters and a character outside the BMP check that the text crosses as UTF-16
    // unchanged.
    const QString oracle = QStringLiteral("ORA-00942: tabela ou visão \"PCPRODUT\" não existe; 'ação' ç ü ñ 😀");
    EXPECT_EQ(notifyMonitor(oracle), NotifyResult::Delivered);
    EXPECT_EQ(notifyMonitor(QString()), NotifyResult::Delivered);
    EXPECT_EQ(notifyMonitor(QStringLiteral("segunda\r\nlinha")), NotifyResult::Delivered);

    const auto got = monitor.messages();   // the sender waits until the monitor has taken it
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].dwData, 7052u);
    EXPECT_EQ(got[0].cbData, quint32((oracle.size() + 1) * 2));   // UTF-16 units: the emoji counts 2
    EXPECT_EQ(got[0].text, oracle);
    // An empty text still carries its terminator: (0 + 1) * 2 = 2 bytes.
    EXPECT_EQ(got[1].cbData, 2u);
    EXPECT_EQ(got[1].text, QString());
    // CR LF reaches the monitor unchanged.
    EXPECT_EQ(got[2].text, QStringLiteral("segunda\r\nlinha"));
}

TEST_F(OsTest, NotifierWithoutMonitorSendsNothing) {
    EXPECT_EQ(notifyMonitor(QStringLiteral("sem monitor")), NotifyResult::NoMonitor);

    // A socket file left behind by a monitor that has ended.
    const QByteArray path = QFile::encodeName(monitorSocketPath(monitorWindowTitle()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // Zero-initialised, so the copied path is followed by a NUL.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, path.constData(), size_t(path.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    // A leftover socket file counts as no monitor, not as a failure.
    EXPECT_EQ(notifyMonitor(QStringLiteral("monitor encerrado")), NotifyResult::NoMonitor);
}

TEST_F(OsTest, NotifierGivesUpOnHungMonitor) {
    MonitorListener monitor;
    ASSERT_TRUE(monitor.start());
    monitor.setAnswering(false);
    // With answers turned off, the 200 ms wait runs out and the result is Failed.
    EXPECT_EQ(notifyMonitor(QStringLiteral("monitor travado"), 200), NotifyResult::Failed);
    // The monitor still received the message; only the answer was missing.
    EXPECT_TRUE(monitor.waitForMessages(1, 5000));
    EXPECT_EQ(monitor.messages().at(0).text, QStringLiteral("monitor travado"));
}

TEST_F(OsTest, SecondListenerDoesNotStealTheMonitor) {
    MonitorListener first, second;
    ASSERT_TRUE(first.start());
    // The second start fails while the first listener runs, and the notification below reaches the
    // first one.
    EXPECT_FALSE(second.start());
    EXPECT_EQ(notifyMonitor(QStringLiteral("x")), NotifyResult::Delivered);
    EXPECT_EQ(first.messages().size(), 1u);
}

TEST_F(OsTest, DesktopFolderOrNilMarker) {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());

    // With no Desktop folder under the home, the marker string is returned instead of a path.
    EXPECT_EQ(desktopFolder(), QStringLiteral("##DiretorioNIL"));
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Desktop")));
    EXPECT_EQ(desktopFolder(), home.path() + QStringLiteral("/Desktop"));

    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);
}

TEST_F(OsTest, DebuggerTestSeesTracer) {
    EXPECT_FALSE(debuggerPresent());
    const QString traced = probe({"traced"});
    // The helper asks its parent, this test process, to trace it; where that call fails the case
    // cannot be checked.
    if (traced == "untraceable") GTEST_SKIP() << "tracing is not permitted here";
    EXPECT_EQ(traced, "debugger");
}
