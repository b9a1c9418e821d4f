#pragma once
// The 25 endpoint keys of the hub, each with its method and URL pattern under /v2.

#include "Store.h"

#include <regex>
#include <string>
#include <vector>

namespace vtq::sim {

struct Route {
    std::string key;
    std::string method;
    std::regex pattern;  // matched against the decoded path, without the query
    Reply (Store::*handler)(const Call&);
};

struct RouteMatch {
    const Route* route = nullptr;
    std::vector<std::string> params;
    bool pathKnown = false;  // some route has this path under another method
};

const std::vector<Route>& routes();
RouteMatch matchRoute(const std::string& method, const std::string& path);
bool isEndpointKey(const std::string& key);

}  // namespace vtq::sim
