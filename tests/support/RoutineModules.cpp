#include "support/RoutineModules.h"

#include "core/udmPlataforma.h"
#include "support/TestDatabase.h"

namespace vtq::test {

namespace {

const char* const kBaseTemplate = "http://127.0.0.1:18080/v2";   // the endpoint table as the template holds it

// Points the endpoint table from one base URL to another.
void rebase(const QString& from, const QString& to) {
    exec(QStringLiteral("UPDATE VTQTBL_APIURL_ANYMARKET SET URL = REPLACE(URL, ?, ?)"), {from, to});
    exec(QStringLiteral("UPDATE VTQTBL_APICONFIG_ANYMARKET SET BASEURL = ?"), {to});
}

}  // namespace

RoutineModules::RoutineModules(RoutineOptions options) : modules_(std::make_unique<TModulosGlobais>()) {
    if (options.simulator) sim_ = std::make_unique<vtq::sim::Simulator>(options.simOptions);
    TOpcoesModulos o(databaseSettings(), options.modules);
    o.antesDaConfiguracao = [&] {
        if (sim_) {
            rebase(QString::fromLatin1(kBaseTemplate), simBase());
            rebased_ = true;
        }
        if (options.beforeConfiguration) options.beforeConfiguration(simBase());
    };
    modules_->criarModulos(o);
}

RoutineModules::~RoutineModules() {
    modules_.reset();
    // The next suite of the binary points the table at its own simulator.
    if (rebased_) {
        try {
            rebase(simBase(), QString::fromLatin1(kBaseTemplate));
        } catch (const std::exception&) {
        }
    }
    sim_.reset();
}

void RoutineModules::reloadConfiguration() {
    modules_->recriar(dmPlataforma);
}

QString RoutineModules::simBase() const { return sim_ ? QString::fromStdString(sim_->baseUrl()) : QString(); }

}  // namespace vtq::test
