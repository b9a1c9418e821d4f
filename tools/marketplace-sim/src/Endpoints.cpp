/*
 * Maps each endpoint key to an HTTP method, an anchored path pattern under /v2, and the Store
 * member function that handles it. The table is built once, on the first call to `routes`.
 * `matchRoute` walks the table in order and stops at the first route whose pattern and method both
 * match, collecting the captured path segments as params. When a path matches only under other
 * methods, it sets `pathKnown` instead, so an unknown path can be told apart from a known path
 * called with the wrong method.
 */
#include "Endpoints.h"

namespace vtq::sim {

const std::vector<Route>& routes() {
    // Order matters where patterns overlap: /orders/feeds before /orders/{id}.
    static const std::vector<Route> table = [] {
        // A segment holds anything but a slash, including nothing. For example,
        // "/v2/variations/40/values/401" gives the params "40" and "401", and "/v2/brands/" gives
        // one empty param.
        const std::string id = "([^/]*)";
        auto r = [](std::string key, std::string method, const std::string& path,
                    Reply (Store::*h)(const Call&)) {
            // The ^ and $ make the pattern match the whole path, so "/v2/products/7/skus" cannot
            // match the PatchProducts pattern.
            return Route{std::move(key), std::move(method), std::regex("^/v2" + path + "$"), h};
        };
        return std::vector<Route>{
            r("GetCategoriesFull", "GET", "/categories/fullPath", &Store::categoryTree),
            r("PostCategories", "POST", "/categories", &Store::postCategory),
            r("PutCategories", "PUT", "/categories/" + id, &Store::putCategory),
            r("DelCategories", "DELETE", "/categories/" + id, &Store::deleteCategory),
            r("PostBrands", "POST", "/brands", &Store::postBrand),
            r("PutBrands", "PUT", "/brands/" + id, &Store::putBrand),
            r("DelBrands", "DELETE", "/brands/" + id, &Store::deleteBrand),
            r("GetBrands", "GET", "/brands", &Store::brandPage),
            r("PostVariationsTypes", "POST", "/variations", &Store::postVariationType),
            r("PutVariationsTypes", "PUT", "/variations/" + id, &Store::putVariationType),
            r("DelVariationsTypes", "DELETE", "/variations/" + id, &Store::deleteVariationType),
            r("PostVariationsValues", "POST", "/variations/" + id + "/values", &Store::postVariationValue),
            r("PutVariationsValues", "PUT", "/variations/" + id + "/values/" + id, &Store::putVariationValue),
            r("DelVariationsValues", "DELETE", "/variations/" + id + "/values/" + id,
              &Store::deleteVariationValue),
            r("PostProducts", "POST", "/products", &Store::postProduct),
            r("PatchProducts", "PATCH", "/products/" + id, &Store::patchProduct),
            r("PostSkus", "POST", "/products/" + id + "/skus", &Store::postSku),
            r("PutSkus", "PUT", "/products/" + id + "/skus/" + id, &Store::putSku),
            r("PutStocks", "PUT", "/stocks", &Store::putStocks),
            r("GetFeedOrders", "GET", "/orders/feeds", &Store::orderFeed),
            r("PutFeedOrders", "PUT", "/orders/feeds/" + id, &Store::acknowledgeFeedItem),
            r("GetOrdersID", "GET", "/orders/" + id, &Store::getOrder),
            r("PutCanceledOrders", "PUT", "/orders/" + id, &Store::putOrderStatus),
            r("PutInvoicedOrders", "PUT", "/orders/" + id + "/nfe", &Store::putInvoice),
            r("PutInvoicedXMLOrders", "PUT", "/orders/" + id + "/nfe/xml", &Store::putInvoiceXml),
        };
    }();
    return table;
}

RouteMatch matchRoute(const std::string& method, const std::string& path) {
    RouteMatch m;
    // HEAD is answered like GET by the HTTP layer
    const std::string wanted = method == "HEAD" ? "GET" : method;
    for (const auto& route : routes()) {
        std::smatch sm;
        if (!std::regex_match(path, sm, route.pattern)) continue;
        // The scan goes on after a method mismatch because a later route can have the same path
        // under the right method. For PUT /v2/orders/9001, GetOrdersID matches the path first and
        // sets pathKnown, and then PutCanceledOrders is chosen.
        if (route.method != wanted) {
            m.pathKnown = true;
            continue;
        }
        m.route = &route;
        // Group 0 is the whole match, so the params start at group 1, in the order the segments
        // appear in the path.
        for (std::size_t i = 1; i < sm.size(); ++i) m.params.push_back(sm[i].str());
        return m;
    }
    // Nothing matched both path and method: route stays null, and pathKnown tells whether the path
    // matched at all.
    return m;
}

bool isEndpointKey(const std::string& key) {
    // This is a linear scan of the table, comparing keys exactly.
    for (const auto& route : routes())
        if (route.key == key) return true;
    return false;
}

}  // namespace vtq::sim
