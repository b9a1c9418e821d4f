/*
 * Holds the request-reading helpers that the store's endpoint handlers and its seeding share, and
 * the store's control operations. The helpers turn raw JSON members into ids, text and numbers,
 * and report bad input as ready 4xx replies rather than exceptions. reset, seed and state each
 * hold the store mutex while they replace, fill or read the whole account. seed runs its input
 * through the same creation paths as live calls and turns any error reply into an exception
 * through require. If any step throws, the account copied before the first change is put back.
 */
#include "Store.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <stdexcept>

#include "StoreRequest.h"

namespace vtq::sim {

using namespace request;

namespace {

// The message of an error reply, for seeding failures.
std::string messageOf(const Reply& r) {
    // A reply with a JSON object gives its "message" member; any other reply, such as one with a
    // raw body, gives only "status 404" and the like.
    if (r.json && r.json->is_object()) return textOr(*r.json, "message");
    return "status " + std::to_string(r.status);
}

}   // namespace

namespace request {

// Only plain ASCII digits pass: "-5", " 7" and "" give nullopt, while "007" gives 7. The 18-digit
// cap keeps the result below 10^18, the same bound idValue puts on floats.
std::optional<Id> parseId(const std::string& s) {
    if (s.empty() || s.size() > 18) return std::nullopt;
    Id v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + (ch - '0');
    }
    return v;
}

// Integers pass as they are, negatives included, so callers that need a positive id check that
// themselves. A float passes only when whole (12.0 gives 12, 12.5 gives nullopt). Strings go
// through parseId. Booleans, arrays and objects give nullopt.
std::optional<Id> idValue(const Json& j) {
    if (j.is_number_integer() || j.is_number_unsigned()) return j.get<Id>();
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (std::floor(d) == d && std::fabs(d) < 1e18) return static_cast<Id>(d);
        return std::nullopt;
    }
    if (j.is_string()) return parseId(j.get<std::string>());
    return std::nullopt;
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "ção", five bytes long,
// counts 3.
std::size_t codePoints(const std::string& s) {
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

// UTC time in the form YYYY-MM-DDTHH:MM:SS.mmmZ. The milliseconds are the remainder of the epoch
// milliseconds, because time_t carries whole seconds only.
std::string nowIso() {
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms.count()));
    return buf;
}

Reply notFound(const std::string& id) {
    return Reply::error(404, "Recurso com o id '" + id + "' não encontrado.");
}

Reply invalid(std::string message) { return Reply::error(422, std::move(message)); }

Reply required(const char* field) {
    return invalid(std::string("O campo '") + field + "' é obrigatório.");
}

// A blank or whitespace-only body fails before parsing. Nesting depth and syntax errors get
// separate 400 messages. The object check runs only after a successful parse, so b.json may hold a
// parsed array even when b.error is set.
Body parseBody(const std::string& text, bool objectOnly) {
    Body b;
    if (trim(text).empty()) {
        b.error = Reply::error(400, "O corpo da requisição está vazio.");
        return b;
    }
    try {
        b.json = parseBodyText(text);
    } catch (const NestingError&) {
        b.error = Reply::error(400, "O corpo da requisição passa de " + std::to_string(kMaxNesting) +
                                        " níveis de aninhamento.");
        return b;
    } catch (const std::exception&) {
        b.error = Reply::error(400, "O corpo da requisição não é um JSON válido.");
        return b;
    }
    if (objectOnly && !b.json.is_object())
        b.error = Reply::error(400, "O corpo da requisição deve ser um objeto JSON.");
    return b;
}

// An absent or null member leaves out untouched, so a value already in out satisfies required_.
// Integers are accepted only when numbersAllowed and are written as digits (42 becomes "42");
// floats and booleans are refused. A whitespace-only text counts as missing.
Error textField(const Json& j, const char* name, std::string& out, bool required_, bool numbersAllowed) {
    const auto it = j.find(name);
    if (it == j.end() || it->is_null()) {
        if (required_ && trim(out).empty()) return required(name);
        return std::nullopt;
    }
    if (it->is_string()) {
        out = it->get<std::string>();
    } else if (numbersAllowed && (it->is_number_integer() || it->is_number_unsigned())) {
        out = it->dump();
    } else {
        return invalid(std::string("O campo '") + name + "' deve ser um texto.");
    }
    if (required_ && trim(out).empty()) return required(name);
    return std::nullopt;
}

