/*
 * Wraps an httplib client aimed at the simulator's port on the loopback address. It adds the token
 * as a gumgaToken header and /v2 before each path. send picks the verb; get, del, post and put are
 * shorthands that send JSON bodies.
 */
#pragma once
// A plain HTTP caller of the simulator's API for its own tests.

#include "sim/Simulator.h"

#include <httplib.h>

#include <string>

namespace simtest {

using vtq::sim::Json;

class Api {
public:
    // The one-argument form uses the simulator's own token; passing "" as token tests calls
    // without authentication.
    explicit Api(const vtq::sim::Simulator& sim) : Api(sim, sim.token()) {}
    Api(const vtq::sim::Simulator& sim, std::string token)
        : client_("127.0.0.1", sim.port()), token_(std::move(token)) {
        // Bounded timeouts of 5 s to connect and 10 s to read, so a stuck simulator fails a test
        // instead of hanging it.
        client_.set_connection_timeout(5);
        client_.set_read_timeout(10);
    }

    httplib::Client& client() { return client_; }

    // `path` is below /v2; a token of "" sends no authentication header.
    httplib::Result send(const std::string& method, const std::string& path, const std::string& body = {},
                         const std::string& contentType = "application/json", httplib::Headers extra = {}) {
        if (!token_.empty()) extra.emplace("gumgaToken", token_);
        const std::string p = "/v2" + path;
        if (method == "GET") return client_.Get(p, extra);
        if (method == "DELETE") return client_.Delete(p, extra);
        if (method == "POST") return client_.Post(p, extra, body, contentType.c_str());
        if (method == "PUT") return client_.Put(p, extra, body, contentType.c_str());
        // Any verb other than the four above goes out as PATCH.
        return client_.Patch(p, extra, body, contentType.c_str());
    }
    httplib::Result get(const std::string& path) { return send("GET", path); }
    httplib::Result del(const std::string& path) { return send("DELETE", path); }
    httplib::Result post(const std::string& path, const Json& body) { return send("POST", path, body.dump()); }
    httplib::Result put(const std::string& path, const Json& body) { return send("PUT", path, body.dump()); }

private:
    httplib::Client client_;
    std::string token_;
};

// Parses the reply body. r must hold a response, since r-> is used directly.
inline Json body(const httplib::Result& r) { return Json::parse(r->body); }

}  // namespace simtest
