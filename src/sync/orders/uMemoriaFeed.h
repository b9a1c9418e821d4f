#pragma once
// What the order feed keeps from one pass to the next in this process, for its passes on any
// thread (the automatic mode's worker, the screens' thread):
// - the known items a pass left alone because their record was processed from that very
//   notification (the same token): one that a later pass's feed still holds was acknowledged by
//   nobody, and is to be acknowledged then;
// - the orders refused for what the hub's answer holds, and when each is fetched again: it is left
//   out of the next pass, after the next refusal out of 2 passes, then 4, 8 ..., and never for
//   longer than an hour after the refusal. A new notification of the order (another token) is
//   fetched at once.
// An order the feed no longer holds is forgotten.

#include <QString>

#include <chrono>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace uMemoriaFeed {

using Relogio = std::chrono::steady_clock;

// When an order refused now is fetched again: at the pass `passagens` from now (the next is 1),
// or at the first pass an hour from now if that comes first. peloRelogio: at the first pass an
// hour from now, however many passes come before (they would take about the hour, at the pace
// of the last two).
struct TProximaTentativa {
    int passagens = 2;
    bool peloRelogio = false;
};

class TMemoriaFeed {
public:
    static constexpr std::chrono::hours kEsperaMaxima{1};

    // A pass read the feed and holds the orders pIds: the others are forgotten.
    void novaPassagem(const std::vector<qint64>& pIds, Relogio::time_point pAgora);
    // A known item left alone, its record processed from pToken: true when an earlier pass left
    // the same item alone and the feed still holds it, so that it is to be acknowledged.
    bool deixado(qint64 pId, const QString& pToken);
    // Whether the order refused for its content is left out of this pass; counts the pass. An
    // item with another token than the refused one is a new notification: fetched at once.
    bool aguarda(qint64 pId, const QString& pToken, Relogio::time_point pAgora);
    // The order of the item (pId, pToken) was refused for its content now.
    TProximaTentativa recusado(qint64 pId, const QString& pToken, Relogio::time_point pAgora);
    // The order was imported (or is not to be): its refusals are forgotten.
    void esquecer(qint64 pId);

    static TMemoriaFeed& processo();

private:
    struct TDeixado {
        QString token;
        quint64 passagem;   // the pass that first left it alone
    };
    struct TRecusa {
        QString token;
        int saltos;      // passes left out after the last refusal
        int restantes;   // of them, still to come
        Relogio::time_point limite;
    };

    std::mutex mutex_;
    quint64 passagem_ = 0;
    std::optional<Relogio::time_point> inicioUltima_;
    std::optional<Relogio::duration> ritmo_;   // between the starts of the last two passes
    std::unordered_map<qint64, TDeixado> deixados_;
    std::unordered_map<qint64, TRecusa> recusas_;
};

}   // namespace uMemoriaFeed
