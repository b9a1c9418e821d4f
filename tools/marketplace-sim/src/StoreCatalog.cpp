// The store's catalogue: categories, brands, variation types and values, products, SKUs and their
// stocks and prices.
#include <algorithm>
#include <set>

#include "Store.h"
#include "StoreRequest.h"

namespace vtq::sim {

using namespace request;

namespace {

// Turns a product origin id into its description text: ids 0 through 8 index the nine names in
// order, and any other id gives an empty string, so productDoc still has a description member for
// an origin it cannot name.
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
    // The range test keeps the array index inside the nine entries; checkProductFields refuses
    // origins above 8 before they are stored.
    return id >= 0 && id <= 8 ? names[id] : std::string();
}

}   // namespace

// ---------------------------------------------------------------- categories

std::string Store::pathOf(const Category& c) const {
    // Builds the slash-joined path from the root down by walking parent links upward and
    // prepending each name: a category "Tênis" under "Calçados" under root "Moda" gives
    // "Moda/Calçados/Tênis".
    std::string path = c.name;
    // Starts with the category's own id so a parent chain that loops back to it ends the walk
    // instead of repeating names.
    std::set<Id> seen{c.id};
    for (Id p = c.parentId; p != 0;) {
        const auto it = a_.categories.find(p);
        // Stops at a parent id not in the account or one already visited, so the path always ends
        // even for orphaned or looping categories.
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
    // The parent member is written only when the parent id names a stored category; roots and
    // orphans answer without it.
    if (const auto it = a_.categories.find(c.parentId); it != a_.categories.end())
        j["parent"] = {{"id", it->second.id}, {"partnerId", it->second.partnerId}};
    j["partnerId"] = c.partnerId;
    j["path"] = pathOf(c);
    j["priceFactor"] = c.priceFactor;
    return j;
}

// Builds a category with its subtree by scanning every category for children and recursing, so
// each node costs one pass over the whole map.
Json Store::categoryNode(const Category& c) const {
    Json j = categoryDoc(c);
    Json children = Json::array();
    for (const auto& [id, child] : a_.categories)
        if (child.parentId == c.id) children.push_back(categoryNode(child));
    j["children"] = std::move(children);
    return j;
}

// Validates into a copy and assigns it only after every check passes, so a refused create or
// update leaves the stored category untouched.
Error Store::applyCategory(Category& c, const Json& body, bool creating) const {
    Category n = c;
    if (auto e = textField(body, "name", n.name, creating)) return e;
    // On update the name may be omitted and keeps its value, but a name sent as blank or
    // whitespace is refused.
    if (!creating && trim(n.name).empty()) return required("name");
    if (auto e = textField(body, "partnerId", n.partnerId, false, true)) return e;
    if (auto e = textField(body, "definitionPriceScope", n.definitionPriceScope, false)) return e;
    if (auto e = numberField(body, "priceFactor", n.priceFactor)) return e;
    // A parent of 0 moves the category to the root; any other id must exist.
    if (body.contains("parent")) {
        Id parent = 0;
        if (auto e = refId(body, "parent", parent)) return e;
        if (parent != 0) {
            if (!a_.categories.count(parent))
                return invalid("Categoria pai com o id '" + std::to_string(parent) + "' não encontrada.");
            // Walks up from the new parent; meeting this category's own id means it would become
            // its own ancestor. New categories have id 0 unless seeded, so the walk is skipped for
            // them.
            for (Id p = parent; p != 0; p = a_.categories.at(p).parentId)
                if (p == c.id && c.id != 0) return invalid("Uma categoria não pode ficar abaixo de si mesma.");
        }
        n.parentId = parent;
    }
    // A blank partnerId is never checked for duplicates; a non-blank one must differ from every
    // other category's, and the clash answers 400 with the holder's id.
    if (!trim(n.partnerId).empty()) {
        for (const auto& [id, other] : a_.categories)
            if (id != c.id && other.partnerId == n.partnerId)
                return Reply::error(400, "Já existe uma categoria com o partnerId '" + n.partnerId + "'.",
                                    Json{{"id_category", id}});
    }
    c = std::move(n);
    return std::nullopt;
}

Reply Store::createCategory(const Json& body, Id parentId, bool seeding) {
    Category c;
    // Only seeding honours an id from the body; ordinary creation always draws from the counter.
    const Id explicitId = seeding ? seedId(body) : 0;
    c.id = explicitId;   // lets the duplicate test skip the category a seed replaces
    c.parentId = parentId;
    if (auto e = applyCategory(c, body, true)) return *e;
    // The id is taken only after validation passed, so a refused body uses no id.
    c.id = take(a_.next.category, explicitId);
    // Assignment replaces any category already stored under that id, which is how a seed
    // overwrites an existing entry.
    a_.categories[c.id] = c;
    return Reply::ok(categoryDoc(c));
}

Reply Store::postCategory(const Call& call) {
    // The body is parsed before the lock is taken, so a malformed body never waits on other calls.
    auto b = parseBody(call.body);
    if (b.error) return *b.error;
    std::lock_guard lock(mutex_);
    // Created with parent 0; applyCategory then moves it when the body names a parent.
    return createCategory(b.json, 0, false);
}

Reply Store::putCategory(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    // An id that does not parse and an id that is not stored both fall through to notFound with
    // the raw path text.
    const auto it = id ? a_.categories.find(*id) : a_.categories.end();
    if (it == a_.categories.end()) return notFound(call.params.at(0));
    // The lookup comes first, so an unknown id answers not found even when the body is also
    // malformed.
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
    // Deletion is refused while any category still names this one as parent; products pointing at
    // it are not checked, and productDoc then simply omits their category.
    for (const auto& [childId, child] : a_.categories)
        if (child.parentId == *id)
            return invalid("A categoria '" + it->second.name + "' possui subcategorias e não pode ser excluída.");
    a_.categories.erase(it);
    return Reply::noContent();
}

Reply Store::categoryTree(const Call&) {
    std::lock_guard lock(mutex_);
    Json list = Json::array();
    // Top-level entries are roots and categories whose parent is not stored, so an orphan still
    // appears in the tree.
    for (const auto& [id, c] : a_.categories)
        if (c.parentId == 0 || !a_.categories.count(c.parentId)) list.push_back(categoryNode(c));
    return Reply::ok(std::move(list));
}

// ---------------------------------------------------------------- brands

Json Store::brandDoc(const Brand& b) {
    return Json{{"id", b.id}, {"name", b.name}, {"partnerId", b.partnerId}, {"reducedName", b.reducedName}};
}

// Same copy-then-commit pattern as applyCategory; the duplicate partnerId answer here is 422 with
// the holder in id_brand.
Error Store::applyBrand(Brand& b, const Json& body, bool creating) const {
    Brand n = b;
    if (auto e = textField(body, "name", n.name, creating)) return e;
    if (!creating && trim(n.name).empty()) return required("name");
    if (auto e = textField(body, "partnerId", n.partnerId, false, true)) return e;
    if (auto e = textField(body, "reducedName", n.reducedName, false)) return e;
    // The limit counts code points, not bytes, so each accented letter counts once toward the 30.
    if (codePoints(n.reducedName) > 30) return invalid("O campo 'reducedName' deve ter no máximo 30 caracteres.");
    if (!trim(n.partnerId).empty()) {
        for (const auto& [id, other] : a_.brands)
            if (id != b.id && other.partnerId == n.partnerId)
                return Reply::error(422, "Já existe uma marca com o partnerId '" + n.partnerId + "'.",
                                    Json{{"id_brand", id}});
    }
    b = std::move(n);
    return std::nullopt;
}

Reply Store::createBrand(const Json& body, bool seeding) {
    Brand b;
    // The seed's id is set before validation so the partnerId test skips the brand this seed
    // replaces.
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

// Products that still reference the brand keep the id; productDoc leaves out brand while it is not
// found.
Reply Store::deleteBrand(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    const auto it = id ? a_.brands.find(*id) : a_.brands.end();
    if (it == a_.brands.end()) return notFound(call.params.at(0));
    a_.brands.erase(it);
    return Reply::noContent();
}

Reply Store::brandPage(const Call& call) {
    // Reads a query parameter as a number, giving the default when absent and nullopt when it does
    // not parse; with repeated keys the multimap yields the first.
    auto number = [&](const char* name, Id def) -> std::optional<Id> {
        const auto it = call.query.find(name);
        if (it == call.query.end()) return def;
        return parseId(it->second);
    };
    const auto offset = number("offset", 0);
    const auto limit = number("limit", 5);
    if (!offset) return Reply::error(400, "O parâmetro 'offset' é inválido.");
    if (!limit || *limit < 1 || *limit > 100) return Reply::error(400, "O parâmetro 'limit' deve estar entre 1 e 100.");

    std::lock_guard lock(mutex_);
    const Id total = static_cast<Id>(a_.brands.size());
    Json content = Json::array();
    Id index = 0;
    // Pages by position in ascending id order. With 12 brands, offset 5 and limit 5 the content is
    // positions 5 to 9, totalPages is 3 and number is 5/5 = 1.
    for (const auto& [id, b] : a_.brands) {
        if (index >= *offset && index < *offset + *limit) content.push_back(brandDoc(b));
        ++index;
    }
    auto href = [&](Id off) {
        return call.baseUrl + "/brands?offset=" + std::to_string(off) + "&limit=" + std::to_string(*limit);
    };
    Json links = Json::array({Json{{"rel", "self"}, {"href", href(*offset)}}});
    // A next link appears only while brands remain past this page: with the same 12 brands, 5+5 <
    // 12 gives next offset 10, while offset 10 gives none.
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

// Validates into a copy; names must be unique across all types by exact text, the clash answering
// 422 with id_variation_type.
Error Store::applyVariationType(VariationType& t, const Json& body, bool creating) const {
    VariationType n = t;
    if (auto e = textField(body, "name", n.name, creating)) return e;
    if (!creating && trim(n.name).empty()) return required("name");
    // boolField rejects a non-boolean first; boolOr then reads the value, keeping the current one
    // when the member is absent.
    if (auto e = boolField(body, "visualVariation")) return e;
    n.visualVariation = boolOr(body, "visualVariation", n.visualVariation);
    for (const auto& [id, other] : a_.variationTypes)
        if (id != t.id && other.name == n.name)
            return Reply::error(422, "Já existe um tipo de variação com o nome '" + n.name + "'.",
                                Json{{"id_variation_type", id}});
    // The values move over only after all checks passed, so the type's values survive the
    // assignment and a refusal leaves them untouched.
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
    // The values are added through the stored map entry because the local type has been moved
    // from.
    auto& stored = a_.variationTypes[t.id];
    stored = std::move(t);
    if (seeding) {
        // Only seeding accepts nested values; each is created through require, and anything other
        // than an array under "values" is ignored.
        if (const auto it = body.find("values"); it != body.end() && it->is_array())
            for (const auto& v : *it) require(createVariationValue(stored, v, true));
    }
    return Reply::ok(variationTypeDoc(stored));
}

Error Store::applyVariationValue(const VariationType& t, VariationValue& v, const Json& body, bool creating) const {
    VariationValue n = v;
    if (auto e = textField(body, "description", n.description, creating)) return e;
    if (!creating && trim(n.description).empty()) return required("description");
    if (auto e = textField(body, "partnerId", n.partnerId, false, true)) return e;
    // Descriptions need only be unique within their own type; two types may share a value
    // description.
    for (const auto& [id, other] : t.values)
        if (id != v.id && other.description == n.description)
            return Reply::error(422, "O tipo de variação '" + t.name + "' já tem o valor '" + n.description + "'.",
                                Json{{"id_variation_value", id}});
    v = std::move(n);
    return std::nullopt;
}

Reply Store::createVariationValue(VariationType& t, const Json& body, bool seeding) {
    // Checked here because seeded values come straight from an array that may hold anything.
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
    // SKUs keep their resolved variations as copied JSON, so those already using this type keep
    // showing it.
    a_.variationTypes.erase(it);   // its values go with it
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
    // Members missing from the stored fields answer with defaults: numbers as 0, texts through
    // textOr.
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

// Builds the product answer from stored fields and the current SKUs; the brand and category are
// embedded only when their ids parse and still exist.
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
    // Derived from the SKUs: true as soon as one has a non-empty variations list, regardless of
    // what the seller sent.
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
    // Seller fields are copied only under keys not already written, so computed members such as
    // hasVariations, skus and id always win.
    for (const auto& [key, value] : f.items())   // nbm, warranty, images ... as the seller sent them
        if (!j.contains(key)) j[key] = value;
    return j;
}

// Checks only types and references, never stores: title is required, the other texts, numbers and
// booleans are optional but must have the right type when present.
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
    for (const char* name :
         {"allowAutomaticSkuMarketplaceCreation", "calculatedPrice", "isProductActive", "hasVariations"})
        if (auto e = boolField(f, name)) return e;
    Id ref = 0;
    if (auto e = refId(f, "category", ref)) return e;
    if (ref && !a_.categories.count(ref))
        return invalid("Categoria com o id '" + std::to_string(ref) + "' não encontrada.");
    if (auto e = refId(f, "brand", ref)) return e;
    if (ref && !a_.brands.count(ref)) return invalid("Marca com o id '" + std::to_string(ref) + "' não encontrada.");
    if (auto e = refId(f, "origin", ref)) return e;
    // Origins above 8 are refused, matching the names originName can give.
    if (ref > 8) return invalid("Origem com o id '" + std::to_string(ref) + "' não encontrada.");
    return std::nullopt;
}

// Returns the product owning another SKU with this partnerId, skipping exceptSku so an update or a
// seed replacing a SKU does not clash with itself.
std::optional<Id> Store::skuOwnerByPartnerId(const std::string& partnerId, Id exceptSku) const {
    for (const auto& [id, s] : a_.skus)
        if (id != exceptSku && textOr(s.fields, "partnerId") == partnerId) return s.productId;
    return std::nullopt;
}

// Null gives an empty list, an array is kept as given unchecked, and an object maps type name to
// value description, each matched exactly and both required to exist.
Error Store::resolveVariations(const Json& given, Json& out) const {
    if (given.is_null()) {
        out = Json::array();
        return std::nullopt;
    }
    if (given.is_array()) {   // already in the answer's form
        out = given;
        return std::nullopt;
    }
    if (!given.is_object()) return invalid("O campo 'variations' deve ser um objeto {tipo: valor}.");
    Json list = Json::array();
    for (const auto& [typeName, valueJson] : given.items()) {
        if (!valueJson.is_string()) return invalid("O valor da variação '" + typeName + "' deve ser um texto.");
        const std::string value = valueJson.get<std::string>();
        const VariationType* type = nullptr;
        for (const auto& [id, t] : a_.variationTypes)
            if (t.name == typeName) type = &t;
        if (!type) return invalid("Tipo de variação '" + typeName + "' não cadastrado.");
        const VariationValue* found = nullptr;
        for (const auto& [id, v] : type->values)
            if (v.description == value) found = &v;
        if (!found) return invalid("Valor '" + value + "' não cadastrado para o tipo de variação '" + typeName + "'.");
        // Each entry copies the value's description and id and the whole type document, so later
        // renames of the type or value do not reach SKUs already stored.
        list.push_back(Json{{"description", found->description}, {"id", found->id}, {"type", variationTypeDoc(*type)}});
    }
    out = std::move(list);
    return std::nullopt;
}

// Merges the body over the SKU's current fields into a copy, normalises the known members, checks
// partnerId uniqueness and commits fields and variations together only on success.
Error Store::readSku(Sku& s, const Json& body, bool creating, const std::string& defaultTitle,
                     const std::vector<std::string>& takenInBody) const {
    if (!body.is_object()) return Reply::error(400, "Cada SKU deve ser um objeto JSON.");
    Json f = s.fields;
    // Every body member except id and variations is kept, so extra seller fields are stored and
    // answered as given.
    for (const auto& [key, value] : body.items())
        if (key != "id" && key != "variations") f[key] = value;
    std::string title = textOr(s.fields, "title", defaultTitle);
    if (auto e = textField(body, "title", title, false)) return e;
    // A title sent as blank falls back to the product's title rather than being refused.
    if (trim(title).empty()) title = defaultTitle;
    f["title"] = title;
    std::string partnerId = textOr(s.fields, "partnerId");
    // Required only when creating; on update an omitted partnerId keeps the old one, but a blank
    // one is refused either way.
    if (auto e = textField(body, "partnerId", partnerId, creating, true)) return e;
    if (trim(partnerId).empty()) return required("partnerId");
    f["partnerId"] = partnerId;
    std::string ean = textOr(s.fields, "ean");
    if (auto e = textField(body, "ean", ean, false, true)) return e;
    f["ean"] = ean;
    for (const char* name : {"amount", "price", "sellPrice", "additionalTime", "stockLocalId"}) {
        // Each number starts from the stored value, or 0, and is replaced only when the body gives
        // a valid number.
        Json value = numberOr(s.fields, name, 0);
        if (auto e = numberField(body, name, value)) return e;
        f[name] = value;
    }
    // takenInBody holds partnerIds of SKUs earlier in the same request, so a repeat within one
    // product body is refused before the account-wide test.
    if (std::find(takenInBody.begin(), takenInBody.end(), partnerId) != takenInBody.end())
        return invalid("O partnerId '" + partnerId + "' aparece em mais de um SKU.");
    if (const auto owner = skuOwnerByPartnerId(partnerId, s.id))
        return Reply::error(
            422, "Já existe um SKU com o partnerId '" + partnerId + "' no produto " + std::to_string(*owner) + ".",
            Json{{"id_product", *owner}});
    Json variations = s.variations;
    // Variations are resolved only when the body has the member; otherwise the stored list stays.
    if (const auto it = body.find("variations"); it != body.end())
        if (auto e = resolveVariations(*it, variations)) return e;
    s.fields = std::move(f);
    s.variations = std::move(variations);
    return std::nullopt;
}

Reply Store::createProduct(const Json& body, bool seeding) {
    // The product keeps the body without id and skus; SKUs are stored separately and linked by id.
    Json fields = body;
    fields.erase("id");
    fields.erase("skus");
    if (auto e = checkProductFields(fields)) return *e;
    const auto skusIt = body.find("skus");
    if (skusIt == body.end() || !skusIt->is_array() || skusIt->empty())
        return invalid("O produto deve ter ao menos um SKU.");

    std::vector<Sku> skus;
    std::vector<std::string> partnerIds;
    // Every SKU is validated before anything is stored, so one refused SKU stores neither the
    // product nor any of its SKUs.
    for (const auto& skuBody : *skusIt) {
        Sku s;
        // The seeded id is set before readSku so its partnerId test skips the SKU this seed
        // replaces, and take later keeps it.
        if (seeding && skuBody.is_object()) s.id = seedId(skuBody);
        if (auto e = readSku(s, skuBody, true, textOr(fields, "title"), partnerIds)) return *e;
        partnerIds.push_back(textOr(s.fields, "partnerId"));
        skus.push_back(std::move(s));
    }
    Product p;
    // Ids are taken only after every SKU passed, so a refused product consumes none.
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
    patch.erase("skus");   // SKUs change through their own endpoints
    Json merged = it->second.fields;
    // A JSON merge patch: nested objects merge and a null removes a member, so sending "title":
    // null is refused by the check that follows.
    merged.merge_patch(patch);
    // The merged result is validated before it replaces the stored fields, so a refused patch
    // changes nothing.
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
    // A single SKU has no siblings in the body, so the list of taken partnerIds is empty.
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
    // A SKU belonging to another product answers not found for the SKU part, exactly as an unknown
    // SKU id would.
    if (s == a_.skus.end() || s->second.productId != p->first) return notFound(call.params.at(1));
    auto b = parseBody(call.body);
    if (b.error) return *b.error;
    // Edits a copy so a refused update leaves the stored SKU unchanged.
    Sku updated = s->second;
    if (auto e = readSku(updated, b.json, false, textOr(p->second.fields, "title"), {})) return *e;
    s->second = std::move(updated);
    return Reply::ok(skuDoc(s->second));
}

Reply Store::putStocks(const Call& call) {
    auto b = parseBody(call.body, false);
    if (b.error) return *b.error;
    // Accepts one stock object or an array of them; an empty array is refused.
    Json list = b.json.is_array() ? b.json : Json::array({b.json});
    if (list.empty()) return invalid("Nenhum estoque informado.");

    std::lock_guard lock(mutex_);
    std::vector<std::pair<Id, Json>> updates;   // sku id, new quantity and cost
    // First pass only validates and collects; the stored SKUs are touched only after every item
    // passed, so one bad item changes no stock.
    for (const auto& item : list) {
        if (!item.is_object()) return Reply::error(400, "Cada estoque deve ser um objeto JSON.");
        Id skuId = 0;
        // An id takes precedence over partnerId when both are given.
        if (const auto it = item.find("id"); it != item.end() && !it->is_null()) {
            const auto id = idValue(*it);
            if (!id || !a_.skus.count(*id))
                return invalid("SKU com o id '" + (it->is_string() ? it->get<std::string>() : dump(*it)) +
                               "' não encontrado.");
            skuId = *id;
        } else if (const auto pit = item.find("partnerId"); pit != item.end() && !pit->is_null()) {
            // A non-string partnerId is matched through its dump text; the loop keeps the last
            // match in id order.
            const std::string partnerId = pit->is_string() ? pit->get<std::string>() : dump(*pit);
            for (const auto& [id, s] : a_.skus)
                if (textOr(s.fields, "partnerId") == partnerId) skuId = id;
            if (!skuId) return invalid("SKU com o partnerId '" + partnerId + "' não encontrado.");
        } else {
            return invalid("Informe o 'id' ou o 'partnerId' do SKU.");
        }
        Json quantity;
        if (auto e = numberField(item, "quantity", quantity)) return *e;
        // Quantity is required; cost is optional and stays null when absent.
        if (quantity.is_null()) return required("quantity");
        Json cost;
        if (auto e = numberField(item, "cost", cost)) return *e;
        updates.push_back({skuId, Json{{"amount", quantity}, {"cost", cost}}});
    }
    // Items apply in request order, so two items for one SKU leave the later quantity; amount is
    // always replaced, cost only when given.
    for (const auto& [skuId, u] : updates) {
        Json& f = a_.skus.at(skuId).fields;
        f["amount"] = u["amount"];
        if (!u["cost"].is_null()) f["cost"] = u["cost"];
    }
    return Reply::noContent();
}

}   // namespace vtq::sim
