#include "core/InstallSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString InstallSettings::caminhoPadrao() {
    const QString over = qEnvironmentVariable("VTQ_SETTINGS");
    if (!over.isEmpty()) return over;
#ifdef Q_OS_WIN
    const QString base = qEnvironmentVariable("PROGRAMDATA", QStringLiteral("C:\\ProgramData"));
    return base + QStringLiteral("\\VTQKR7052\\VTQKR7052.ini");
#else
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/VTQKR7052/VTQKR7052.ini");
#endif
}

InstallSettings InstallSettings::load() { return load(caminhoPadrao()); }

InstallSettings InstallSettings::load(const QString& file) {
    InstallSettings s;
    s.arquivo = file;
    const QFileInfo info(file);
    if (!info.exists()) {
        s.erro = QStringLiteral("Arquivo de configuração da instalação não encontrado: %1").arg(file);
    } else if (!info.isReadable() || !QFile(file).open(QIODevice::ReadOnly)) {
        s.erro = QStringLiteral("Arquivo de configuração da instalação sem permissão de leitura: %1").arg(file);
    } else {
        QSettings ini(file, QSettings::IniFormat);
        if (ini.status() != QSettings::NoError) {
            s.erro = QStringLiteral("Arquivo de configuração da instalação inválido: %1").arg(file);
        } else {
            auto& c = s.conexao;
            c.driver = ini.value(QStringLiteral("database/driver"), c.driver).toString();
            c.host = ini.value(QStringLiteral("database/host")).toString();
            c.port = ini.value(QStringLiteral("database/port"), 0).toInt();
            c.database = ini.value(QStringLiteral("database/database")).toString();
            c.user = ini.value(QStringLiteral("database/user")).toString();
            c.options = ini.value(QStringLiteral("database/options")).toString();
            c.connectTimeoutSeconds = ini.value(QStringLiteral("database/connect_timeout"), c.connectTimeoutSeconds).toInt();
            s.httpConnectTimeoutMs = ini.value(QStringLiteral("http/connect_timeout_ms"), s.httpConnectTimeoutMs).toInt();
            s.httpTransferTimeoutMs = ini.value(QStringLiteral("http/transfer_timeout_ms"), s.httpTransferTimeoutMs).toInt();
            s.httpCaBundle = ini.value(QStringLiteral("http/ca_bundle")).toString();
            s.httpRequestsPerSecond = ini.value(QStringLiteral("http/requests_per_second"), s.httpRequestsPerSecond).toDouble();
            const QString senha = ini.value(QStringLiteral("database/password")).toString();
            if (!senha.isEmpty()) {
#ifdef Q_OS_WIN
                const bool privado = true;   // protected by the folder's access list
#else
                const auto perms = info.permissions();
                const bool privado = !(perms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
#endif
                if (privado) c.password = senha;
                else
                    s.erro = QStringLiteral("A senha do banco no arquivo %1 foi ignorada: o arquivo pode ser lido por outros "
                                            "usuários (use chmod 600).").arg(file);
            }
        }
    }
    const QByteArray envPass = qgetenv("VTQ_DB_PASSWORD");
    if (!envPass.isEmpty()) s.conexao.password = QString::fromUtf8(envPass);
    return s;
}
