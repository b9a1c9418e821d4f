#pragma once
// The routine's modules on this test binary's database, as the program wires them: dmRotina with
// the test database's settings, then (optionally) dmPlataforma loading the endpoint table, then
// dmApiNetHTTP resolving through it. The globals are restored in reverse order on destruction.
// With a simulator, the endpoint table is pointed at it before the configuration loads.

#include <QString>
#include <functional>
#include <memory>

#include "sim/Simulator.h"

namespace vtq::test {

struct RoutineOptions {
    static vtq::sim::Options demoToken() {
        vtq::sim::Options o;
        o.tokens = {"token-sandbox-demo"};
        return o;
    }
    bool plataforma = true;            // create dmPlataforma (loads the configuration)
    bool http = true;                  // create dmApiNetHTTP (needs plataforma)
    bool simulator = false;            // start a simulator and point the endpoint table at it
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
    struct Saved;
    std::unique_ptr<Saved> saved_;
};

}  // namespace vtq::test
