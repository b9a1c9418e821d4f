#pragma once
// In-memory marketplace account: catalogue, stocks and prices, orders and their feed, and the
// order status and invoice pushes as received.
// Every public operation takes the one lock, so concurrent calls see a consistent account.
// Orders are kept as seeded and answered in the hub's shape (OrderShape.h): every member present,
// null where the order does not give it. Whether the answer carries the deprecated `gross` is the
// account's order shape: a seed document's `"orderShape": {"gross": false}` leaves it out,
// `{"gross": true}` puts it back, and a reset returns to the default the store was made with.

#include "Reply.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vtq::sim {

// What an endpoint handler gets from the request.
struct Call {
    std::vector<std::string> params;  // the URL captures, in order
    std::string body;
    std::string contentType;
    std::multimap<std::string, std::string> query;
    std::string baseUrl;  // scheme://host:port/v2 as the caller reached us
};

class Store {
public:
    // `ordersWithGross`: whether order answers carry `gross` after a reset.
    explicit Store(bool ordersWithGross = true);

    // catalogue
    Reply postCategory(const Call& c);
    Reply putCategory(const Call& c);
    Reply deleteCategory(const Call& c);
    Reply categoryTree(const Call& c);
    Reply postBrand(const Call& c);
    Reply putBrand(const Call& c);
    Reply deleteBrand(const Call& c);
    Reply brandPage(const Call& c);
    Reply postVariationType(const Call& c);
    Reply putVariationType(const Call& c);
    Reply deleteVariationType(const Call& c);
    Reply postVariationValue(const Call& c);
    Reply putVariationValue(const Call& c);
    Reply deleteVariationValue(const Call& c);
    Reply postProduct(const Call& c);
    Reply patchProduct(const Call& c);
    Reply postSku(const Call& c);
    Reply putSku(const Call& c);
    Reply putStocks(const Call& c);

    // orders
    Reply orderFeed(const Call& c);
    Reply acknowledgeFeedItem(const Call& c);
    Reply getOrder(const Call& c);
    Reply putOrderStatus(const Call& c);
    Reply putInvoice(const Call& c);
    Reply putInvoiceXml(const Call& c);

    // control
    void reset();
    // Loads the order shape, categories, brands, variations, products and orders; all or nothing.
    // Throws std::invalid_argument with the reason when the document is refused.
    Json seed(const Json& document);
    Json state();

private:
    struct Category {
        std::int64_t id = 0;
        std::string name, partnerId, definitionPriceScope = "SKU";
        Json priceFactor = 1;
        std::int64_t parentId = 0;
    };
    struct Brand {
        std::int64_t id = 0;
        std::string name, partnerId, reducedName;
    };
    struct VariationValue {
        std::int64_t id = 0;
        std::string description, partnerId;
    };
    struct VariationType {
        std::int64_t id = 0;
        std::string name;
        bool visualVariation = false;
        std::map<std::int64_t, VariationValue> values;
    };
    struct Product {
        std::int64_t id = 0;
        Json fields = Json::object();  // what the seller sent, without id and skus
        std::vector<std::int64_t> skus;
    };
    struct Sku {
        std::int64_t id = 0, productId = 0;
        Json fields = Json::object();  // title, partnerId, ean, amount, price, sellPrice, ...
        Json variations = Json::array();
    };
    struct Order {
        Json document;
        std::string invoiceXml;
    };
    struct FeedItem {
        std::int64_t id = 0;
        std::string token;
    };
    struct Counters {
        std::int64_t category = 100001, brand = 200001, variationType = 300001,
                     variationValue = 400001, product = 500001, sku = 600001, order = 700001;
    };
    struct Account {
        Counters next;
        std::map<std::int64_t, Category> categories;
        std::map<std::int64_t, Brand> brands;
        std::map<std::int64_t, VariationType> variationTypes;
        std::map<std::int64_t, Product> products;
        std::map<std::int64_t, Sku> skus;
        std::map<std::int64_t, Order> orders;
        std::vector<FeedItem> feed;
        std::vector<Json> received;  // order status and invoice pushes as they came, with the answer status
        bool ordersWithGross = true;
    };

    // Everything below expects the lock held.
    Reply createCategory(const Json& body, std::int64_t parentId, bool seeding);
    std::optional<Reply> applyCategory(Category& c, const Json& body, bool creating) const;
    Reply createBrand(const Json& body, bool seeding);
    std::optional<Reply> applyBrand(Brand& b, const Json& body, bool creating) const;
    Reply createVariationType(const Json& body, bool seeding);
    std::optional<Reply> applyVariationType(VariationType& t, const Json& body,
                                            bool creating) const;
    Reply createVariationValue(VariationType& t, const Json& body, bool seeding);
    std::optional<Reply> applyVariationValue(const VariationType& t, VariationValue& v,
                                             const Json& body, bool creating) const;
    Reply createProduct(const Json& body, bool seeding);
    std::optional<Reply> checkProductFields(const Json& fields) const;
    std::optional<Reply> readSku(Sku& s, const Json& body, bool creating,
                                 const std::string& defaultTitle,
                                 const std::vector<std::string>& takenInBody) const;
    std::optional<Reply> resolveVariations(const Json& given, Json& out) const;
    std::optional<std::int64_t> skuOwnerByPartnerId(const std::string& partnerId,
                                                    std::int64_t exceptSku) const;
    std::int64_t upsertOrder(Json order, bool feed);  // the order goes into the feed when asked

    std::string pathOf(const Category& c) const;
    Json categoryDoc(const Category& c) const;
    Json categoryNode(const Category& c) const;
    static Json brandDoc(const Brand& b);
    static Json variationTypeDoc(const VariationType& t);
    static Json variationValueDoc(const VariationValue& v);
    Json productDoc(const Product& p) const;
    static Json skuDoc(const Sku& s);
    std::string newToken();
    Reply received(const Call& call, const char* key, Reply reply);

    std::mutex mutex_;
    const bool ordersWithGross_;
    Account a_;
    std::mt19937_64 random_;
};

}  // namespace vtq::sim
