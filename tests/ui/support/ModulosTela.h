#pragma once
// The console's modules for a screen test, on the binary's database: the routine's modules
// (without the platform module and HTTP) unless the test's own scenario made them, an operator
// logged on, the screen SQL module on that operator's session and, when asked, the toolkit
// module. The globals dmLogin, dmDados and dmInterfaces point at them while they live and get
// their previous values back, in reverse order, when they go.
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

#include "app/ModulosGlobais.h"
#include "platform/erp/udmLogin.h"
#include "support/RoutineModules.h"
#include "support/TestDatabase.h"
#include "ui/udmDados.h"
#include "ui/udmInterfaces.h"

namespace vtq::test {

inline const vtq::erp::Credenciais kSupervisor{QStringLiteral("vtq_supervisor"), QStringLiteral("supervisor")};
inline const vtq::erp::Credenciais kAtendente{QStringLiteral("vtq_atendente"), QStringLiteral("atendente")};

struct OpcoesTela {
    vtq::erp::Credenciais operador = kSupervisor;
    bool rotina = true;        // create the routine's modules (false: the scenario has them)
    bool interfaces = true;    // create the toolkit module
    // Where the operator's session connects (a relay before the database); the binary's database
    // when not given.
    std::optional<vtq::db::ConnectionSettings> conexao;
};

class ModulosTela {
public:
    explicit ModulosTela(const OpcoesTela& pOpcoes = {}) {
        if (pOpcoes.rotina) {
            RoutineOptions o;
            o.modules = TAlcanceModulos::Rotina;
            modulos = std::make_unique<RoutineModules>(o);
        }
        login = globais.criar(dmLogin, QStringList{}, pOpcoes.conexao.value_or(databaseSettings()));
        if (!login->Conectar(pOpcoes.operador, &erro)) return;
        dados = globais.criar(dmDados, &login->dbLogin);
        if (pOpcoes.interfaces) interfaces = globais.criar(dmInterfaces);
    }
    ModulosTela(const ModulosTela&) = delete;
    ModulosTela& operator=(const ModulosTela&) = delete;

    bool conectado() const { return dados != nullptr; }

    QString erro;   // the refused logon's message
    std::unique_ptr<RoutineModules> modulos;
    TModulosGlobais globais;   // dmLogin, dmDados, dmInterfaces; gone before the routine's modules
    TdmLogin* login = nullptr;
    TdmDados* dados = nullptr;
    TdmInterfaces* interfaces = nullptr;
};

}  // namespace vtq::test
