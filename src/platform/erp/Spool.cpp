/*
 * Picks the spool folder from environment values in priority order. Every branch ends in a
 * separator, so callers can append a file name directly.
 */
#include "platform/erp/Spool.h"

#include <QDir>
#include <QStandardPaths>

namespace vtq::erp {

QString spoolDirectory() {
    auto withSlash = [](QString p) {
        // Either slash counts as a terminator, so a value such as "D:/x/" gets no second
        // separator.
        if (!p.endsWith(QLatin1Char('/')) && !p.endsWith(QLatin1Char('\\'))) p += QDir::separator();
        return p;
    };
    const QString over = qEnvironmentVariable("VTQ_SPOOL_DIR");
    if (!over.isEmpty()) return withSlash(over);
    QString inst = qEnvironmentVariable("DirInstalacao");
#ifdef Q_OS_WIN
    if (inst.isEmpty()) inst = QStringLiteral("C:\\Vodavuz\\");
    return withSlash(inst) + QStringLiteral("Spool\\");
#else
    if (!inst.isEmpty()) return withSlash(inst) + QStringLiteral("Spool/");
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        QStringLiteral("/VTQKR7052/Spool/");
    // Only this last fallback creates the folder; a path taken from an environment value is
    // returned without checking it.
    QDir().mkpath(dir);
    return dir;
#endif
}

}  // namespace vtq::erp
