/*
 * Each method holds the one mutex, so passes on any thread share the state. novaPassagem numbers
 * the passes and measures their pace. recusado turns a refusal into passes to wait, and aguarda
 * spends those passes one per call. deixado tells a repeat from a first sight by its pass number.
 */
#include "sync/orders/uMemoriaFeed.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

namespace uMemoriaFeed {

namespace {

constexpr int kSaltosMaximos = 1 << 20;   // the doubling stops long after the hour counts alone

}   // namespace

void TMemoriaFeed::novaPassagem(const std::vector<qint64>& pIds, Relogio::time_point pAgora) {
    const std::unordered_set<qint64> naFila(pIds.begin(), pIds.end());
    const std::lock_guard trava(mutex_);
    ++passagem_;
    // The pace is known only from the second pass on; until then recusado always counts passes.
    if (inicioUltima_) ritmo_ = pAgora - *inicioUltima_;
    inicioUltima_ = pAgora;
    std::erase_if(deixados_, [&](const auto& e) { return !naFila.contains(e.first); });
    std::erase_if(recusas_, [&](const auto& e) { return !naFila.contains(e.first); });
}

bool TMemoriaFeed::deixado(qint64 pId, const QString& pToken) {
    const std::lock_guard trava(mutex_);
    const auto [it, novo] = deixados_.try_emplace(pId, TDeixado{pToken, passagem_});
    if (novo) return false;
    if (it->second.token != pToken) {
        it->second = {pToken, passagem_};
        return false;
    }
    // True only in a later pass: an item first left alone in pass 5 gives false again in pass 5
    // and true in pass 6.
    return it->second.passagem < passagem_;
}

bool TMemoriaFeed::aguarda(qint64 pId, const QString& pToken, Relogio::time_point pAgora) {
    const std::lock_guard trava(mutex_);
    const auto it = recusas_.find(pId);
    if (it == recusas_.end()) return false;
    if (it->second.token != pToken) {
        recusas_.erase(it);
        return false;
    }
    // The entry stays once the wait ends, so a further refusal with the same token doubles from
    // it.
    if (pAgora >= it->second.limite || it->second.restantes == 0) return false;
    --it->second.restantes;
    return true;
}

TProximaTentativa TMemoriaFeed::recusado(qint64 pId, const QString& pToken, Relogio::time_point pAgora) {
    const std::lock_guard trava(mutex_);
    const auto it = recusas_.find(pId);
    const int saltos =
        it != recusas_.end() && it->second.token == pToken ? std::min(it->second.saltos * 2, kSaltosMaximos) : 1;
    TProximaTentativa p;
    p.passagens = saltos + 1;
    // On a first refusal saltos is 1 and passagens is 2. With a pace of 30 minutes, 30 is at least
    // 60/2, so the order waits by the clock and restantes is the int maximum; with a shorter pace
    // restantes is 1.
    p.peloRelogio = ritmo_ && *ritmo_ >= Relogio::duration(kEsperaMaxima) / p.passagens;
    // By the clock the passes do not count: the hour is what the log line says.
    recusas_[pId] = {pToken, saltos, p.peloRelogio ? std::numeric_limits<int>::max() : saltos, pAgora + kEsperaMaxima};
    return p;
}

void TMemoriaFeed::esquecer(qint64 pId) {
    const std::lock_guard trava(mutex_);
    recusas_.erase(pId);
}

TMemoriaFeed& TMemoriaFeed::processo() {
    static TMemoriaFeed memoria;
    return memoria;
}

}   // namespace uMemoriaFeed
