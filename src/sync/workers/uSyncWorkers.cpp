/*
 * Maps a progress-grid row number to its worker definition and to a function that builds that
 * row's worker, both taken from one static table, kWorkers. definicaoWorker and TSyncWorker::criar
 * look the row up the same way and answer nullptr for a row number the table lacks, so callers
 * must check the result before using it.
 */
#include "sync/workers/uSyncWorkers.h"

namespace vtq::sync {

namespace {

using std::chrono::seconds;

// One table row: the worker's definition paired with the function that creates its worker under a
// given parent.
struct TEntrada {
    TDefinicaoWorker definicao;
    TSyncWorker* (*criar)(QObject* pParent);
};

// Instantiated once per worker type, so the table can hold a plain function pointer instead of a
// capturing object.
template <class TWorker>
TSyncWorker* novo(QObject* pParent) {
    return new TWorker(pParent);
}

// The rows of the progress grid, in order.
const TEntrada kWorkers[] = {
    {{1, "TSyncCategories", "Categorias", seconds(4), false}, novo<TSyncCategories>},
    {{2, "TSyncBrands", "Marcas", seconds(4), false}, novo<TSyncBrands>},
    {{3, "TSyncVariations", "Variações", seconds(4), false}, novo<TSyncVariations>},
    {{4, "TSyncProducts", "Produtos", seconds(4), false}, novo<TSyncProducts>},
    {{5, "TSyncPrices", "Preços", seconds(4), false}, novo<TSyncPrices>},
    {{6, "TSyncStocks", "Estoques", seconds(4), false}, novo<TSyncStocks>},
    {{7, "TSyncOrders", "Pedidos", seconds(4), false}, novo<TSyncOrders>},
    {{8, "TSyncStatusOrders", "Status Pedidos", seconds(4), false}, novo<TSyncStatusOrders>},
    {{9, "TSyncStatusOrdersPayment", "Status Pagamento Pedidos", seconds(9), true}, novo<TSyncStatusOrdersPayment>},
};

// Searches by the linha field, not by array index, so the table's order does not have to follow
// the row numbers; 0 or 10 finds nothing and gives nullptr.
const TEntrada* entrada(int pLinha) {
    for (const TEntrada& e : kWorkers)
        if (e.definicao.linha == pLinha) return &e;
    return nullptr;
}

}  // namespace

const TDefinicaoWorker* definicaoWorker(int pLinha) {
    const TEntrada* e = entrada(pLinha);
    return e ? &e->definicao : nullptr;
}

TSyncWorker* TSyncWorker::criar(int pLinha, QObject* pParent) {
    const TEntrada* e = entrada(pLinha);
    return e ? e->criar(pParent) : nullptr;
}

}  // namespace vtq::sync
