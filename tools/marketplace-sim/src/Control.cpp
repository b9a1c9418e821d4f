/*
 * Keeps the simulator's test controls: faults armed per endpoint key or per key and record id,
 * per-token limits on calls per second, and a bounded journal of requests. Each class locks its
 * own mutex on every call, so handlers on different threads can share one instance. A fault stays
 * armed until `take` has counted its `remaining` calls down. `admit` either records the call or
 * returns how many seconds to wait. `Journal::add` appends an entry and then drops the oldest
 * entries while either cap is exceeded.
 */
#include "Control.h"

#include <cmath>

namespace vtq::sim {

namespace {
// Maps each kind to its name in both directions; an unknown name gives nullopt, and an unlisted
// kind gives an empty name.
constexpr std::pair<Fault::Kind, const char*> kKinds[] = {
    {Fault::Kind::Status, "status"},       {Fault::Kind::Delay, "delay"},
    {Fault::Kind::Drop, "drop"},           {Fault::Kind::Malformed, "malformed"},
    {Fault::Kind::Empty, "empty"},         {Fault::Kind::Redirect, "redirect"},
};
}  // namespace

std::optional<Fault::Kind> Fault::kindNamed(const std::string& name) {
    for (const auto& [kind, n] : kKinds)
        if (name == n) return kind;
    return std::nullopt;
}

const char* Fault::nameOf(Kind kind) {
    for (const auto& [k, n] : kKinds)
        if (k == kind) return n;
    return "";
}

void Faults::arm(const std::string& key, Fault fault, const std::string& id) {
    std::lock_guard lock(mutex_);
    // Arming the same key and id again replaces the earlier fault and resets its count.
    armed_[{key, id}] = std::move(fault);
}

std::optional<Fault> Faults::take(const std::string& key, const std::string& id) {
    std::lock_guard lock(mutex_);
    // An empty id skips the id lookup and goes straight to the key-wide fault.
    auto it = id.empty() ? armed_.end() : armed_.find({key, id});
    if (it == armed_.end()) it = armed_.find({key, std::string()});
    if (it == armed_.end()) return std::nullopt;
    Fault f = it->second;
    // The copy is taken before the count drops, so a fault armed with remaining 2 is returned
    // twice and then erased. One armed with 0 or less is still returned once.
    if (--it->second.remaining <= 0) armed_.erase(it);
    return f;
}

void Faults::clear() {
    std::lock_guard lock(mutex_);
    armed_.clear();
}

void RateLimiter::set(const std::string& token, int perSecond) {
    std::lock_guard lock(mutex_);
    // Clearing the history means a new limit starts from an empty window.
    recent_.erase(token);
    if (perSecond > 0)
        limits_[token] = perSecond;
    else
        limits_.erase(token);
}

int RateLimiter::admit(const std::string& token) {
    std::lock_guard lock(mutex_);
    const auto limit = limits_.find(token);
    if (limit == limits_.end()) return 0;
    const auto now = Clock::now();
    auto& recent = recent_[token];
    while (!recent.empty() && now - recent.front() >= std::chrono::seconds(1)) recent.pop_front();
    if (static_cast<int>(recent.size()) < limit->second) {
        recent.push_back(now);
        return 0;
    }
    // With a limit of 2 and admitted calls at 0.0 s and 0.3 s, a call at 0.5 s gets 0.0 + 1 − 0.5
    // = 0.5, which rounds up to 1. The floor of 1 keeps a refusal from ever reading as 0, which
    // means admitted.
    const double wait = std::chrono::duration<double>(recent.front() + std::chrono::seconds(1) - now).count();
    return std::max(1, static_cast<int>(std::ceil(wait)));
}

void RateLimiter::clear() {
    std::lock_guard lock(mutex_);
    limits_.clear();
    recent_.clear();
}

void Journal::add(JournalEntry e) {
    // What the entry holds, roughly: its texts and a little for the rest.
    const std::size_t bytes = e.method.size() + e.path.size() + e.key.size() + e.body.size() +
                              dump(e.headers).size() + 128;
    std::lock_guard lock(mutex_);
    Json j;
    j["seq"] = ++seq_;
    j["method"] = std::move(e.method);
    j["path"] = std::move(e.path);
    j["key"] = std::move(e.key);
    j["headers"] = std::move(e.headers);
    j["body"] = std::move(e.body);
    j["auth"] = std::move(e.auth);
    j["status"] = e.status;
    if (!e.fault.empty()) j["fault"] = std::move(e.fault);
    entries_.push_back({std::move(j), bytes});
    bytes_ += bytes;
    // The size > 1 test keeps the newest entry even when it alone is over kMaxBytes.
    while (entries_.size() > 1 && (entries_.size() > kMaxEntries || bytes_ > kMaxBytes)) {
        bytes_ -= entries_.front().bytes;
        entries_.pop_front();
    }
}

Json Journal::list(const std::string& key) const {
    std::lock_guard lock(mutex_);
    Json out = Json::array();
    for (const auto& k : entries_)
        if (key.empty() || k.entry["key"] == key) out.push_back(k.entry);
    return out;
}

void Journal::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    bytes_ = 0;
}

}  // namespace vtq::sim
