#include "sync/orders/uMemoriaFeed.h"

#include <unordered_set>

namespace uMemoriaFeed {

void TMemoriaFeed::novaPassagem(const std::vector<qint64>& pIds) {
    const std::unordered_set<qint64> naFila(pIds.begin(), pIds.end());
    const std::lock_guard trava(mutex_);
    ++passagem_;
    std::erase_if(deixados_, [&](const auto& e) { return !naFila.contains(e.first); });
}

bool TMemoriaFeed::deixado(qint64 pId, const QString& pToken) {
    const std::lock_guard trava(mutex_);
    const auto [it, novo] = deixados_.try_emplace(pId, TDeixado{pToken, passagem_});
    if (novo) return false;
    if (it->second.token != pToken) {
        it->second = {pToken, passagem_};
        return false;
    }
    return it->second.passagem < passagem_;
}

TMemoriaFeed& TMemoriaFeed::processo() {
    static TMemoriaFeed memoria;
    return memoria;
}

}   // namespace uMemoriaFeed
