/*
 * Finds the installation settings file and turns it into InstallSettings: the database connection,
 * the HTTP limits, the company and the order import pause. load reads the file through
 * readPrivateFile and maps each failing status to a single error. It parses the text with
 * TextoIni, then LeitorNumeros checks each number against its range. A rejected number keeps its
 * default and adds a warning. The file's database password is used only when other users cannot
 * read the file. A non-empty VTQ_DB_PASSWORD replaces it in every case. message() puts the error
 * first and the warnings after it.
 */
#include "core/InstallSettings.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>
#include <cmath>
#include <limits>

#include "platform/os/PrivateFile.h"

QString InstallSettings::defaultPath() {
    // A non-empty VTQ_SETTINGS wins over the platform path, including on Windows.
    const QString over = qEnvironmentVariable("VTQ_SETTINGS");
    if (!over.isEmpty()) return over;
#ifdef Q_OS_WIN
    // PROGRAMDATA falls back to the usual system folder when it is not set.
    const QString base = qEnvironmentVariable("PROGRAMDATA", QStringLiteral("C:\\ProgramData"));
    return base + QStringLiteral("\\VTQKR7052\\VTQKR7052.ini");
#else
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // When XDG_CONFIG_HOME is unset or empty, the home directory's .config is used.
    if (base.isEmpty()) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/VTQKR7052/VTQKR7052.ini");
#endif
}

namespace {

// Only space and tab are trimmed, so other whitespace stays inside keys and values.
bool ehBranco(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }

// Trims by narrowing the view, with no copy, so the result points into the caller's text.
QStringView semBrancos(QStringView t) {
    while (!t.isEmpty() && ehBranco(t.front())) t = t.mid(1);
    while (!t.isEmpty() && ehBranco(t.back())) t.chop(1);
    return t;
}

// The settings text. A line is blank, a comment (its first non-blank character is ';' or '#'), a
// "[section]" or a "key=value". Names are compared without regard to case. A value is the rest of
// its line after the first '=', less the blanks at its ends, taken as it is: no quotes, escapes,
// lists or trailing comments, so that a password reads verbatim.
class TextoIni {
public:
    // False, with `erro` set, when the bytes are not UTF-8 text.
    bool ler(const QByteArray& bytes, const QString& arquivo, QString& erro, QStringList& avisos) {
        QStringDecoder utf8(QStringDecoder::Utf8);   // drops a leading byte-order mark
        const QString texto = utf8(bytes);
        // A NUL byte is refused even though it decodes as valid UTF-8.
        if (utf8.hasError() || bytes.contains('\0')) {
            erro = QStringLiteral("Arquivo de configuração da instalação inválido: %1 não é texto UTF-8.").arg(arquivo);
            return false;
        }
        QString secao;
        // Splitting on '\n' and then chopping one trailing '\r' accepts both LF and CRLF. Warnings
        // number lines from 1 as n + 1.
        const auto linhas = QStringView(texto).split(QLatin1Char('\n'));
        for (qsizetype n = 0; n < linhas.size(); ++n) {
            QStringView linha = linhas[n];
            if (linha.endsWith(QLatin1Char('\r'))) linha.chop(1);
            const QStringView t = semBrancos(linha);
            if (t.isEmpty() || t.front() == QLatin1Char(';') || t.front() == QLatin1Char('#')) continue;
            // size > 2 needs at least one character between the brackets, so "[]" has no '=' and
            // is warned about. Keys that come before any section are stored as "/key".
            if (t.front() == QLatin1Char('[') && t.back() == QLatin1Char(']') && t.size() > 2) {
                secao = semBrancos(t.mid(1, t.size() - 2)).toString().toLower();
                continue;
            }
            // igual > 0 rejects a line that starts with '=': "=x" is warned about. "a=b=c" gives
            // key "a" and value "b=c".
            const qsizetype igual = t.indexOf(QLatin1Char('='));
            const QStringView chave = igual > 0 ? semBrancos(t.left(igual)) : QStringView();
            if (chave.isEmpty()) {   // the line itself is not quoted: it may hold a mistyped password
                avisos << QStringLiteral("Linha %1 do arquivo %2 ignorada: não é [seção], chave=valor nem comentário.")
                              .arg(n + 1).arg(arquivo);
                continue;
            }
            // insert replaces, so when a key repeats in a section the last line wins.
            valores_.insert(secao + QLatin1Char('/') + chave.toString().toLower(), semBrancos(t.mid(igual + 1)).toString());
        }
        return true;
    }

