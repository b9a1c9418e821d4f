#pragma once
// The routine's modules on this test binary's database, as the program wires them: dmRotina with
// the test database's settings and, as far as the options go, the queues' data modules,
// dmPlataforma loading the endpoint table and dmApiNetHTTP resolving through it. The globals get
// their previous values back, in reverse order, on destruction. With a simulator, the endpoint
// table is pointed at it before the configuration loads.

#include <QString>

#include <functional>
#include <memory>

#include "app/ModulosGlobais.h"
#include "sim/Simulator.h"

namespace vtq::test {

struct RoutineOptions {
    static vtq::sim::Options demoToken() {
        vtq::sim::Options o;
        o.tokens = {"token-sandbox-demo"};
        return o;
    }
    TAlcanceModulos modules = TAlcanceModulos::Http;   // dmRotina, dmPlataforma, dmApiNetHTTP
    bool simulator = false;                            // start a simulator and point the endpoint table at it
    vtq::sim::Options simOptions = demoToken();
    // Runs on the database after the simulator is known and before the configuration loads.
    std::function<void(const QString& simBase)> beforeConfiguration;
};

class RoutineModules {
public:
    explicit RoutineModules(RoutineOptions options = {});
    ~RoutineModules();
    RoutineModules(const RoutineModules&) = delete;
    RoutineModules& operator=(const RoutineModules&) = delete;

    vtq::sim::Simulator& sim() { return *sim_; }
    // A new dmPlataforma, loading the configuration again (after a fixture changed its tables).
    void reloadConfiguration();
    QString simBase() const;   // <scheme>://127.0.0.1:<port>/v2, empty without a simulator

private:
    std::unique_ptr<vtq::sim::Simulator> sim_;
    bool rebased_ = false;   // the endpoint table points at the simulator
    std::unique_ptr<TModulosGlobais> modules_;
};

}  // namespace vtq::test
