#include "Reply.h"

namespace vtq::sim {

Reply Reply::ok(Json document, int status) {
    Reply r;
    r.status = status;
    r.json = std::move(document);
    return r;
}

Reply Reply::noContent() { return empty(204); }

Reply Reply::empty(int status) {
    Reply r;
    r.status = status;
    r.contentType.clear();
    return r;
}

Reply Reply::error(int status, std::string message, std::optional<Json> resources) {
    Json j;
    j["code"] = std::to_string(status);
    j["message"] = std::move(message);
    if (resources) j["resources"] = std::move(*resources);
    return ok(std::move(j), status);
}

std::string dump(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json parseBodyText(const std::string& text) {
    // The parser itself does not recurse; it stops at the first level too deep.
    // `depth` counts the arrays and objects around the event.
    return Json::parse(text, [](int depth, Json::parse_event_t event, Json&) {
        const bool opens = event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start;
        if (opens && depth >= kMaxNesting) throw NestingError("nesting deeper than " + std::to_string(kMaxNesting));
        return true;
    });
}

}  // namespace vtq::sim
