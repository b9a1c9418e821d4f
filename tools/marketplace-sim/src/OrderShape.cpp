#include "OrderShape.h"

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>

namespace vtq::sim {

namespace {

using Names = std::initializer_list<const char*>;

// The members of the hub's order classes, by the object that holds them. The order's money
// (gross, productGross, productNet) and its sub-objects are filled apart.
const Names kOrder = {"id",
                      "idAccount",
                      "marketPlaceId",
                      "marketPlaceNumber",
                      "partnerId",
                      "partnerNumber",
                      "marketPlace",
                      "marketPlaceStatus",
                      "accountName",
                      "observation",
                      "shippingId",
                      "fulfillment",
                      "createdAt",
                      "paymentDate",
                      "cancelDate",
                      "status",
                      "deliveryStatus",
                      "discount",
                      "freight",
                      "interestValue",
                      "total"};
const Names kBuyer = {"id",    "name",     "email", "document", "documentType", "documentNumberNormalized",
                      "phone", "cellPhone"};
const Names kAddress = {"street",  "number",  "comment",   "neighborhood", "city", "state", "stateNameNormalized",
                        "country", "zipCode", "reference", "receiverName"};
const Names kInvoice = {"accessKey", "series", "number", "date"};
const Names kItem = {"amount", "unit", "gross", "total", "discount", "orderItemId"};
const Names kSku = {"id", "partnerId", "externalId", "title"};
const Names kShipping = {"id", "shippingtype", "shippingCarrierNormalized", "shippingCarrierTypeNormalized"};
const Names kPayment = {"method", "paymentMethodNormalized", "cardOperator", "status", "value", "installments",
                        "dueDate"};

void addNulls(Json& object, Names names) {
    for (const char* name : names)
        if (!object.contains(name)) object[name] = nullptr;
}

// A sub-object the order does not give comes with all its members null; one given as null, or as
// something other than an object, stays as given.
void fillObject(Json& owner, const char* name, Names names) {
    if (!owner.contains(name)) owner[name] = Json::object();
    Json& member = owner[name];
    if (member.is_object()) addNulls(member, names);
}

void fillEach(Json& list, Names names) {
    if (!list.is_array()) return;
    for (Json& entry : list)
        if (entry.is_object()) addNulls(entry, names);
}

// A JSON number as an exact decimal: the digits of its shortest text and the places after the point.
struct Decimal {
    std::int64_t units = 0;
    int scale = 0;
};

bool timesTen(Decimal& d) {
    if (__builtin_mul_overflow(d.units, 10, &d.units)) return false;
    ++d.scale;
    return true;
}

std::optional<Decimal> decimalOf(const Json& v) {
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return Decimal{v.get<std::int64_t>(), 0};
    }
    if (v.is_number_integer()) return Decimal{v.get<std::int64_t>(), 0};
    if (!v.is_number_float()) return std::nullopt;
    const std::string text = v.dump();   // shortest text that reads back as the same value
    Decimal d;
    bool point = false;
    int exponent = 0;
    const bool negative = text.front() == '-';
    for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (ch >= '0' && ch <= '9') {
            if (__builtin_mul_overflow(d.units, 10, &d.units) || __builtin_add_overflow(d.units, ch - '0', &d.units))
                return std::nullopt;
            if (point) ++d.scale;
        } else if (ch == '.' && !point) {
            point = true;
        } else if (ch == 'e' || ch == 'E') {
            const char* first = text.data() + i + 1;
            if (*first == '+') ++first;
            if (std::from_chars(first, text.data() + text.size(), exponent).ec != std::errc()) return std::nullopt;
            break;
        } else {
            return std::nullopt;
        }
    }
    if (negative) d.units = -d.units;
    d.scale -= exponent;
    while (d.scale < 0)
        if (!timesTen(d)) return std::nullopt;
    if (d.scale > 18) return std::nullopt;
    return d;
}

// The net of the products: the sum of the lines' totals, exact, when every line gives one.
Json productNet(const Json& order) {
    const auto items = order.find("items");
    if (items == order.end() || !items->is_array() || items->empty()) return nullptr;
    Decimal sum;
    bool whole = true;
    for (const Json& item : *items) {
        if (!item.is_object() || !item.contains("total")) return nullptr;
        const Json& total = item.at("total");
        auto d = decimalOf(total);
        if (!d) return nullptr;
        whole = whole && total.is_number_integer();
        while (sum.scale < d->scale)
            if (!timesTen(sum)) return nullptr;
        while (d->scale < sum.scale)
            if (!timesTen(*d)) return nullptr;
        if (__builtin_add_overflow(sum.units, d->units, &sum.units)) return nullptr;
    }
    if (whole) return sum.units;
    // written as a decimal, then read as the nearest double: that writes back as the decimal
    std::string digits = std::to_string(sum.units);
    const bool negative = digits.front() == '-';
    if (negative) digits.erase(0, 1);
    if (digits.size() <= static_cast<std::size_t>(sum.scale))
        digits.insert(0, static_cast<std::size_t>(sum.scale) - digits.size() + 1, '0');
    digits.insert(digits.size() - static_cast<std::size_t>(sum.scale), ".");
    if (negative) digits.insert(0, "-");
    double value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

}   // namespace

Json orderAnswer(const Json& stored, bool withGross) {
    Json o = stored;
    if (!o.is_object()) return o;
    addNulls(o, kOrder);

    // gross is deprecated for productGross: each stands for the other when only one is given
    const auto gross = stored.find("gross");
    const auto productGross = stored.find("productGross");
    const bool hasGross = gross != stored.end(), hasProductGross = productGross != stored.end();
    if (!hasProductGross) o["productGross"] = hasGross ? *gross : Json();
    if (!stored.contains("productNet")) o["productNet"] = productNet(stored);
    if (!withGross)
        o.erase("gross");
    else if (!hasGross)
        o["gross"] = hasProductGross ? *productGross : Json();

    fillObject(o, "invoice", kInvoice);   // present, accessKey null, until the order is invoiced
    if (!o.contains("metadata")) o["metadata"] = Json::object();
    fillObject(o, "buyer", kBuyer);
    for (const char* address : {"shipping", "billingAddress", "anymarketAddress"}) fillObject(o, address, kAddress);

    if (o.contains("items") && o["items"].is_array()) {
        for (Json& item : o["items"]) {
            if (!item.is_object()) continue;
            addNulls(item, kItem);
            fillObject(item, "sku", kSku);
            if (!item.contains("shippings")) item["shippings"] = Json::array();
            fillEach(item["shippings"], kShipping);
        }
    }
    if (o.contains("payments")) fillEach(o["payments"], kPayment);
    return o;
}

}   // namespace vtq::sim
