#include <QApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vtq::test {
void registerDatabaseEnvironment();
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    vtq::test::registerDatabaseEnvironment();
    return RUN_ALL_TESTS();
}
