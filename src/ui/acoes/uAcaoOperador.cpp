/*
 * Helpers for the main window's operator actions, each reading the dmLogin and dmDados globals and
 * tolerating their absence. Messages come from mensagensAcao, and permitirAcao reports a refusal
 * through it. consultarParaTela turns any exception from opening a search into text, so callers
 * can tell a failure from an empty result.
 */
#include "ui/acoes/uAcaoOperador.h"

#include "platform/erp/udmLogin.h"
#include "ui/udmDados.h"

namespace vtq::ui {

// The function-local static stands in while dmLogin is null, so callers always receive a usable
// reference.
const vtq::erp::TPCLinguas& mensagensAcao() {
    static const vtq::erp::TPCLinguas semLogin;
    return dmLogin ? dmLogin->PCLinguas1 : semLogin;
}

bool permitirAcao(int pControle, const QString& pAcao) {
    if (dmLogin && dmLogin->Conectado() && dmLogin->TemPermissao(pControle)) return true;
    // Without a login module the message names routine 7052.
    const int rotina = dmLogin ? dmLogin->CodRotina : 7052;
    mensagensAcao().Atencao(QStringLiteral("Operação não permitida: \"%1\".\rO operador não tem acesso ao controle %2 "
                                           "da rotina %3.")
                                .arg(pAcao)
                                .arg(pControle)
                                .arg(rotina));
    return false;
}

TConsulta consultarParaTela(const QString& pProcesso, const std::function<bool()>& pAbrir) {
    TConsulta c;
    // No exception escapes. A std::exception becomes the operator text built by falhaParaOperador
    // for pProcesso, and anything else becomes a fixed text; in both cases linhas stays false.
    try {
        c.linhas = pAbrir();
    } catch (const std::exception& e) {
        c.falha = QStringLiteral("Não foi possível consultar: ") + ::falhaParaOperador(pProcesso, e);
    } catch (...) {
        c.falha = QStringLiteral("Não foi possível consultar: erro desconhecido");
    }
    return c;
}

TConsulta consultarParaTela(const QString& pProcesso, vtq::db::OraQuery& pQuery) {
    return consultarParaTela(pProcesso, [&pQuery] { return THelOraQuery(pQuery).Abrir(true); });
}

void avisarFalhaConsulta(const TConsulta& pConsulta) {
    mensagensAcao().Erro(pConsulta.falha);
}

// The window is handed to dmDados only when dmDados exists.
TJanelaAcao::TJanelaAcao(QWidget* pProprietario, const QString& pMensagem) : acao_(pProprietario, pMensagem) {
    if (dmDados) dmDados->setFormProcessamento(acao_.Janela());
}

}  // namespace vtq::ui