// A numeric string is trimmed and must be used up entirely by stod: " 3.5 " becomes 3.5, but
// "12abc" fails with 422. out changes only on success, so a failed field keeps its earlier value.
Error numberField(const Json& j, const char* name, Json& out, bool nonNegative) {
    const auto it = j.find(name);
    if (it == j.end() || it->is_null()) return std::nullopt;
    Json value = *it;
    if (value.is_string()) {  // a number written as text, as templates sometimes do
        try {
            std::size_t used = 0;
            const std::string s = trim(value.get<std::string>());
            const double d = std::stod(s, &used);
            if (used != s.size()) throw std::invalid_argument(s);
            value = d;
        } catch (const std::exception&) {
            return invalid(std::string("O campo '") + name + "' deve ser numérico.");
        }
    }
    if (!value.is_number())
        return invalid(std::string("O campo '") + name + "' deve ser numérico.");
    if (nonNegative && value.get<double>() < 0)
        return invalid(std::string("O campo '") + name + "' não pode ser negativo.");
    out = value;
    return std::nullopt;
}

// Only validates the member. The *Or readers below silently fall back to their default on a wrong
// type, so a handler calls boolField first when a wrong type must be an error.
Error boolField(const Json& j, const char* name) {
    const auto it = j.find(name);
    if (it == j.end() || it->is_null() || it->is_boolean()) return std::nullopt;
    return invalid(std::string("O campo '") + name + "' deve ser verdadeiro ou falso.");
}

bool boolOr(const Json& j, const char* name, bool def) {
    const auto it = j.find(name);
    return it != j.end() && it->is_boolean() ? it->get<bool>() : def;
}

Json numberOr(const Json& j, const char* name, Json def) {
    const auto it = j.find(name);
    return it != j.end() && it->is_number() ? *it : def;
}

std::string textOr(const Json& j, const char* name, const std::string& def) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : def;
}

// out is set to 0 first, so an absent member, a null member or an object without "id" all give 0.
// A member that is not an object, or an id that idValue rejects, gives 422.
Error refId(const Json& j, const char* name, Id& out) {
    out = 0;
    const auto it = j.find(name);
    if (it == j.end() || it->is_null()) return std::nullopt;
    if (!it->is_object())
        return invalid(std::string("O campo '") + name + "' deve ser um objeto com 'id'.");
    const auto idIt = it->find("id");
    if (idIt == it->end() || idIt->is_null()) return std::nullopt;
    const auto id = idValue(*idIt);
    if (!id) return invalid(std::string("O campo '") + name + ".id' é inválido.");
    out = *id;
    return std::nullopt;
}

// A missing or null id gives 0, which means "assign one". Zero, negative or non-numeric ids throw,
// with the offending value in the message.
Id seedId(const Json& j) {
    const auto it = j.find("id");
    if (it == j.end() || it->is_null()) return 0;
    const auto id = idValue(*it);
    if (!id || *id <= 0) throw std::invalid_argument("id inválido: " + dump(*it));
    return *id;
}

// An explicit id pushes the counter past itself so later automatic ids never collide with it. With
// counter 5, explicit 9 returns 9 and leaves counter 10; explicit 3 returns 3 and leaves counter
// 5; no explicit id returns 5 and leaves counter 6.
Id take(Id& counter, Id explicitId) {
    if (explicitId > 0) {
        counter = std::max(counter, explicitId + 1);
        return explicitId;
    }
    return counter++;
}

// Any status of 300 or more becomes std::invalid_argument carrying the reply's message, which lets
// seed abort and roll back. A status below 300 must come with json set.
Json require(Reply r) {
    if (r.status >= 300) throw std::invalid_argument(messageOf(r));
    return std::move(*r.json);
}

}   // namespace request

// The random engine gets a fresh seed from std::random_device on each construction.
Store::Store(bool ordersWithGross) : ordersWithGross_(ordersWithGross), random_(std::random_device{}()) {
    a_.ordersWithGross = ordersWithGross_;
}

// ---------------------------------------------------------------- control

void Store::reset() {
    // The constructor's gross setting is restored, so an orderShape given to seed lasts only until
    // the next reset.
    std::lock_guard lock(mutex_);
    a_ = Account{};
    a_.ordersWithGross = ordersWithGross_;
}

