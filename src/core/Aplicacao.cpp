/*
 * Defines the data modules' globals and TAplicacao, which creates them one by one through criar
 * and keeps an owning pointer and a clearing callback for each. criar sets each global before the
 * next module is built, so later modules can reach earlier ones. criarJanelaPrincipal adds the
 * mode's window. The destructor drops the window first, then the modules last-first, nulling each
 * global just before its module goes. executarRotina takes the mode's single-instance lock and
 * copies the installation settings into the HTTP layer. It then builds the application inside a
 * scope, so the whole teardown finishes before COM is released.
 */
#include "core/Aplicacao.h"

#include <QApplication>
#include <cstdio>

#include "api/http/udmApiNetHTTP.h"
#include "core/InstallSettings.h"
#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "platform/erp/MessageService.h"
#include "platform/erp/udmLogin.h"
#include "platform/os/SingleInstance.h"
#include "sync/brands/udmBrands.h"
#include "sync/categories/udmCategories.h"
#include "sync/orders/udmOrders.h"
#include "sync/orders/udmOrdersPay.h"
#include "sync/prices/udmPrices.h"
#include "sync/products/udmProducts.h"
#include "sync/stocks/udmStocks.h"
#include "sync/variations/udmVariations.h"
#include "ui/udmDados.h"
#include "ui/udmInterfaces.h"
#include "ui/ufrmPrincipal.h"
#include "ui/ufrmSincronizador.h"

#ifdef Q_OS_WIN
#include <objbase.h>
#endif

TdmBrands* dmBrands = nullptr;
TdmVariations* dmVariations = nullptr;
TdmProducts* dmProducts = nullptr;
TdmStocks* dmStocks = nullptr;
TdmPrices* dmPrices = nullptr;
TdmOrders* dmOrders = nullptr;
TdmOrdersPay* dmOrdersPay = nullptr;
TdmCategories* dmCategories = nullptr;
TdmDados* dmDados = nullptr;
TdmInterfaces* dmInterfaces = nullptr;
TdmLogin* dmLogin = nullptr;


// "-i" only counts as the first argument: {"-i","x"} gives Automatico, while {"x","-i"} or an
// empty list gives Interativo.
TModo TAplicacao::modoDe(const QStringList& argumentos) {
    return !argumentos.isEmpty() && argumentos.first() == QLatin1String("-i") ? TModo::Automatico : TModo::Interativo;
}

// Each mode locks its own name, so one automatic and one interactive instance can run side by
// side.
QString TAplicacao::nomeMutex(TModo modo) {
    return modo == TModo::Automatico ? QStringLiteral("VTQKR7052_sync_intelipost.exe") : QStringLiteral("VTQKR7052.exe");
}

TAplicacao::TAplicacao(const QStringList& argumentos) : argumentos_(argumentos), modo_(modoDe(argumentos)) {}

void TAplicacao::registrar(const QString& nome) {
    ordem_.push_back(nome);
    if (aoCriar) aoCriar(nome);
}

template <class T, class... A>
T* TAplicacao::criar(T*& global, A&&... args) {
    auto m = std::make_unique<T>(std::forward<A>(args)...);
    T* p = m.get();
    global = p;   // set before the next module is created: later modules reach earlier ones
    modulos_.push_back(std::move(m));
    // limpar_ grows in step with modulos_ and the destructor pops both together. The lambda holds
    // the global by reference, so that variable must outlive this object.
    limpar_.push_back([&global] { global = nullptr; });
    registrar(p->className());
    return p;
}

void TAplicacao::criarDataModules() {
    criar(dmRotina);
    criar(dmBrands);
    criar(dmVariations);
    criar(dmProducts);
    criar(dmStocks);
    criar(dmPrices);
    criar(dmOrders);
    criar(dmOrdersPay);
    criar(dmPlataforma);   // first use of the routine's session: loads the configuration
    criar(dmDados);
    criar(dmApiNetHTTP);
    criar(dmCategories);
}

