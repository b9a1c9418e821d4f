#pragma once
// The PostgreSQL driver under another name, so that the session takes the path of QOCI and QODBC.

#include <QLibraryInfo>
#include <QPluginLoader>
#include <QSqlDatabase>
#include <QSqlDriverPlugin>

namespace vtq::test {

class PsqlAsAnotherDriver : public QSqlDriverCreatorBase {
public:
    static constexpr const char* kName = "QPSQL_AS_OTHER";
    QSqlDriver* createObject() const override {
        QPluginLoader loader(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/sqldrivers/libqsqlpsql.so");
        auto* plugin = qobject_cast<QSqlDriverPlugin*>(loader.instance());
        return plugin ? plugin->create(QStringLiteral("QPSQL")) : nullptr;
    }
};

// Registers it once; its name, for ConnectionSettings::driver.
inline QString psqlAsAnotherDriver() {
    if (!QSqlDatabase::isDriverAvailable(PsqlAsAnotherDriver::kName))
        QSqlDatabase::registerSqlDriver(PsqlAsAnotherDriver::kName, new PsqlAsAnotherDriver);
    return QString::fromLatin1(PsqlAsAnotherDriver::kName);
}

}   // namespace vtq::test
