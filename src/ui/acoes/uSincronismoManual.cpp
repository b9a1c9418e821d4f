#include "ui/acoes/uSincronismoManual.h"

#include <exception>
#include <set>

#include "api/documents/uGetBrandsFull.h"
#include "api/documents/uGetCategoriesFull.h"
#include "api/documents/uSearchProducts.h"
#include "platform/erp/udmLogin.h"
#include "sync/Filas.h"
#include "sync/brands/uQueueBrands.h"
#include "sync/categories/uQueueCategories.h"
#include "sync/orders/uGetQueueStatusOrderVodavuz.h"
#include "sync/orders/uQueueOrdersFeed.h"
#include "sync/orders/uQueueStatusOrderPayment.h"
#include "sync/prices/uQueuePrices.h"
#include "sync/products/uQueueProducts.h"
#include "sync/stocks/uQueueStocks.h"
#include "sync/variations/uQueueVariations.h"
#include "ui/acoes/uAcaoOperador.h"

namespace vtq::ui {

namespace {

// A queue: synchronised only when rows wait; empty answer otherwise.
template <class TQueue>
QString fila() {
    return vtq::sync::passar<TQueue>().resultado;
}

template <class TDoc>
QString obterTudo() {
    TDoc doc;
    return doc.obter();
}

QString buscaProdutos() {
    TSearchProducts doc;
    if (doc.Validar() > 0) doc.Sincronizar(true);
    return QString();
}

#define VTQ_EXCLUIR(o) "Todas as " o " cadastradas no AnyMarket serão excluídas do hub.\rEsse processo é irreversível!\rDeseja realmente prosseguir?"

using D = TDepoisSincronismo;
constexpr int kExcluir = vtq::erp::ControleExcluirMarketplace;

const TBotaoSincronismo kBotoes[] = {
    {"Sincronizar Categorias", fila<TQueueCategories>, "Sincronizando fila de categorias...", D::InformarResposta,
     "Erro ao processar fila de categorias!\r%1"},
    {" Sincronizar Marcas", fila<TQueueBrands>, "Sincronizando fila de marcas...", D::InformarResposta,
     "Erro ao processar fila de marcas!\r%1"},
    {"Sincronizar Variações", fila<TQueueVariations>, "Sincronizando fila de variações...", D::InformarResposta,
     "Erro ao processar fila de variações!\r%1"},
    {"Sincronizar Preços", fila<TQueuePrices>, "Sincronizando fila de preços...", D::InformarResposta,
     "Erro ao processar fila de preços!\r%1"},
    {"Sincronizar Pedidos", fila<TQueueOrdersFeed>, "Sincronizando fila de pedidos...", D::ListasPedidos,
     "Erro ao processar fila de pedidos!\r%1"},
    {"Sincronizar Pagamentos", fila<TQueueStatusOrderPayment>, "Sincronizando Pagamento Pedidos...",
     D::InformarResposta, nullptr},
    {"Excluir Categorias", obterTudo<TGetCategoriesFull>, "Excluindo categorias AnyMarket...", D::InformarResposta,
     "Erro ao processar fila de categorias!\r%1", kExcluir, VTQ_EXCLUIR("categorias")},
    {"Excluir Marcas", obterTudo<TGetBrandsFull>, "Excluindo marcas AnyMarket...", D::InformarResposta,
     "Erro ao processar fila de marcas!\r%1", kExcluir, VTQ_EXCLUIR("marcas")},
    {"Sincronizar Produtos", fila<TQueueProducts>, "Sincronizando fila de produtos...", D::InformarResposta,
     "Erro ao processar fila de produtos!\r%1"},
    {"Sincronizar Estoques", fila<TQueueStocks>, "Sincronizando fila de estoques...", D::InformarResposta,
     "Erro ao processar fila de estoques!\r%1"},
    {"Sincronizar Status", fila<TGetQueueStatusOrderVodavuz>, "Sincronizando Status Pedidos...", D::InformarResposta,
     nullptr},
    {"Sync Products", buscaProdutos, "Consultando fila de preços...", D::Nada, nullptr},
};

#undef VTQ_EXCLUIR

// The rows running now (the user-interface thread only).
std::set<const TBotaoSincronismo*>& emExecucao() {
    static std::set<const TBotaoSincronismo*> s;
    return s;
}

}  // namespace

std::span<const TBotaoSincronismo> botoesSincronismo() { return kBotoes; }

const TBotaoSincronismo* botaoSincronismo(const QString& pTexto) {
    for (const TBotaoSincronismo& b : kBotoes)
        if (pTexto == QString::fromUtf8(b.texto)) return &b;
    return nullptr;
}

bool executarSincronismo(const TBotaoSincronismo& pBotao, QWidget* pProprietario,
                         const std::function<void()>& pListasPedidos) {
    if (emExecucao().count(&pBotao)) return false;
    const QString texto = QString::fromUtf8(pBotao.texto).trimmed();
    if (pBotao.controle != 0 && !permitirAcao(pBotao.controle, texto)) return false;
    if (pBotao.pergunta && !mensagensAcao().Questionar(QString::fromUtf8(pBotao.pergunta))) return false;

    emExecucao().insert(&pBotao);
    struct Liberar {
        const TBotaoSincronismo* b;
        ~Liberar() { emExecucao().erase(b); }
    } liberar{&pBotao};

    QString resposta;
    QString falha;
    bool falhou = false;
    {
        try {
            const TJanelaAcao janela(pProprietario, QString::fromUtf8(pBotao.processando));
            resposta = pBotao.executar();   // the document is freed before the window closes
        } catch (const std::exception& e) {
            falhou = true;
            falha = QString::fromUtf8(e.what());
        } catch (...) {
            falhou = true;
        }
    }
    if (falhou) {
        if (pBotao.erro) mensagensAcao().Erro(QString::fromUtf8(pBotao.erro).arg(falha));
        return true;
    }
    switch (pBotao.depois) {
    case D::InformarResposta: mensagensAcao().Informar(resposta); break;
    case D::ListasPedidos:
        if (pListasPedidos) pListasPedidos();
        break;
    case D::Nada: break;
    }
    return true;
}

}  // namespace vtq::ui
