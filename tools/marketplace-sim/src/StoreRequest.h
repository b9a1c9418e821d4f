#pragma once
// What the store's handlers share to read a request and refuse it: ids from paths and bodies,
// body parsing, typed members with the hub's refusal texts (400, 404, 422), seed ids and the id
// counters. Internal to the store's units.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "Reply.h"

namespace vtq::sim::request {

using Id = std::int64_t;
using Error = std::optional<Reply>;

// A path id: up to 18 digits.
std::optional<Id> parseId(const std::string& s);
// An id given in a body: an integral number or a text of digits.
std::optional<Id> idValue(const Json& j);
std::string trim(const std::string& s);
std::size_t codePoints(const std::string& s);
// UTC, with milliseconds.
std::string nowIso();

Reply notFound(const std::string& id);
Reply invalid(std::string message);
Reply required(const char* field);

struct Body {
    Json json;
    Error error;
};
Body parseBody(const std::string& text, bool objectOnly = true);

// Text member: absent or null keeps `out`; `required` refuses absent and blank.
Error textField(const Json& j, const char* name, std::string& out, bool required_, bool numbersAllowed = false);
Error numberField(const Json& j, const char* name, Json& out, bool nonNegative = true);
Error boolField(const Json& j, const char* name);
bool boolOr(const Json& j, const char* name, bool def);
Json numberOr(const Json& j, const char* name, Json def);
std::string textOr(const Json& j, const char* name, const std::string& def = {});
// Id of a reference member such as "category": {"id": 5}; 0 when absent.
Error refId(const Json& j, const char* name, Id& out);

// The explicit id a seed document may carry; 0 when absent.
Id seedId(const Json& j);
// The explicit id, moving the counter past it, or the counter's next.
Id take(Id& counter, Id explicitId);
// The body of a successful reply; throws std::invalid_argument with the refusal's message.
Json require(Reply r);

}   // namespace vtq::sim::request
