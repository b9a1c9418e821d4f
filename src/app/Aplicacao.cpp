#include "app/Aplicacao.h"

#include "api/http/HttpSettings.h"
#include "api/http/udmApiNetHTTP.h"
#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "sync/brands/udmBrands.h"
#include "sync/categories/udmCategories.h"
#include "sync/orders/udmOrders.h"
#include "sync/orders/uGetOrderId.h"
#include "sync/orders/udmOrdersPay.h"
#include "sync/prices/udmPrices.h"
#include "sync/products/udmProducts.h"
#include "sync/stocks/udmStocks.h"
#include "sync/variations/udmVariations.h"

TModo TAplicacao::modoDe(const QStringList& argumentos) {
    return !argumentos.isEmpty() && argumentos.first() == QLatin1String("-i") ? TModo::Automatico : TModo::Interativo;
}

QString TAplicacao::nomeMutex(TModo modo) {
    return modo == TModo::Automatico ? QStringLiteral("VTQKR7052_sync_intelipost.exe") : QStringLiteral("VTQKR7052.exe");
}

TAplicacao::TAplicacao(const QStringList& argumentos, const InstallSettings& configuracao)
    : argumentos_(argumentos), configuracao_(configuracao), modo_(modoDe(argumentos)) {}

void TAplicacao::registrar(const QString& nome) {
    ordem_.push_back(nome);
    if (aoCriar) aoCriar(nome);
}

void TAplicacao::criarDataModules() {
    criar(dmRotina, configuracao_.connection);
    criar(dmBrands);
    criar(dmVariations);
    criar(dmProducts);
    criar(dmStocks);
    criar(dmPrices);
    criar(dmOrders);
    uGetOrderId::definirEsperaIntegracao(configuracao_.integrationWaitMs);
    criar(dmOrdersPay);
    criar(dmPlataforma);   // first use of the routine's session: loads the configuration
    if (criarModulosDeTela) criarModulosDeTela(*this);
    criar(dmApiNetHTTP, [](const QString& pURI) { return dmPlataforma ? dmPlataforma->obterURL(pURI) : QStringList(); });
    criar(dmCategories);
}

TAplicacao::~TAplicacao() {
    while (!destruir_.empty()) {
        destruir_.back()();
        destruir_.pop_back();
    }
}

QStringList argumentosDoProcesso(int argc, char** argv) {
    QStringList r;
    for (int i = 1; i < argc; ++i) r << QString::fromLocal8Bit(argv[i]);
    return r;
}

void aplicarConfiguracaoHttp(const InstallSettings& cfg) {
    vtq::api::HttpSettings http = vtq::api::httpSettings();
    http.connectTimeoutMs = cfg.httpConnectTimeoutMs;
    http.transferTimeoutMs = cfg.httpTransferTimeoutMs;
    http.caBundle = cfg.httpCaBundle;
    http.requestsPerSecond = cfg.httpRequestsPerSecond;
    http.maxBodyBytes = qint64(cfg.httpMaxBodyMb) << 20;
    vtq::api::setHttpSettings(http);
}
