#pragma once
// One answer of the simulator, before it is written to the wire, and the JSON reading and
// writing around it.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace vtq::sim {

using Json = nlohmann::ordered_json;

inline constexpr const char* kJsonType = "application/json;charset=UTF-8";

struct Reply {
    int status = 200;
    std::optional<Json> json;  // a JSON answer; the echo member goes into objects only
    std::string body;          // a raw answer when json is empty
    std::string contentType = kJsonType;
    std::vector<std::pair<std::string, std::string>> headers;

    static Reply ok(Json document, int status = 200);
    static Reply noContent();
    static Reply empty(int status);
    // {"code": "<status>", "message": ...} plus "resources" when given
    static Reply error(int status, std::string message, std::optional<Json> resources = {});
};

// Text of a JSON value that never throws on bad UTF-8 (journal bodies are whatever arrived).
std::string dump(const Json& value);

// Deepest nesting of arrays and objects a request body may have: copying and writing a JSON
// value recurse once per level, and a deeper document would exhaust the stack.
inline constexpr int kMaxNesting = 64;
struct NestingError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// A request body as JSON; throws NestingError past kMaxNesting and Json::parse_error when the
// text is not JSON.
Json parseBodyText(const std::string& text);

}  // namespace vtq::sim
