#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/InstallSettings.h"

namespace {

QString write(const QTemporaryDir& dir, const QByteArray& text, QFileDevice::Permissions perms) {
    const QString path = dir.path() + "/VTQKR7052.ini";
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(text);
    f.close();
    QFile::setPermissions(path, perms);
    return path;
}

const QByteArray kIni = "[database]\ndriver=QOCI\nhost=//db:1521/ERP\nuser=ROTINA\npassword=s3gr3d0\n"
                        "[http]\ntransfer_timeout_ms=5000\nca_bundle=/etc/ca.pem\n";
constexpr auto kOwner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

TEST(InstallSettings, PasswordOnlyFromAPrivateFileOrTheEnvironment) {
    QTemporaryDir dir;
    qunsetenv("VTQ_DB_PASSWORD");

    InstallSettings s = InstallSettings::load(write(dir, kIni, kOwner));
    EXPECT_TRUE(s.erro.isEmpty()) << s.erro.toStdString();
    EXPECT_EQ(s.conexao.driver, "QOCI");
    EXPECT_EQ(s.conexao.host, "//db:1521/ERP");
    EXPECT_EQ(s.conexao.user, "ROTINA");
    EXPECT_EQ(s.conexao.password, "s3gr3d0");
    EXPECT_EQ(s.httpTransferTimeoutMs, 5000);
    EXPECT_EQ(s.httpCaBundle, "/etc/ca.pem");

    s = InstallSettings::load(write(dir, kIni, kOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    EXPECT_EQ(s.conexao.user, "ROTINA");
    EXPECT_TRUE(s.conexao.password.isEmpty()) << "a file others can read gives no password";
    EXPECT_TRUE(s.erro.contains("chmod 600"));
    EXPECT_FALSE(s.erro.contains("s3gr3d0"));

    qputenv("VTQ_DB_PASSWORD", "do-ambiente");
    s = InstallSettings::load(write(dir, kIni, kOwner | QFileDevice::ReadOther));
    EXPECT_EQ(s.conexao.password, "do-ambiente");
    qunsetenv("VTQ_DB_PASSWORD");
}

TEST(InstallSettings, MissingFileIsToldClearly) {
    QTemporaryDir dir;
    const InstallSettings s = InstallSettings::load(dir.path() + "/nao-existe.ini");
    EXPECT_TRUE(s.erro.startsWith("Arquivo de configuração da instalação não encontrado: "));
    EXPECT_TRUE(s.conexao.user.isEmpty());
    EXPECT_EQ(s.conexao.driver, "QPSQL");
}

}  // namespace