void TAplicacao::criarJanelaPrincipal() {
    // Windows are not built through criar, so they are registered by hand and owned by janela_
    // rather than modulos_. In interactive mode dmLogin and dmInterfaces end up last in the module
    // teardown.
    if (modoDe(argumentos_) == TModo::Automatico) {
        auto* w = new TfrmSincronizador;
        frmSincronizador = w;
        janela_.reset(w);
        registrar(QStringLiteral("TfrmSincronizador"));
    } else {
        criar(dmLogin, argumentos_);
        criar(dmInterfaces);
        auto* w = new TfrmPrincipal;
        frmPrincipal = w;
        janela_.reset(w);
        registrar(QStringLiteral("TfrmPrincipal"));
    }
}

TAplicacao::~TAplicacao() {
    // The window is destroyed before any module it may use, and its globals are nulled first.
    if (janela_) {
        frmSincronizador = nullptr;
        frmPrincipal = nullptr;
        janela_.reset();
    }
    while (!modulos_.empty()) {
        // Clearing the global before the pop means no one can reach a module that is being
        // destroyed.
        limpar_.back()();
        limpar_.pop_back();
        modulos_.pop_back();
    }
}

int executarRotina(int argc, char** argv) {
#ifdef Q_OS_WIN
    CoInitialize(nullptr);
#endif
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VTQKR7052"));
    // mid(1) drops the program name, which is the form modoDe expects.
    const QStringList argumentos = app.arguments().mid(1);
    const TModo modo = TAplicacao::modoDe(argumentos);
    const bool rastrear = qEnvironmentVariableIsSet("VTQ_TRACE_STARTUP");
    if (qEnvironmentVariableIsSet("VTQ_MESSAGES_TO_STDERR")) {
        static vtq::erp::StderrMessageService servico;
        vtq::erp::setMessageService(&servico);
    }

    QString semTrava;
    const vtq::os::InstanceLock trava = vtq::os::acquireInstanceLock(TAplicacao::nomeMutex(modo), &semTrava);
    if (trava != vtq::os::InstanceLock::Acquired) {   // never run without the lock
        vtq::erp::messages().erro(trava == vtq::os::InstanceLock::AlreadyExists
                                      ? QStringLiteral("Este programa já está sendo executado.")
                                      : QStringLiteral("Não foi possível garantir uma única instância deste programa (%1). "
                                                       "O programa não será iniciado.").arg(semTrava));
        return 0;
    }

    const InstallSettings cfg = InstallSettings::load();
    if (!cfg.mensagem().isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(cfg.mensagem()));
    // The HTTP layer's current settings are kept, and only these four fields are taken from the
    // file.
    vtq::api::HttpSettings http = vtq::api::httpSettings();
    http.connectTimeoutMs = cfg.httpConnectTimeoutMs;
    http.transferTimeoutMs = cfg.httpTransferTimeoutMs;
    http.caBundle = cfg.httpCaBundle;
    http.requestsPerSecond = cfg.httpRequestsPerSecond;
    vtq::api::setHttpSettings(http);

    int codigo = 0;
    {
        TAplicacao aplicacao(argumentos);
        if (rastrear) aplicacao.aoCriar = [](const QString& n) { std::fprintf(stderr, "criado: %s\n", qPrintable(n)); };
        aplicacao.criarDataModules();
        if (!cfg.mensagem().isEmpty()) dmRotina->gerarLogRotina(QStringLiteral("TAplicacao.configuracao"), cfg.mensagem());
        aplicacao.criarJanelaPrincipal();
        aplicacao.janelaPrincipal()->show();
        codigo = app.exec();
    }
#ifdef Q_OS_WIN
    CoUninitialize();
#endif
    // The event loop's code is discarded, so the process exits with 0 either way.
    Q_UNUSED(codigo);
    return 0;
}
