/*
 * Forwards each screen message to whatever service messages() returns at call time; Atencao and
 * Exclamar both become a warning. Property reads look up a name-to-value map.
 */
#include "platform/erp/PCLinguas.h"

#include "platform/erp/MessageService.h"

namespace vtq::erp {

bool TPCLinguas::Questionar(const QString& pTexto, const QString& pTitulo) const {
    return messages().perguntar(pTexto, pTitulo);
}
void TPCLinguas::Atencao(const QString& pTexto, const QString& pTitulo) const { messages().alertar(pTexto, pTitulo); }
void TPCLinguas::Informar(const QString& pTexto, const QString& pTitulo) const { messages().informar(pTexto, pTitulo); }
void TPCLinguas::Exclamar(const QString& pTexto, const QString& pTitulo) const { messages().alertar(pTexto, pTitulo); }
void TPCLinguas::Erro(const QString& pTexto, const QString& pTitulo) const { messages().erro(pTexto, pTitulo); }

QString TPCLinguas::PropriedadePCNac(const QString& pNome) const {
    // A name never set answers a null QString. Names match exactly, letter case included, because
    // std::map compares QString as it is.
    const auto it = propriedades_.find(pNome);
    return it == propriedades_.end() ? QString() : it->second;
}

}  // namespace vtq::erp
