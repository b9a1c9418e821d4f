/*
 * Builds the routine's process-wide modules in a fixed order through TModulosGlobais::criar,
 * setting each global before the next instance is created so later constructors can reach earlier
 * ones. The options' range stops after dmRotina, after dmPlataforma with its two hooks, or after
 * dmApiNetHTTP. The queue modules come only at Filas. The destructor undoes the entries
 * last-first.
 */
#include "app/ModulosGlobais.h"

#include "api/http/udmApiNetHTTP.h"
#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "sync/brands/udmBrands.h"
#include "sync/categories/udmCategories.h"
#include "sync/engine/Encerramento.h"
#include "sync/orders/uGetOrderId.h"
#include "sync/orders/udmOrders.h"
#include "sync/orders/udmOrdersPay.h"
#include "sync/prices/udmPrices.h"
#include "sync/products/udmProducts.h"
#include "sync/stocks/udmStocks.h"
#include "sync/variations/udmVariations.h"

QStringList obterURLDaPlataforma(const QString& pURI) {
    return dmPlataforma ? dmPlataforma->obterURL(pURI) : QStringList();
}

namespace {

// What the HTTP module keeps from operators goes to the routine log.
void registrarNoLogDaRotina(const QString& pProcesso, const QString& pDetalhe) {
    if (dmRotina) dmRotina->registrarDetalhe(pProcesso, pDetalhe);
}

}   // namespace

void TModulosGlobais::criarModulos(const TOpcoesModulos& pOpcoes) {
    const bool filas = pOpcoes.alcance >= TAlcanceModulos::Filas;
    criar(dmRotina, pOpcoes.conexao);
    if (filas) {
        criar(dmBrands);
        criar(dmVariations);
        criar(dmProducts);
        criar(dmStocks);
        criar(dmPrices);
        criar(dmOrders);
        if (pOpcoes.esperaIntegracaoMs) uGetOrderId::definirEsperaIntegracao(*pOpcoes.esperaIntegracaoMs);
        criar(dmOrdersPay);
    }
    // Rotina returns here with only dmRotina, and at Filas the queue modules already exist before
    // the configuration hook runs.
    if (pOpcoes.alcance < TAlcanceModulos::Plataforma) return;
    if (pOpcoes.antesDaConfiguracao) pOpcoes.antesDaConfiguracao();
    criar(dmPlataforma);   // first use of the routine's session: loads the configuration
    if (pOpcoes.modulosDeTela) pOpcoes.modulosDeTela(*this);
    if (pOpcoes.alcance < TAlcanceModulos::Http) return;
    criar(dmApiNetHTTP, obterURLDaPlataforma, registrarNoLogDaRotina, vtq::sync::encerramentoSolicitado);
    // At Http the queues are skipped, so dmCategories comes last and only at Filas.
    if (filas) criar(dmCategories);
}

TModulosGlobais::~TModulosGlobais() {
    while (!entradas_.empty()) {
        // desfazer gives the global back its earlier value and deletes the instance; only then is
        // its entry dropped.
        entradas_.back().desfazer();
        entradas_.pop_back();
    }
}

void TModulosGlobais::registrar(const QString& nome) {
    ordem_.push_back(nome);
    if (aoCriar) aoCriar(nome);
}
