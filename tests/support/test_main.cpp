#ifdef VTQ_TEST_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif
#include <QFile>
#include <QDir>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vtq::test {
void registerDatabaseEnvironment();
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A runtime directory of this test binary: lock files and local sockets stay apart.
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/vtq-test-runtime-XXXXXX"));
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime.isValid()) {
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
    }
    // A home of its own too: what every process of the user shares there (the token's window)
    // stays apart from other test binaries and from the user's own.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/vtq-test-home-XXXXXX"));
    if (home.isValid()) {
        QFile::setPermissions(home.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("HOME", home.path().toUtf8());
    }
#ifdef VTQ_TEST_WIDGETS
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    ::testing::InitGoogleMock(&argc, argv);
    vtq::test::registerDatabaseEnvironment();
    return RUN_ALL_TESTS();
}
