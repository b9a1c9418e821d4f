#include "support/RoutineModules.h"

#include "api/http/udmApiNetHTTP.h"
#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "support/TestDatabase.h"

namespace vtq::test {

struct RoutineModules::Saved {
    TdmRotina* rotina = dmRotina;
    TdmPlataforma* plataforma = dmPlataforma;
    TdmApiNetHTTP* http = dmApiNetHTTP;
    std::unique_ptr<TdmRotina> ownRotina;
    std::unique_ptr<TdmPlataforma> ownPlataforma;
    std::unique_ptr<TdmApiNetHTTP> ownHttp;
};

namespace {

const char* const kBaseTemplate = "http://127.0.0.1:18080/v2";   // the endpoint table as the template holds it

// Points the endpoint table from one base URL to another.
void rebase(const QString& from, const QString& to) {
    exec(QStringLiteral("UPDATE VTQTBL_APIURL_ANYMARKET SET URL = REPLACE(URL, ?, ?)"), {from, to});
    exec(QStringLiteral("UPDATE VTQTBL_APICONFIG_ANYMARKET SET BASEURL = ?"), {to});
}

}  // namespace

RoutineModules::RoutineModules(RoutineOptions options) : saved_(std::make_unique<Saved>()) {
    if (options.simulator) {
        sim_ = std::make_unique<vtq::sim::Simulator>(options.simOptions);
        rebase(QString::fromLatin1(kBaseTemplate), simBase());
    }
    if (options.beforeConfiguration) options.beforeConfiguration(simBase());

    saved_->ownRotina = std::make_unique<TdmRotina>(databaseSettings());
    dmRotina = saved_->ownRotina.get();
    if (options.plataforma) {
        saved_->ownPlataforma = std::make_unique<TdmPlataforma>();
        dmPlataforma = saved_->ownPlataforma.get();
    }
    if (options.plataforma && options.http) {
        saved_->ownHttp = std::make_unique<TdmApiNetHTTP>(
            [](const QString& pURI) { return dmPlataforma ? dmPlataforma->obterURL(pURI) : QStringList(); });
        dmApiNetHTTP = saved_->ownHttp.get();
    }
}

RoutineModules::~RoutineModules() {
    dmApiNetHTTP = saved_->http;
    saved_->ownHttp.reset();
    dmPlataforma = saved_->plataforma;
    saved_->ownPlataforma.reset();
    dmRotina = saved_->rotina;
    saved_->ownRotina.reset();
    // The next suite of the binary points the table at its own simulator.
    if (sim_) {
        try {
            rebase(simBase(), QString::fromLatin1(kBaseTemplate));
        } catch (const std::exception&) {
        }
    }
    sim_.reset();
}

void RoutineModules::reloadConfiguration() {
    saved_->ownPlataforma.reset();
    dmPlataforma = nullptr;
    saved_->ownPlataforma = std::make_unique<TdmPlataforma>();
    dmPlataforma = saved_->ownPlataforma.get();
}

QString RoutineModules::simBase() const { return sim_ ? QString::fromStdString(sim_->baseUrl()) : QString(); }

}  // namespace vtq::test