    // `chave` is "section/key" in lower case.
    bool contem(const QString& chave) const { return valores_.contains(chave); }
    // An absent key gives padrao, but a key written with an empty value gives an empty string, not
    // padrao.
    QString valor(const QString& chave, const QString& padrao = {}) const { return valores_.value(chave, padrao); }

private:
    QHash<QString, QString> valores_;
};

class LeitorNumeros {
public:
    LeitorNumeros(const TextoIni& ini, const QString& arquivo, QStringList& avisos)
        : ini_(ini), arquivo_(arquivo), avisos_(avisos) {}

    void inteiro(const QString& chave, int& valor, int minimo, int maximo = std::numeric_limits<int>::max()) {
        // The digits-only pattern rejects signs, blanks and decimals. The value is read as
        // qlonglong, so "70000" is checked against the range before the cast, and port=70000 is
        // refused.
        static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
        if (!ini_.contem(chave)) return;
        const QString texto = ini_.valor(chave);
        bool ok = digitos.match(texto).hasMatch();
        const qlonglong v = ok ? texto.toLongLong(&ok) : 0;
        // On refusal the caller's current value stays and is reported as the default kept.
        // toLongLong's own ok catches digit strings too long for 64 bits.
        if (ok && v >= minimo && v <= maximo) valor = int(v);
        else
            recusar(chave, texto, QString::number(valor),
                    maximo == std::numeric_limits<int>::max()
                        ? QStringLiteral("um número inteiro a partir de %1").arg(minimo)
                        : QStringLiteral("um número inteiro de %1 a %2").arg(minimo).arg(maximo));
    }

