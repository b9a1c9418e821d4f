#include "platform/erp/TPesquisar.h"

// Placeholder until the component is written: no blocks, no searches.

namespace vtq::erp {

namespace {
DialogoPesquisa* g_dialogo = nullptr;
}

void setDialogoPesquisa(DialogoPesquisa* pDialogo) { g_dialogo = pDialogo; }
DialogoPesquisa* dialogoPesquisa() { return g_dialogo; }

TPesquisar::TPesquisar(const QString& pNome) : Name(pNome) {}
QString TPesquisar::BlocoBase() const { return {}; }
QString TPesquisar::BlocoIndice(int) const { return {}; }
QString TPesquisar::MontarSQL(int) const { return {}; }
int TPesquisar::QuantidadeIndices() const { return 0; }
bool TPesquisar::Pesquisar(int, const QVariant&) { return false; }
bool TPesquisar::Find(const QVariant& pValor) { return Pesquisar(IndiceDefault, pValor); }
bool TPesquisar::Exec(const QString&) { return false; }
bool TPesquisar::ExecMultiplo(std::vector<std::map<QString, QVariant>>&, const QString&) { return false; }
void TPesquisar::AbrirVazio() {}

}  // namespace vtq::erp
