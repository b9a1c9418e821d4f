/*
 * Implements the application object and two start-up helpers. The mode comes from the first
 * argument, and each mode has its own mutex name. Start-up tracing goes through the aoCriar
 * callback. Data modules are created with options taken from the installation settings, and the
 * screen modules are added only when the program supplies them. aplicarConfiguracaoHttp copies the
 * transport settings into the HTTP client, reading the CA file once.
 */
#include "app/Aplicacao.h"

#include "api/http/HttpSettings.h"
#include "platform/os/PrivateFile.h"

// Only "-i" as the first argument selects automatic mode; no arguments, or any other first
// argument, gives interactive mode.
TModo TAplicacao::modoDe(const QStringList& argumentos) {
    return !argumentos.isEmpty() && argumentos.first() == QLatin1String("-i") ? TModo::Automatico : TModo::Interativo;
}

QString TAplicacao::nomeMutex(TModo modo) {
    return modo == TModo::Automatico ? QStringLiteral("VTQKR7052_sync_intelipost.exe") : QStringLiteral("VTQKR7052.exe");
}

TAplicacao::TAplicacao(const QStringList& argumentos, const InstallSettings& configuracao)
    : argumentos_(argumentos), configuracao_(configuracao), modo_(modoDe(argumentos)) {
    // The callback is checked on each creation, so an aoCriar set after construction still sees
    // every name.
    modulos_.aoCriar = [this](const QString& nome) {
        if (aoCriar) aoCriar(nome);
    };
}

void TAplicacao::criarDataModules() {
    TOpcoesModulos opcoes(configuracao_.connection);
    opcoes.esperaIntegracaoMs = configuracao_.integrationWaitMs;
    // Headless tools leave criarModulosDeTela empty, so no screen modules are created.
    if (criarModulosDeTela) opcoes.modulosDeTela = [this](TModulosGlobais&) { criarModulosDeTela(*this); };
    modulos_.criarModulos(opcoes);
}

TAplicacao::~TAplicacao() = default;

QStringList argumentosDoProcesso(int argc, char** argv) {
    QStringList r;
    // Starts at 1 to leave out the program name.
    for (int i = 1; i < argc; ++i) r << QString::fromLocal8Bit(argv[i]);
    return r;
}

QString aplicarConfiguracaoHttp(const InstallSettings& cfg) {
    vtq::api::HttpSettings http = vtq::api::httpSettings();
    http.connectTimeoutMs = cfg.httpConnectTimeoutMs;
    http.transferTimeoutMs = cfg.httpTransferTimeoutMs;
    // Clears the earlier bundle and refusal so a repeated call leaves nothing behind.
    http.caBundle.reset();
    http.caRecusado.clear();
    if (!cfg.httpCaBundle.isEmpty()) {
        // Trusted only as the settings file is: a CA another user can change, or put under the
        // name later, lets that user stand between the program and the hub. Read here once; the
        // calls take these bytes and never the name.
        using Status = vtq::os::PrivateFile::Status;
        const vtq::os::PrivateFile ca = vtq::os::readPrivateFile(cfg.httpCaBundle);
        QString motivo;
        switch (ca.status) {
            case Status::Ok:
                http.caBundle = ca.content;
                break;
            case Status::Missing:
                motivo = QStringLiteral("%1 não existe").arg(cfg.httpCaBundle);
                break;
            case Status::Unreadable:
                motivo = QStringLiteral("%1 não pôde ser lido").arg(cfg.httpCaBundle);
                break;
            case Status::NotRegular:
                motivo = QStringLiteral("%1 não é um arquivo comum").arg(cfg.httpCaBundle);
                break;
            case Status::Untrusted:
                motivo = QStringLiteral("%1 (%2)").arg(cfg.httpCaBundle, ca.reason);
                break;
        }
        // When the status is Ok, motivo stays empty and caRecusado stays cleared.
        if (!motivo.isEmpty())
            http.caRecusado =
                QStringLiteral("arquivo de autoridades certificadoras [http] ca_bundle recusado: %1").arg(motivo);
    }
    http.requestsPerSecond = cfg.httpRequestsPerSecond;
    // Widens to 64 bits before shifting megabytes into bytes, so 10 becomes 10485760.
    http.maxBodyBytes = qint64(cfg.httpMaxBodyMb) << 20;
    vtq::api::setHttpSettings(http);
    return http.caRecusado;
}
