#include "core/InstallSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <cmath>
#include <limits>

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

namespace {

// The numeric settings: a value must be plain digits (a fraction with "." for a decimal one) within
// its range. Anything else keeps the default and is told.
class LeitorNumeros {
public:
    LeitorNumeros(const QSettings& ini, const QString& arquivo, QStringList& avisos)
        : ini_(ini), arquivo_(arquivo), avisos_(avisos) {}

    void inteiro(const QString& chave, int& valor, int minimo, int maximo = std::numeric_limits<int>::max()) {
        static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
        if (!ini_.contains(chave)) return;
        const QString texto = ini_.value(chave).toStringList().join(QLatin1Char(',')).trimmed();
        bool ok = digitos.match(texto).hasMatch();
        const qlonglong v = ok ? texto.toLongLong(&ok) : 0;
        if (ok && v >= minimo && v <= maximo) valor = int(v);
        else
            recusar(chave, texto, QString::number(valor),
                    maximo == std::numeric_limits<int>::max()
                        ? QStringLiteral("um número inteiro a partir de %1").arg(minimo)
                        : QStringLiteral("um número inteiro de %1 a %2").arg(minimo).arg(maximo));
    }

    // Greater than zero.
    void positivo(const QString& chave, double& valor) {
        static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
        if (!ini_.contains(chave)) return;
        const QString texto = ini_.value(chave).toStringList().join(QLatin1Char(',')).trimmed();
        bool ok = decimal.match(texto).hasMatch();
        const double v = ok ? texto.toDouble(&ok) : 0;
        if (ok && std::isfinite(v) && v > 0) valor = v;
        else recusar(chave, texto, QString::number(valor), QStringLiteral("um número maior que zero, com ponto decimal"));
    }

private:
    void recusar(const QString& chave, const QString& texto, const QString& padrao, const QString& esperado) {
        const qsizetype barra = chave.indexOf(QLatin1Char('/'));
        avisos_ << QStringLiteral("Valor inválido em [%1] %2 no arquivo %3: \"%4\" (esperado %5); mantido o padrão %6.")
                       .arg(chave.left(barra), chave.mid(barra + 1), arquivo_, texto, esperado, padrao);
    }

    const QSettings& ini_;
    const QString& arquivo_;
    QStringList& avisos_;
};

}  // namespace

QString InstallSettings::mensagem() const {
    QStringList linhas = avisos;
    if (!erro.isEmpty()) linhas.prepend(erro);
    return linhas.join(QLatin1Char('\n'));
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
            c.database = ini.value(QStringLiteral("database/database")).toString();
            c.user = ini.value(QStringLiteral("database/user")).toString();
            c.options = ini.value(QStringLiteral("database/options")).toString();
            s.httpCaBundle = ini.value(QStringLiteral("http/ca_bundle")).toString();
            // Zero would mean no time-out (or no pacing) to the layers below: refused like any typo.
            LeitorNumeros numeros(ini, file, s.avisos);
            numeros.inteiro(QStringLiteral("database/port"), c.port, 0, 65535);
            numeros.inteiro(QStringLiteral("database/connect_timeout"), c.connectTimeoutSeconds, 1);
            numeros.inteiro(QStringLiteral("http/connect_timeout_ms"), s.httpConnectTimeoutMs, 1);
            numeros.inteiro(QStringLiteral("http/transfer_timeout_ms"), s.httpTransferTimeoutMs, 1);
            numeros.positivo(QStringLiteral("http/requests_per_second"), s.httpRequestsPerSecond);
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