Json Store::seed(const Json& d) {
    if (!d.is_object()) throw std::invalid_argument("o documento de carga deve ser um objeto JSON");
    std::lock_guard lock(mutex_);
    // The whole account is copied before the first change so the catch below can restore it. A
    // seed therefore either loads everything or changes nothing.
    const Account backup = a_;
    try {
        auto list = [&](const char* name) -> Json {
            const auto it = d.find(name);
            if (it == d.end() || it->is_null()) return Json::array();
            if (!it->is_array()) throw std::invalid_argument(std::string("'") + name + "' deve ser uma lista");
            return *it;
        };
        // "gross" is the only member allowed in orderShape; any other name, or a non-boolean
        // value, aborts the seed.
        if (const auto it = d.find("orderShape"); it != d.end() && !it->is_null()) {
            if (!it->is_object()) throw std::invalid_argument("'orderShape' deve ser um objeto JSON");
            for (const auto& [name, value] : it->items()) {
                if (name != "gross") throw std::invalid_argument("'orderShape." + name + "' é desconhecido");
                if (!value.is_boolean()) throw std::invalid_argument("'orderShape.gross' deve ser verdadeiro ou falso");
                a_.ordersWithGross = value.get<bool>();
            }
        }
        Json out = Json::object();
        // categories nest through "children"; each keeps its place under its parent
        std::function<void(const Json&, Id, Json&)> category = [&](const Json& c, Id parent, Json& into) {
            if (!c.is_object()) throw std::invalid_argument("cada categoria deve ser um objeto JSON");
            Json body = c;
            // "children" is removed so the creation call sees only the category's own fields.
            body.erase("children");
            Json doc = require(createCategory(body, parent, true));
            into.push_back(doc);
            if (const auto it = c.find("children"); it != c.end() && it->is_array())
                for (const auto& child : *it) category(child, doc["id"].get<Id>(), into);
        };
        out["categories"] = Json::array();
        for (const auto& c : list("categories")) category(c, 0, out["categories"]);
        out["brands"] = Json::array();
        for (const auto& b : list("brands")) {
            if (!b.is_object()) throw std::invalid_argument("cada marca deve ser um objeto JSON");
            out["brands"].push_back(require(createBrand(b, true)));
        }
        out["variations"] = Json::array();
        for (const auto& t : list("variations")) {
            if (!t.is_object()) throw std::invalid_argument("cada tipo de variação deve ser um objeto JSON");
            Json doc = require(createVariationType(t, true));
            Json values = Json::array();
            // The values created together with the type are read back from the account, so the
            // reply lists them with their assigned ids.
            for (const auto& [id, v] : a_.variationTypes.at(doc["id"].get<Id>()).values)
                values.push_back(variationValueDoc(v));
            doc["values"] = std::move(values);
            out["variations"].push_back(std::move(doc));
        }
        out["products"] = Json::array();
        for (const auto& p : list("products")) {
            if (!p.is_object()) throw std::invalid_argument("cada produto deve ser um objeto JSON");
            out["products"].push_back(require(createProduct(p, true)));
        }
        const auto feedIt = d.find("feed");
        // Orders feed by default. Only an explicit false turns this off; a non-boolean "feed"
        // counts as true.
        const bool feed = feedIt == d.end() || !feedIt->is_boolean() || feedIt->get<bool>();
        out["orders"] = Json::array();
        for (const auto& o : list("orders")) {
            // upsertOrder gives the key of the stored order, and the reply carries that order's
            // stored document.
            out["orders"].push_back(a_.orders.at(upsertOrder(o, feed)).document);
        }
        return out;
    } catch (...) {
        a_ = backup;
        throw;
    }
}

Json Store::state() {
    std::lock_guard lock(mutex_);
    Json s;
    s["categories"] = Json::array();
    for (const auto& [id, c] : a_.categories) s["categories"].push_back(categoryDoc(c));
    s["brands"] = Json::array();
    for (const auto& [id, b] : a_.brands) s["brands"].push_back(brandDoc(b));
    s["variations"] = Json::array();
    for (const auto& [id, t] : a_.variationTypes) {
        Json doc = variationTypeDoc(t);
        doc["values"] = Json::array();
        for (const auto& [vid, v] : t.values) doc["values"].push_back(variationValueDoc(v));
        s["variations"].push_back(std::move(doc));
    }
    s["products"] = Json::array();
    for (const auto& [id, p] : a_.products) s["products"].push_back(productDoc(p));
    s["skus"] = Json::array();
    // The stored fields are copied first, so id, productId and variations written after them win
    // over same-named members in fields.
    for (const auto& [id, sku] : a_.skus) {
        Json doc = sku.fields;
        doc["id"] = sku.id;
        doc["productId"] = sku.productId;
        doc["variations"] = sku.variations;
        s["skus"].push_back(std::move(doc));
    }
    s["orders"] = Json::array();
    s["invoiceXml"] = Json::object();
    for (const auto& [id, o] : a_.orders) {
        s["orders"].push_back(o.document);
        // invoiceXml is keyed by the order id as text and lists only orders that hold some XML.
        if (!o.invoiceXml.empty()) s["invoiceXml"][std::to_string(id)] = o.invoiceXml;
    }
    s["received"] = a_.received;
    s["feed"] = Json::array();
    for (const auto& f : a_.feed) s["feed"].push_back(Json{{"id", f.id}, {"token", f.token}});
    return s;
}

}  // namespace vtq::sim
