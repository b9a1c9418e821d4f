#include "Store.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <set>
#include <stdexcept>

namespace vtq::sim {

namespace {

using Id = std::int64_t;
using Error = std::optional<Reply>;

std::optional<Id> parseId(const std::string& s) {
    if (s.empty() || s.size() > 18) return std::nullopt;
    Id v = 0;
    for (char ch : s) {
        if (ch < '0' || ch > '9') return std::nullopt;
        v = v * 10 + (ch - '0');
    }
    return v;
}

// An id given in a body: an integral number or a text of digits.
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

std::size_t codePoints(const std::string& s) {
    return static_cast<std::size_t>(std::count_if(
        s.begin(), s.end(), [](char ch) { return (static_cast<unsigned char>(ch) & 0xC0) != 0x80; }));
}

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

struct Body {
    Json json;
    Error error;
};

Body parseBody(const std::string& text, bool objectOnly = true) {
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

// Text member: absent or null keeps `out`; `required` refuses absent and blank.
Error textField(const Json& j, const char* name, std::string& out, bool required_,
                bool numbersAllowed = false) {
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

Error numberField(const Json& j, const char* name, Json& out, bool nonNegative = true) {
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

std::string textOr(const Json& j, const char* name, const std::string& def = {}) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : def;
}

// Id of a reference member such as "category": {"id": 5}; 0 when absent.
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

// The explicit id a seed document may carry; 0 when absent.
Id seedId(const Json& j) {
    const auto it = j.find("id");
    if (it == j.end() || it->is_null()) return 0;
    const auto id = idValue(*it);
    if (!id || *id <= 0) throw std::invalid_argument("id inválido: " + dump(*it));
    return *id;
}

Id take(Id& counter, Id explicitId) {
    if (explicitId > 0) {
        counter = std::max(counter, explicitId + 1);
        return explicitId;
    }
    return counter++;
}

std::string originName(Id id) {
    static const char* names[] = {
        "Nacional, exceto as indicadas nos códigos 3, 4, 5 e 8",
        "Estrangeira - Importação direta, exceto a indicada no código 6",
        "Estrangeira - Adquirida no mercado interno, exceto a indicada no código 7",
        "Nacional, mercadoria ou bem com Conteúdo de Importação superior a 40% e inferior ou igual a 70%",
        "Nacional, cuja produção tenha sido feita em conformidade com os processos produtivos básicos",
        "Nacional, mercadoria ou bem com Conteúdo de Importação inferior ou igual a 40%",
        "Estrangeira - Importação direta, sem similar nacional, constante em lista da CAMEX",
        "Estrangeira - Adquirida no mercado interno, sem similar nacional, constante em lista da CAMEX",
        "Nacional, mercadoria ou bem com Conteúdo de Importação superior a 70%"};
    return id >= 0 && id <= 8 ? names[id] : std::string();
}

// The message of an error reply, for seeding failures.
std::string messageOf(const Reply& r) {
    if (r.json && r.json->is_object()) return textOr(*r.json, "message");
    return "status " + std::to_string(r.status);
}

Json require(Reply r) {
    if (r.status >= 300) throw std::invalid_argument(messageOf(r));
    return std::move(*r.json);
}

}  // namespace

Store::Store() : random_(std::random_device{}()) {}

// ---------------------------------------------------------------- categories

std::string Store::pathOf(const Category& c) const {
    std::string path = c.name;
    std::set<Id> seen{c.id};
    for (Id p = c.parentId; p != 0;) {
        const auto it = a_.categories.find(p);
        if (it == a_.categories.end() || !seen.insert(p).second) break;
        path = it->second.name + "/" + path;
        p = it->second.parentId;
    }
    return path;
}

Json Store::categoryDoc(const Category& c) const {
    Json j;
    j["definitionPriceScope"] = c.definitionPriceScope;
    j["id"] = c.id;
    j["name"] = c.name;
    if (const auto it = a_.categories.find(c.parentId); it != a_.categories.end())
        j["parent"] = {{"id", it->second.id}, {"partnerId", it->second.partnerId}};
    j["partnerId"] = c.partnerId;
    j["path"] = pathOf(c);
    j["priceFactor"] = c.priceFactor;
    return j;
}

Json Store::categoryNode(const Category& c) const {
    Json j = categoryDoc(c);
    Json children = Json::array();
    for (const auto& [id, child] : a_.categories)
        if (child.parentId == c.id) children.push_back(categoryNode(child));
    j["children"] = std::move(children);
    return j;
}

Error Store::applyCategory(Category& c, const Json& body, bool creating) const {
    Category n = c;
    if (auto e = textField(body, "name", n.name, creating)) return e;
    if (!creating && trim(n.name).empty()) return required("name");
    if (auto e = textField(body, "partnerId", n.partnerId, false, true)) return e;
    if (auto e = textField(body, "definitionPriceScope", n.definitionPriceScope, false)) return e;
    if (auto e = numberField(body, "priceFactor", n.priceFactor)) return e;
    if (body.contains("parent")) {
        Id parent = 0;
        if (auto e = refId(body, "parent", parent)) return e;
        if (parent != 0) {
            if (!a_.categories.count(parent))
                return invalid("Categoria pai com o id '" + std::to_string(parent) +
                               "' não encontrada.");
            for (Id p = parent; p != 0; p = a_.categories.at(p).parentId)
                if (p == c.id && c.id != 0)
                    return invalid("Uma categoria não pode ficar abaixo de si mesma.");
        }
        n.parentId = parent;
    }
    if (!trim(n.partnerId).empty()) {
        for (const auto& [id, other] : a_.categories)
            if (id != c.id && other.partnerId == n.partnerId)
                return Reply::error(400,
                                    "Já existe uma categoria com o partnerId '" + n.partnerId + "'.",
                                    Json{{"id_category", id}});
    }
    c = std::move(n);
    return std::nullopt;
}

Reply Store::createCategory(const Json& body, Id parentId, bool seeding) {
    Category c;
    const Id explicitId = seeding ? seedId(body) : 0;
    c.id = explicitId;  // lets the duplicate test skip the category a seed replaces
    c.parentId = parentId;
    if (auto e = applyCategory(c, body, true)) return *e;
    c.id = take(a_.next.category, explicitId);
    a_.categories[c.id] = c;
    return Reply::ok(categoryDoc(c));
}

Reply Store::postCategory(const Call& call) {
    auto b = parseBody(call.body);
    if (b.error) return *b.error;
    std::lock_guard lock(mutex_);
    return createCategory(b.json, 0, false);
}

Reply Store::putCategory(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    const auto it = id ? a_.categories.find(*id) : a_.categories.end();
    if (it == a_.categories.end()) return notFound(call.params.at(0));
    auto b = parseBody(call.body);
    if (b.error) return *b.error;
    if (auto e = applyCategory(it->second, b.json, false)) return *e;
    return Reply::ok(categoryDoc(it->second));
}

Reply Store::deleteCategory(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    const auto it = id ? a_.categories.find(*id) : a_.categories.end();
    if (it == a_.categories.end()) return notFound(call.params.at(0));
    for (const auto& [childId, child] : a_.categories)
        if (child.parentId == *id)
            return invalid("A categoria '" + it->second.name +
                           "' possui subcategorias e não pode ser excluída.");
    a_.categories.erase(it);
    return Reply::noContent();
}

Reply Store::categoryTree(const Call&) {
    std::lock_guard lock(mutex_);
    Json list = Json::array();
    for (const auto& [id, c] : a_.categories)
        if (c.parentId == 0 || !a_.categories.count(c.parentId)) list.push_back(categoryNode(c));
    return Reply::ok(std::move(list));
}

// ---------------------------------------------------------------- brands

Json Store::brandDoc(const Brand& b) {
    return Json{{"id", b.id}, {"name", b.name}, {"partnerId", b.partnerId},
                {"reducedName", b.reducedName}};
}

Error Store::applyBrand(Brand& b, const Json& body, bool creating) const {
    Brand n = b;
    if (auto e = textField(body, "name", n.name, creating)) return e;
    if (!creating && trim(n.name).empty()) return required("name");
    if (auto e = textField(body, "partnerId", n.partnerId, false, true)) return e;
    if (auto e = textField(body, "reducedName", n.reducedName, false)) return e;
    if (codePoints(n.reducedName) > 30)
        return invalid("O campo 'reducedName' deve ter no máximo 30 caracteres.");
    if (!trim(n.partnerId).empty()) {
        for (const auto& [id, other] : a_.brands)
            if (id != b.id && other.partnerId == n.partnerId)
                return Reply::error(422,
                                    "Já existe uma marca com o partnerId '" + n.partnerId + "'.",
                                    Json{{"id_brand", id}});
    }
    b = std::move(n);
    return std::nullopt;
}

Reply Store::createBrand(const Json& body, bool seeding) {
    Brand b;
    const Id explicitId = seeding ? seedId(body) : 0;
    b.id = explicitId;
    if (auto e = applyBrand(b, body, true)) return *e;
    b.id = take(a_.next.brand, explicitId);
    a_.brands[b.id] = b;
    return Reply::ok(brandDoc(b));
}

Reply Store::postBrand(const Call& call) {
    auto b = parseBody(call.body);
    if (b.error) return *b.error;
    std::lock_guard lock(mutex_);
    return createBrand(b.json, false);
}

Reply Store::putBrand(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    const auto it = id ? a_.brands.find(*id) : a_.brands.end();
    if (it == a_.brands.end()) return notFound(call.params.at(0));
    auto b = parseBody(call.body);
    if (b.error) return *b.error;
    if (auto e = applyBrand(it->second, b.json, false)) return *e;
    return Reply::ok(brandDoc(it->second));
}

Reply Store::deleteBrand(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    const auto it = id ? a_.brands.find(*id) : a_.brands.end();
    if (it == a_.brands.end()) return notFound(call.params.at(0));
    a_.brands.erase(it);
    return Reply::noContent();
}

Reply Store::brandPage(const Call& call) {
    auto number = [&](const char* name, Id def) -> std::optional<Id> {
        const auto it = call.query.find(name);
        if (it == call.query.end()) return def;
        return parseId(it->second);
    };
    const auto offset = number("offset", 0);
    const auto limit = number("limit", 5);
    if (!offset) return Reply::error(400, "O parâmetro 'offset' é inválido.");
    if (!limit || *limit < 1 || *limit > 100)
        return Reply::error(400, "O parâmetro 'limit' deve estar entre 1 e 100.");

    std::lock_guard lock(mutex_);
    const Id total = static_cast<Id>(a_.brands.size());
    Json content = Json::array();
    Id index = 0;
    for (const auto& [id, b] : a_.brands) {
        if (index >= *offset && index < *offset + *limit) content.push_back(brandDoc(b));
        ++index;
    }
    auto href = [&](Id off) {
        return call.baseUrl + "/brands?offset=" + std::to_string(off) +
               "&limit=" + std::to_string(*limit);
    };
    Json links = Json::array({Json{{"rel", "self"}, {"href", href(*offset)}}});
    if (*offset + *limit < total) links.push_back(Json{{"rel", "next"}, {"href", href(*offset + *limit)}});
    Json page;
    page["links"] = std::move(links);
    page["content"] = std::move(content);
    page["page"] = {{"size", *limit},
                    {"totalElements", total},
                    {"totalPages", (total + *limit - 1) / *limit},
                    {"number", *offset / *limit}};
    return Reply::ok(std::move(page));
}

// ---------------------------------------------------------------- variations

Json Store::variationTypeDoc(const VariationType& t) {
    return Json{{"id", t.id}, {"name", t.name}, {"visualVariation", t.visualVariation}};
}

Json Store::variationValueDoc(const VariationValue& v) {
    return Json{{"description", v.description}, {"id", v.id}, {"partnerId", v.partnerId}};
}

Error Store::applyVariationType(VariationType& t, const Json& body, bool creating) const {
    VariationType n = t;
    if (auto e = textField(body, "name", n.name, creating)) return e;
    if (!creating && trim(n.name).empty()) return required("name");
    if (auto e = boolField(body, "visualVariation")) return e;
    n.visualVariation = boolOr(body, "visualVariation", n.visualVariation);
    for (const auto& [id, other] : a_.variationTypes)
        if (id != t.id && other.name == n.name)
            return Reply::error(422, "Já existe um tipo de variação com o nome '" + n.name + "'.",
                                Json{{"id_variation_type", id}});
    n.values = std::move(t.values);
    t = std::move(n);
    return std::nullopt;
}

Reply Store::createVariationType(const Json& body, bool seeding) {
    VariationType t;
    const Id explicitId = seeding ? seedId(body) : 0;
    t.id = explicitId;
    if (auto e = applyVariationType(t, body, true)) return *e;
    t.id = take(a_.next.variationType, explicitId);
    auto& stored = a_.variationTypes[t.id];
    stored = std::move(t);
    if (seeding) {
        if (const auto it = body.find("values"); it != body.end() && it->is_array())
            for (const auto& v : *it) require(createVariationValue(stored, v, true));
    }
    return Reply::ok(variationTypeDoc(stored));
}

Error Store::applyVariationValue(const VariationType& t, VariationValue& v, const Json& body,
                                 bool creating) const {
    VariationValue n = v;
    if (auto e = textField(body, "description", n.description, creating)) return e;
    if (!creating && trim(n.description).empty()) return required("description");
    if (auto e = textField(body, "partnerId", n.partnerId, false, true)) return e;
    for (const auto& [id, other] : t.values)
        if (id != v.id && other.description == n.description)
            return Reply::error(422,
                                "O tipo de variação '" + t.name + "' já tem o valor '" +
                                    n.description + "'.",
                                Json{{"id_variation_value", id}});
    v = std::move(n);
    return std::nullopt;
}

Reply Store::createVariationValue(VariationType& t, const Json& body, bool seeding) {
    if (!body.is_object()) return Reply::error(400, "O valor de variação deve ser um objeto JSON.");
    VariationValue v;
    const Id explicitId = seeding ? seedId(body) : 0;
    v.id = explicitId;
    if (auto e = applyVariationValue(t, v, body, true)) return *e;
    v.id = take(a_.next.variationValue, explicitId);
    t.values[v.id] = v;
    return Reply::ok(variationValueDoc(v));
}

Reply Store::postVariationType(const Call& call) {
    auto b = parseBody(call.body);
    if (b.error) return *b.error;
    std::lock_guard lock(mutex_);
    return createVariationType(b.json, false);
}

Reply Store::putVariationType(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    const auto it = id ? a_.variationTypes.find(*id) : a_.variationTypes.end();
    if (it == a_.variationTypes.end()) return notFound(call.params.at(0));
    auto b = parseBody(call.body);
    if (b.error) return *b.error;
    if (auto e = applyVariationType(it->second, b.json, false)) return *e;
    return Reply::ok(variationTypeDoc(it->second));
}

Reply Store::deleteVariationType(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    const auto it = id ? a_.variationTypes.find(*id) : a_.variationTypes.end();
    if (it == a_.variationTypes.end()) return notFound(call.params.at(0));
    a_.variationTypes.erase(it);  // its values go with it
    return Reply::noContent();
}

Reply Store::postVariationValue(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    const auto it = id ? a_.variationTypes.find(*id) : a_.variationTypes.end();
    if (it == a_.variationTypes.end()) return notFound(call.params.at(0));
    auto b = parseBody(call.body);
    if (b.error) return *b.error;
    return createVariationValue(it->second, b.json, false);
}

Reply Store::putVariationValue(const Call& call) {
    const auto typeId = parseId(call.params.at(0));
    const auto valueId = parseId(call.params.at(1));
    std::lock_guard lock(mutex_);
    const auto t = typeId ? a_.variationTypes.find(*typeId) : a_.variationTypes.end();
    if (t == a_.variationTypes.end()) return notFound(call.params.at(0));
    const auto v = valueId ? t->second.values.find(*valueId) : t->second.values.end();
    if (v == t->second.values.end()) return notFound(call.params.at(1));
    auto b = parseBody(call.body);
    if (b.error) return *b.error;
    if (auto e = applyVariationValue(t->second, v->second, b.json, false)) return *e;
    return Reply::ok(variationValueDoc(v->second));
}

Reply Store::deleteVariationValue(const Call& call) {
    const auto typeId = parseId(call.params.at(0));
    const auto valueId = parseId(call.params.at(1));
    std::lock_guard lock(mutex_);
    const auto t = typeId ? a_.variationTypes.find(*typeId) : a_.variationTypes.end();
    if (t == a_.variationTypes.end()) return notFound(call.params.at(0));
    const auto v = valueId ? t->second.values.find(*valueId) : t->second.values.end();
    if (v == t->second.values.end()) return notFound(call.params.at(1));
    t->second.values.erase(v);
    return Reply::noContent();
}

// ---------------------------------------------------------------- products and SKUs

Json Store::skuDoc(const Sku& s) {
    const Json& f = s.fields;
    Json j;
    j["additionalTime"] = numberOr(f, "additionalTime", 0);
    j["amount"] = numberOr(f, "amount", 0);
    j["ean"] = textOr(f, "ean");
    j["id"] = s.id;
    j["partnerId"] = textOr(f, "partnerId");
    j["price"] = numberOr(f, "price", 0);
    j["sellPrice"] = numberOr(f, "sellPrice", 0);
    j["stockLocalId"] = numberOr(f, "stockLocalId", 0);
    j["title"] = textOr(f, "title");
    j["variations"] = s.variations;
    return j;
}

Json Store::productDoc(const Product& p) const {
    const Json& f = p.fields;
    Json j;
    j["allowAutomaticSkuMarketplaceCreation"] = boolOr(f, "allowAutomaticSkuMarketplaceCreation", true);
    Id ref = 0;
    if (!refId(f, "brand", ref) && ref)
        if (const auto it = a_.brands.find(ref); it != a_.brands.end()) j["brand"] = brandDoc(it->second);
    j["calculatedPrice"] = boolOr(f, "calculatedPrice", false);
    if (!refId(f, "category", ref) && ref)
        if (const auto it = a_.categories.find(ref); it != a_.categories.end())
            j["category"] = {{"id", ref}, {"name", it->second.name}, {"path", pathOf(it->second)}};
    j["definitionPriceScope"] = textOr(f, "definitionPriceScope", "SKU");
    j["description"] = textOr(f, "description");
    Json skus = Json::array();
    bool hasVariations = false;
    for (Id skuId : p.skus) {
        const Sku& s = a_.skus.at(skuId);
        hasVariations = hasVariations || !s.variations.empty();
        skus.push_back(skuDoc(s));
    }
    j["hasVariations"] = hasVariations;
    j["height"] = numberOr(f, "height", 0);
    j["id"] = p.id;
    j["isProductActive"] = boolOr(f, "isProductActive", true);
    j["length"] = numberOr(f, "length", 0);
    Id origin = 0;
    (void)refId(f, "origin", origin);
    j["origin"] = {{"description", originName(origin)}, {"id", origin}};
    j["priceFactor"] = numberOr(f, "priceFactor", 1);
    j["skus"] = std::move(skus);
    j["title"] = textOr(f, "title");
    j["weight"] = numberOr(f, "weight", 0);
    j["width"] = numberOr(f, "width", 0);
    for (const auto& [key, value] : f.items())  // nbm, warranty, images ... as the seller sent them
        if (!j.contains(key)) j[key] = value;
    return j;
}

Error Store::checkProductFields(const Json& f) const {
    std::string title;
    if (auto e = textField(f, "title", title, true)) return e;
    for (const char* name : {"description", "definitionPriceScope", "model", "gender", "warrantyText"}) {
        std::string ignored;
        if (auto e = textField(f, name, ignored, false)) return e;
    }
    for (const char* name : {"height", "width", "weight", "length", "priceFactor", "warrantyTime"}) {
        Json ignored;
        if (auto e = numberField(f, name, ignored)) return e;
    }
    for (const char* name : {"allowAutomaticSkuMarketplaceCreation", "calculatedPrice", "isProductActive",
                             "hasVariations"})
        if (auto e = boolField(f, name)) return e;
    Id ref = 0;
    if (auto e = refId(f, "category", ref)) return e;
    if (ref && !a_.categories.count(ref))
        return invalid("Categoria com o id '" + std::to_string(ref) + "' não encontrada.");
    if (auto e = refId(f, "brand", ref)) return e;
    if (ref && !a_.brands.count(ref))
        return invalid("Marca com o id '" + std::to_string(ref) + "' não encontrada.");
    if (auto e = refId(f, "origin", ref)) return e;
    if (ref > 8) return invalid("Origem com o id '" + std::to_string(ref) + "' não encontrada.");
    return std::nullopt;
}

std::optional<Id> Store::skuOwnerByPartnerId(const std::string& partnerId, Id exceptSku) const {
    for (const auto& [id, s] : a_.skus)
        if (id != exceptSku && textOr(s.fields, "partnerId") == partnerId) return s.productId;
    return std::nullopt;
}

Error Store::resolveVariations(const Json& given, Json& out) const {
    if (given.is_null()) {
        out = Json::array();
        return std::nullopt;
    }
    if (given.is_array()) {  // already in the answer's form
        out = given;
        return std::nullopt;
    }
    if (!given.is_object())
        return invalid("O campo 'variations' deve ser um objeto {tipo: valor}.");
    Json list = Json::array();
    for (const auto& [typeName, valueJson] : given.items()) {
        if (!valueJson.is_string())
            return invalid("O valor da variação '" + typeName + "' deve ser um texto.");
        const std::string value = valueJson.get<std::string>();
        const VariationType* type = nullptr;
        for (const auto& [id, t] : a_.variationTypes)
            if (t.name == typeName) type = &t;
        if (!type) return invalid("Tipo de variação '" + typeName + "' não cadastrado.");
        const VariationValue* found = nullptr;
        for (const auto& [id, v] : type->values)
            if (v.description == value) found = &v;
        if (!found)
            return invalid("Valor '" + value + "' não cadastrado para o tipo de variação '" +
                           typeName + "'.");
        list.push_back(Json{{"description", found->description},
                            {"id", found->id},
                            {"type", variationTypeDoc(*type)}});
    }
    out = std::move(list);
    return std::nullopt;
}

Error Store::readSku(Sku& s, const Json& body, bool creating, const std::string& defaultTitle,
                     const std::vector<std::string>& takenInBody) const {
    if (!body.is_object()) return Reply::error(400, "Cada SKU deve ser um objeto JSON.");
    Json f = s.fields;
    for (const auto& [key, value] : body.items())
        if (key != "id" && key != "variations") f[key] = value;
    std::string title = textOr(s.fields, "title", defaultTitle);
    if (auto e = textField(body, "title", title, false)) return e;
    if (trim(title).empty()) title = defaultTitle;
    f["title"] = title;
    std::string partnerId = textOr(s.fields, "partnerId");
    if (auto e = textField(body, "partnerId", partnerId, creating, true)) return e;
    if (trim(partnerId).empty()) return required("partnerId");
    f["partnerId"] = partnerId;
    std::string ean = textOr(s.fields, "ean");
    if (auto e = textField(body, "ean", ean, false, true)) return e;
    f["ean"] = ean;
    for (const char* name : {"amount", "price", "sellPrice", "additionalTime", "stockLocalId"}) {
        Json value = numberOr(s.fields, name, 0);
        if (auto e = numberField(body, name, value)) return e;
        f[name] = value;
    }
    if (std::find(takenInBody.begin(), takenInBody.end(), partnerId) != takenInBody.end())
        return invalid("O partnerId '" + partnerId + "' aparece em mais de um SKU.");
    if (const auto owner = skuOwnerByPartnerId(partnerId, s.id))
        return Reply::error(422,
                            "Já existe um SKU com o partnerId '" + partnerId + "' no produto " +
                                std::to_string(*owner) + ".",
                            Json{{"id_product", *owner}});
    Json variations = s.variations;
    if (const auto it = body.find("variations"); it != body.end())
        if (auto e = resolveVariations(*it, variations)) return e;
    s.fields = std::move(f);
    s.variations = std::move(variations);
    return std::nullopt;
}

Reply Store::createProduct(const Json& body, bool seeding) {
    Json fields = body;
    fields.erase("id");
    fields.erase("skus");
    if (auto e = checkProductFields(fields)) return *e;
    const auto skusIt = body.find("skus");
    if (skusIt == body.end() || !skusIt->is_array() || skusIt->empty())
        return invalid("O produto deve ter ao menos um SKU.");

    std::vector<Sku> skus;
    std::vector<std::string> partnerIds;
    for (const auto& skuBody : *skusIt) {
        Sku s;
        if (seeding && skuBody.is_object()) s.id = seedId(skuBody);
        if (auto e = readSku(s, skuBody, true, textOr(fields, "title"), partnerIds)) return *e;
        partnerIds.push_back(textOr(s.fields, "partnerId"));
        skus.push_back(std::move(s));
    }
    Product p;
    p.id = take(a_.next.product, seeding ? seedId(body) : 0);
    p.fields = std::move(fields);
    for (auto& s : skus) {
        s.id = take(a_.next.sku, s.id);
        s.productId = p.id;
        p.skus.push_back(s.id);
        a_.skus[s.id] = std::move(s);
    }
    const Id productId = p.id;
    a_.products[productId] = std::move(p);
    return Reply::ok(productDoc(a_.products.at(productId)), 201);
}

Reply Store::postProduct(const Call& call) {
    auto b = parseBody(call.body);
    if (b.error) return *b.error;
    std::lock_guard lock(mutex_);
    return createProduct(b.json, false);
}

Reply Store::patchProduct(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    const auto it = id ? a_.products.find(*id) : a_.products.end();
    if (it == a_.products.end()) return notFound(call.params.at(0));
    auto b = parseBody(call.body);
    if (b.error) return *b.error;
    Json patch = b.json;
    patch.erase("id");
    patch.erase("skus");  // SKUs change through their own endpoints
    Json merged = it->second.fields;
    merged.merge_patch(patch);
    if (auto e = checkProductFields(merged)) return *e;
    it->second.fields = std::move(merged);
    return Reply::ok(productDoc(it->second));
}

Reply Store::postSku(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    const auto it = id ? a_.products.find(*id) : a_.products.end();
    if (it == a_.products.end()) return notFound(call.params.at(0));
    auto b = parseBody(call.body);
    if (b.error) return *b.error;
    Sku s;
    if (auto e = readSku(s, b.json, true, textOr(it->second.fields, "title"), {})) return *e;
    s.id = a_.next.sku++;
    s.productId = it->first;
    it->second.skus.push_back(s.id);
    a_.skus[s.id] = s;
    return Reply::ok(skuDoc(s), 201);
}

Reply Store::putSku(const Call& call) {
    const auto productId = parseId(call.params.at(0));
    const auto skuId = parseId(call.params.at(1));
    std::lock_guard lock(mutex_);
    const auto p = productId ? a_.products.find(*productId) : a_.products.end();
    if (p == a_.products.end()) return notFound(call.params.at(0));
    const auto s = skuId ? a_.skus.find(*skuId) : a_.skus.end();
    if (s == a_.skus.end() || s->second.productId != p->first) return notFound(call.params.at(1));
    auto b = parseBody(call.body);
    if (b.error) return *b.error;
    Sku updated = s->second;
    if (auto e = readSku(updated, b.json, false, textOr(p->second.fields, "title"), {})) return *e;
    s->second = std::move(updated);
    return Reply::ok(skuDoc(s->second));
}

Reply Store::putStocks(const Call& call) {
    auto b = parseBody(call.body, false);
    if (b.error) return *b.error;
    Json list = b.json.is_array() ? b.json : Json::array({b.json});
    if (list.empty()) return invalid("Nenhum estoque informado.");

    std::lock_guard lock(mutex_);
    std::vector<std::pair<Id, Json>> updates;  // sku id, new quantity and cost
    for (const auto& item : list) {
        if (!item.is_object()) return Reply::error(400, "Cada estoque deve ser um objeto JSON.");
        Id skuId = 0;
        if (const auto it = item.find("id"); it != item.end() && !it->is_null()) {
            const auto id = idValue(*it);
            if (!id || !a_.skus.count(*id))
                return invalid("SKU com o id '" + (it->is_string() ? it->get<std::string>() : dump(*it)) +
                               "' não encontrado.");
            skuId = *id;
        } else if (const auto pit = item.find("partnerId"); pit != item.end() && !pit->is_null()) {
            const std::string partnerId = pit->is_string() ? pit->get<std::string>() : dump(*pit);
            for (const auto& [id, s] : a_.skus)
                if (textOr(s.fields, "partnerId") == partnerId) skuId = id;
            if (!skuId) return invalid("SKU com o partnerId '" + partnerId + "' não encontrado.");
        } else {
            return invalid("Informe o 'id' ou o 'partnerId' do SKU.");
        }
        Json quantity;
        if (auto e = numberField(item, "quantity", quantity)) return *e;
        if (quantity.is_null()) return required("quantity");
        Json cost;
        if (auto e = numberField(item, "cost", cost)) return *e;
        updates.push_back({skuId, Json{{"amount", quantity}, {"cost", cost}}});
    }
    for (const auto& [skuId, u] : updates) {
        Json& f = a_.skus.at(skuId).fields;
        f["amount"] = u["amount"];
        if (!u["cost"].is_null()) f["cost"] = u["cost"];
    }
    return Reply::noContent();
}

// ---------------------------------------------------------------- orders

std::string Store::newToken() {
    static const char hex[] = "0123456789abcdef";
    std::string t;
    for (int i = 0; i < 2; ++i) {
        auto v = random_();
        for (int k = 0; k < 16; ++k, v >>= 4) t += hex[v & 0xF];
    }
    return t;
}

std::int64_t Store::upsertOrder(Json order, bool feed) {
    if (!order.is_object()) throw std::invalid_argument("cada pedido deve ser um objeto JSON");
    const Id id = take(a_.next.order, seedId(order));
    order["id"] = id;
    if (!order.contains("status")) order["status"] = "PENDING";
    if (!order.contains("createdAt")) order["createdAt"] = nowIso();
    if (!order.contains("items")) order["items"] = Json::array();
    if (!order.contains("payments")) order["payments"] = Json::array();
    Order& o = a_.orders[id];
    o.document = std::move(order);
    o.invoiceXml.clear();
    if (feed) {
        std::erase_if(a_.feed, [&](const FeedItem& f) { return f.id == id; });
        a_.feed.push_back({id, newToken()});
    }
    return id;
}

Reply Store::orderFeed(const Call&) {
    std::lock_guard lock(mutex_);
    Json list = Json::array();
    for (const auto& f : a_.feed) list.push_back(Json{{"id", f.id}, {"token", f.token}});
    return Reply::ok(std::move(list));
}

Reply Store::acknowledgeFeedItem(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(a_.feed.begin(), a_.feed.end(),
                                 [&](const FeedItem& f) { return id && f.id == *id; });
    if (it == a_.feed.end()) return notFound(call.params.at(0));
    auto b = parseBody(call.body);
    if (b.error) return *b.error;
    std::string token;
    if (auto e = textField(b.json, "token", token, true)) return *e;
    if (token != it->token)
        return invalid("Token inválido para o item do feed do pedido " + call.params.at(0) + ".");
    a_.feed.erase(it);
    return Reply::empty(200);
}

Reply Store::getOrder(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    const auto it = id ? a_.orders.find(*id) : a_.orders.end();
    if (it == a_.orders.end()) return notFound(call.params.at(0));
    return Reply::ok(it->second.document);
}

// Records a push about an order as it came and how it was answered; called with the lock held.
Reply Store::received(const Call& call, const char* key, Reply reply) {
    a_.received.push_back(Json{{"key", key},
                               {"id", call.params.at(0)},
                               {"body", call.body},
                               {"status", reply.status}});
    return reply;
}

Reply Store::putOrderStatus(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    const auto answer = [&](Reply r) { return received(call, "PutCanceledOrders", std::move(r)); };
    const auto it = id ? a_.orders.find(*id) : a_.orders.end();
    if (it == a_.orders.end()) return answer(notFound(call.params.at(0)));
    auto b = parseBody(call.body);
    if (b.error) return answer(*b.error);
    std::string status;
    if (auto e = textField(b.json, "status", status, true)) return answer(*e);
    if (status != "CANCELED")
        return answer(invalid("O status '" + status + "' não pode ser informado pelo vendedor."));
    Json& doc = it->second.document;
    const std::string current = textOr(doc, "status");
    if (current == "CONCLUDED")
        return answer(invalid("O pedido " + call.params.at(0) + " está concluído e não pode ser cancelado."));
    doc["status"] = status;
    return answer(Reply::ok(doc));
}

Reply Store::putInvoice(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    const auto answer = [&](Reply r) { return received(call, "PutInvoicedOrders", std::move(r)); };
    const auto it = id ? a_.orders.find(*id) : a_.orders.end();
    if (it == a_.orders.end()) return answer(notFound(call.params.at(0)));
    auto b = parseBody(call.body);
    if (b.error) return answer(*b.error);
    std::string accessKey;
    if (auto e = textField(b.json, "accessKey", accessKey, true, true)) return answer(*e);
    if (accessKey.size() != 44 ||
        !std::all_of(accessKey.begin(), accessKey.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return answer(invalid("A chave de acesso da nota fiscal deve ter 44 dígitos."));
    Json& doc = it->second.document;
    if (textOr(doc, "status") == "CANCELED")
        return answer(invalid("O pedido " + call.params.at(0) + " está cancelado e não pode ser faturado."));
    Json invoice = b.json;
    invoice["accessKey"] = accessKey;
    if (!invoice.contains("date")) invoice["date"] = nowIso();
    doc["invoice"] = std::move(invoice);
    doc["status"] = "INVOICED";
    return answer(Reply::ok(doc));
}

Reply Store::putInvoiceXml(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    const auto answer = [&](Reply r) { return received(call, "PutInvoicedXMLOrders", std::move(r)); };
    const auto it = id ? a_.orders.find(*id) : a_.orders.end();
    if (it == a_.orders.end()) return answer(notFound(call.params.at(0)));
    if (!it->second.document.contains("invoice"))
        return answer(invalid("O pedido " + call.params.at(0) + " ainda não tem nota fiscal informada."));
    const std::string xml = trim(call.body);
    if (xml.empty()) return answer(invalid("O XML da nota fiscal está vazio."));
    if (xml.front() != '<') return answer(invalid("O corpo enviado não é um XML."));
    it->second.invoiceXml = call.body;
    return answer(Reply::ok(it->second.document));
}

// ---------------------------------------------------------------- control

void Store::reset() {
    std::lock_guard lock(mutex_);
    a_ = Account{};
}

Json Store::seed(const Json& d) {
    if (!d.is_object()) throw std::invalid_argument("o documento de carga deve ser um objeto JSON");
    std::lock_guard lock(mutex_);
    const Account backup = a_;
    try {
        auto list = [&](const char* name) -> Json {
            const auto it = d.find(name);
            if (it == d.end() || it->is_null()) return Json::array();
            if (!it->is_array()) throw std::invalid_argument(std::string("'") + name + "' deve ser uma lista");
            return *it;
        };
        Json out = Json::object();
        // categories nest through "children"; each keeps its place under its parent
        std::function<void(const Json&, Id, Json&)> category = [&](const Json& c, Id parent, Json& into) {
            if (!c.is_object()) throw std::invalid_argument("cada categoria deve ser um objeto JSON");
            Json body = c;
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
        const bool feed = feedIt == d.end() || !feedIt->is_boolean() || feedIt->get<bool>();
        out["orders"] = Json::array();
        for (const auto& o : list("orders")) {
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
        if (!o.invoiceXml.empty()) s["invoiceXml"][std::to_string(id)] = o.invoiceXml;
    }
    s["received"] = a_.received;
    s["feed"] = Json::array();
    for (const auto& f : a_.feed) s["feed"].push_back(Json{{"id", f.id}, {"token", f.token}});
    return s;
}

}  // namespace vtq::sim
