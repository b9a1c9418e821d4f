#include "Reply.h"

namespace sim {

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

}  // namespace sim
