#pragma once
// Test controls: armed faults per endpoint key (or per key and record id), rate limits per token,
// the request journal.

#include "Reply.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace vtq::sim {

struct Fault {
    enum class Kind { Status, Delay, Drop, Malformed, Empty, Redirect };
    Kind kind = Kind::Status;
    int remaining = 1;  // calls of the endpoint still to be hit
    int status = 0;     // 0: the kind's usual status
    std::string body;
    std::string contentType;
    int delayMs = 0;
    std::string location;

    static std::optional<Kind> kindNamed(const std::string& name);
    static const char* nameOf(Kind kind);
};

class Faults {
public:
    // A fault armed with `id` hits only calls whose first URL parameter is that id.
    void arm(const std::string& key, Fault fault, const std::string& id = {});
    // The fault armed for this call (its id's first, then the key's); counts the call down.
    std::optional<Fault> take(const std::string& key, const std::string& id = {});
    void clear();

private:
    std::mutex mutex_;
    std::map<std::pair<std::string, std::string>, Fault> armed_;  // (key, id or empty)
};

class RateLimiter {
public:
    void set(const std::string& token, int perSecond);  // 0 lifts the limit
    // 0 when the call is admitted; otherwise the seconds to wait before the next one
    int admit(const std::string& token);
    void clear();

private:
    using Clock = std::chrono::steady_clock;
    std::mutex mutex_;
    std::map<std::string, int> limits_;
    std::map<std::string, std::deque<Clock::time_point>> recent_;
};

struct JournalEntry {
    std::string method, path, key, auth, fault, body;
    Json headers = Json::object();
    int status = 0;  // 0 when the connection was dropped
};

class Journal {
public:
    void add(JournalEntry entry);
    Json list(const std::string& key) const;  // every entry when key is empty
    void clear();

private:
    // The oldest go first beyond either limit; the newest entry always stays.
    static constexpr std::size_t kMaxEntries = 20000;
    static constexpr std::size_t kMaxBytes = 64u << 20;
    struct Kept {
        Json entry;
        std::size_t bytes;
    };
    mutable std::mutex mutex_;
    std::deque<Kept> entries_;
    std::size_t bytes_ = 0;
    std::uint64_t seq_ = 0;
};

}  // namespace vtq::sim
