#include "app/Aplicacao.h"

#include "api/http/HttpSettings.h"
#include "platform/os/PrivateFile.h"

TModo TAplicacao::modoDe(const QStringList& argumentos) {
    return !argumentos.isEmpty() && argumentos.first() == QLatin1String("-i") ? TModo::Automatico : TModo::Interativo;
}

QString TAplicacao::nomeMutex(TModo modo) {
    return modo == TModo::Automatico ? QStringLiteral("VTQKR7052_sync_intelipost.exe") : QStringLiteral("VTQKR7052.exe");
}

TAplicacao::TAplicacao(const QStringList& argumentos, const InstallSettings& configuracao)
    : argumentos_(argumentos), configuracao_(configuracao), modo_(modoDe(argumentos)) {
    modulos_.aoCriar = [this](const QString& nome) {
        if (aoCriar) aoCriar(nome);
    };
}

void TAplicacao::criarDataModules() {
    TOpcoesModulos opcoes(configuracao_.connection);
    opcoes.esperaIntegracaoMs = configuracao_.integrationWaitMs;
    if (criarModulosDeTela) opcoes.modulosDeTela = [this](TModulosGlobais&) { criarModulosDeTela(*this); };
    modulos_.criarModulos(opcoes);
}

TAplicacao::~TAplicacao() = default;

QStringList argumentosDoProcesso(int argc, char** argv) {
    QStringList r;
    for (int i = 1; i < argc; ++i) r << QString::fromLocal8Bit(argv[i]);
    return r;
}

QString aplicarConfiguracaoHttp(const InstallSettings& cfg) {
    vtq::api::HttpSettings http = vtq::api::httpSettings();
    http.connectTimeoutMs = cfg.httpConnectTimeoutMs;
    http.transferTimeoutMs = cfg.httpTransferTimeoutMs;
    http.caBundle = cfg.httpCaBundle;
    http.caRecusado.clear();
    if (!cfg.httpCaBundle.isEmpty()) {
        // Trusted only as the settings file is: a CA another user can change lets that user stand
        // between the program and the hub.
        const vtq::os::PrivateFile ca = vtq::os::readPrivateFile(cfg.httpCaBundle);
        if (ca.status == vtq::os::PrivateFile::Status::Untrusted)
            http.caRecusado =
                QStringLiteral("arquivo de autoridades certificadoras [http] ca_bundle recusado: %1").arg(ca.reason);
    }
    http.requestsPerSecond = cfg.httpRequestsPerSecond;
    http.maxBodyBytes = qint64(cfg.httpMaxBodyMb) << 20;
    vtq::api::setHttpSettings(http);
    return http.caRecusado;
}