    // Greater than zero.
    void positivo(const QString& chave, double& valor) {
        // A point is the only decimal separator accepted: "1,5", "1e3" and ".5" are refused. "0.0"
        // matches the pattern but fails v > 0.
        static const QRegularExpression decimal(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
        if (!ini_.contem(chave)) return;
        const QString texto = ini_.valor(chave);
        bool ok = decimal.match(texto).hasMatch();
        const double v = ok ? texto.toDouble(&ok) : 0;
        // isfinite and v > 0 together keep only finite positive rates.
        if (ok && std::isfinite(v) && v > 0) valor = v;
        else recusar(chave, texto, QString::number(valor), QStringLiteral("um número maior que zero, com ponto decimal"));
    }

private:
    void recusar(const QString& chave, const QString& texto, const QString& padrao, const QString& esperado) {
        // Every key passed here holds one '/', so the section and the key name split back apart
        // for the message.
        const qsizetype barra = chave.indexOf(QLatin1Char('/'));
        avisos_ << QStringLiteral("Valor inválido em [%1] %2 no arquivo %3: \"%4\" (esperado %5); mantido o padrão %6.")
                       .arg(chave.left(barra), chave.mid(barra + 1), arquivo_, texto, esperado, padrao);
    }

    // The references tie a LeitorNumeros to the TextoIni, file name and warning list it was built
    // from. In load these share its scope.
    const TextoIni& ini_;
    const QString& arquivo_;
    QStringList& avisos_;
};

}  // namespace

// Gives an empty string when there is neither an error nor a warning, otherwise one message per
// line.
QString InstallSettings::message() const {
    QStringList linhas = warnings;
    if (!error.isEmpty()) linhas.prepend(error);
    return linhas.join(QLatin1Char('\n'));
}

InstallSettings InstallSettings::load() {
    return load(defaultPath());
}

InstallSettings InstallSettings::load(const QString& file) {
    InstallSettings s;
    // file is recorded even when the read fails, so callers can name the path.
    s.file = file;
    using Status = vtq::os::PrivateFile::Status;
    const vtq::os::PrivateFile lido = vtq::os::readPrivateFile(file);
    // Each failing status sets only error and leaves every field at its default, with no parsing.
    if (lido.status == Status::Missing) {
        s.error = QStringLiteral("Arquivo de configuração da instalação não encontrado: %1").arg(file);
    } else if (lido.status == Status::Unreadable) {
        s.error = QStringLiteral("Arquivo de configuração da instalação sem permissão de leitura: %1").arg(file);
    } else if (lido.status == Status::NotRegular) {
        s.error =
            QStringLiteral("Arquivo de configuração da instalação inválido: %1 não é um arquivo comum.").arg(file);
    } else if (lido.status == Status::Untrusted) {
        // Anyone who can change it can send the connection, with the password, elsewhere.
        s.error = QStringLiteral(
                      "Arquivo de configuração da instalação ignorado: %1 (%2). Só o dono deve poder alterar "
                      "o arquivo e a pasta dele (chmod 600 no arquivo, chmod go-w na pasta).")
                      .arg(file, lido.reason);
    } else {
        TextoIni ini;
        // When ler fails, error is set and every field below keeps its default.
        if (ini.ler(lido.content, file, s.error, s.warnings)) {
            auto& c = s.connection;
            // driver and company keep their defaults when absent. host, database, user, options
            // and ca_bundle become empty instead.
            c.driver = ini.valor(QStringLiteral("database/driver"), c.driver);
            c.host = ini.valor(QStringLiteral("database/host"));
            c.database = ini.valor(QStringLiteral("database/database"));
            c.user = ini.valor(QStringLiteral("database/user"));
            c.options = ini.valor(QStringLiteral("database/options"));
            s.httpCaBundle = ini.valor(QStringLiteral("http/ca_bundle"));
            s.company = ini.valor(QStringLiteral("instalacao/empresa"), s.company);
            // Zero would mean no time-out (or no pacing) to the layers below: refused like any typo.
            LeitorNumeros numeros(ini, file, s.warnings);
            // The port allows 0 to 65535, while the time-outs below start at 1.
            numeros.inteiro(QStringLiteral("database/port"), c.port, 0, 65535);
            numeros.inteiro(QStringLiteral("database/connect_timeout"), c.connectTimeoutSeconds, 1);
            numeros.inteiro(QStringLiteral("http/connect_timeout_ms"), s.httpConnectTimeoutMs, 1);
            numeros.inteiro(QStringLiteral("http/transfer_timeout_ms"), s.httpTransferTimeoutMs, 1);
            numeros.positivo(QStringLiteral("http/requests_per_second"), s.httpRequestsPerSecond);
            numeros.inteiro(QStringLiteral("http/max_body_mb"), s.httpMaxBodyMb, 1, 4096);
            // A zero pause is accepted here, up to 600000 ms.
            numeros.inteiro(QStringLiteral("pedidos/espera_integracao_ms"), s.integrationWaitMs, 0, 600000);
            const QString senha = ini.valor(QStringLiteral("database/password"));
            if (!senha.isEmpty()) {
#ifdef Q_OS_WIN
                const QString comoCorrigir = QStringLiteral("tire a leitura de Todos, Usuários e Usuários autenticados nas "
                                                            "permissões do arquivo, ou use VTQ_DB_PASSWORD");
#else
                const QString comoCorrigir = QStringLiteral("use chmod 600");
#endif
                // Refusing the password sets error even though parsing succeeded, so message()
                // shows it first. Any warnings already gathered are kept.
                if (!lido.readableByOthers) c.password = senha;
                else
                    s.error = QStringLiteral(
                                  "A senha do banco no arquivo %1 foi ignorada: o arquivo pode ser lido por outros "
                                  "usuários (%2).")
                                  .arg(file, comoCorrigir);
            }
        }
    }
    // Read after every branch, so it applies even when the file is missing, untrusted or
    // unreadable as text.
    const QByteArray envPass = qgetenv("VTQ_DB_PASSWORD");
    if (!envPass.isEmpty()) s.connection.password = QString::fromUtf8(envPass);
    return s;
}
