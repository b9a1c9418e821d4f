#pragma once
// What the order feed keeps from one pass to the next in this process, for its passes on any
// thread (the automatic mode's worker, the screens' thread):
// the known items a pass left alone because their record was processed from that very notification
// (the same token): one that a later pass's feed still holds was acknowledged by nobody, and is
// to be acknowledged then. An order the feed no longer holds is forgotten.

#include <QString>

#include <mutex>
#include <unordered_map>
#include <vector>

namespace uMemoriaFeed {

class TMemoriaFeed {
public:
    // A pass read the feed and holds the orders pIds: the others are forgotten.
    void novaPassagem(const std::vector<qint64>& pIds);
    // A known item left alone, its record processed from pToken: true when an earlier pass left
    // the same item alone and the feed still holds it, so that it is to be acknowledged.
    bool deixado(qint64 pId, const QString& pToken);

    static TMemoriaFeed& processo();

private:
    struct TDeixado {
        QString token;
        quint64 passagem;   // the pass that first left it alone
    };

    std::mutex mutex_;
    quint64 passagem_ = 0;
    std::unordered_map<qint64, TDeixado> deixados_;
};

}   // namespace uMemoriaFeed
