#pragma once
// A token's window record as another process, or an earlier boot, may have left it: the wait a 429
// asked for and the places' times, readings of the monotonic clock. For tests that plant one.

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <chrono>
#include <vector>

namespace vtq::test {

// Writes the record at `caminho` (this user's, mode 0600): `adiadoAte` (none when it is the
// clock's epoch) and a place at each of `lugares`, all of a process that is not this one.
inline bool plantarRegistroDaJanela(const QString& caminho, std::chrono::steady_clock::time_point adiadoAte,
                                    const std::vector<std::chrono::steady_clock::time_point>& lugares) {
    const auto ns = [](std::chrono::steady_clock::time_point t) {
        return qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
    };
    QByteArray dados;
    QDataStream out(&dados, QIODevice::WriteOnly);
    out << quint32(0x56514a31) << ns(adiadoAte) << quint32(lugares.size());
    quint64 id = 0;
    for (const auto& t : lugares) out << ns(t) << quint64(1) << ++id;
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) && f.write(dados) == dados.size();
}

}   // namespace vtq::test
