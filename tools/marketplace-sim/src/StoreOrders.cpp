// The store's orders: their feed and its acknowledgements, the order reads, and the status and
// invoice pushes kept as received.
#include <algorithm>
#include <stdexcept>

#include "OrderShape.h"
#include "Store.h"
#include "StoreRequest.h"

namespace vtq::sim {

using namespace request;

// ---------------------------------------------------------------- orders

std::string Store::newToken() {
    // Builds a 32-character lowercase hex token from two random draws, with 16 hex digits per draw
    // taken from the lowest four bits upward. A later acknowledgement must send back this exact
    // token.
    static const char hex[] = "0123456789abcdef";
    std::string t;
    for (int i = 0; i < 2; ++i) {
        auto v = random_();
        for (int k = 0; k < 16; ++k, v >>= 4) t += hex[v & 0xF];
    }
    return t;
}

// Stores a new order or replaces an existing one under the same id. Only missing defaults are
// filled in, so a status or createdAt given by a seed is kept. The whole stored document is
// replaced and any earlier invoice XML is dropped.
std::int64_t Store::upsertOrder(Json order, bool feed) {
    // Throws before an id is taken, so a rejected document leaves the id counter untouched.
    if (!order.is_object()) throw std::invalid_argument("cada pedido deve ser um objeto JSON");
    // A seed without an explicit id (seedId 0) gets the counter's next value. An explicit id such
    // as 40 is used as given and moves the counter past it.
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
        // Drops any earlier feed entry for this id, so an order appears in the feed at most once
        // and always with its newest token.
        std::erase_if(a_.feed, [&](const FeedItem& f) { return f.id == id; });
        a_.feed.push_back({id, newToken()});
    }
    return id;
}

// Reading the feed removes nothing; entries stay, in insertion order, until acknowledged.
Reply Store::orderFeed(const Call&) {
    std::lock_guard lock(mutex_);
    Json list = Json::array();
    for (const auto& f : a_.feed) list.push_back(Json{{"id", f.id}, {"token", f.token}});
    return Reply::ok(std::move(list));
}

Reply Store::acknowledgeFeedItem(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    // A path that does not parse as an id matches no entry, so it ends in the not-found reply
    // below.
    const auto it = std::find_if(a_.feed.begin(), a_.feed.end(), [&](const FeedItem& f) { return id && f.id == *id; });
    // The id is checked before the body, so an unknown id gets not-found even when the body is
    // malformed.
    if (it == a_.feed.end()) return notFound(call.params.at(0));
    auto b = parseBody(call.body);
    if (b.error) return *b.error;
    std::string token;
    if (auto e = textField(b.json, "token", token, true)) return *e;
    if (token != it->token) return invalid("Token inválido para o item do feed do pedido " + call.params.at(0) + ".");
    // The entry is removed only after the token matches; a wrong or blank token leaves it in the
    // feed.
    a_.feed.erase(it);
    return Reply::empty(200);
}

Reply Store::getOrder(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    const auto it = id ? a_.orders.find(*id) : a_.orders.end();
    if (it == a_.orders.end()) return notFound(call.params.at(0));
    // The stored document is shaped on the way out, so the gross setting applies to every order
    // read without changing what is stored.
    return Reply::ok(orderAnswer(it->second.document, a_.ordersWithGross));
}

// Records a push about an order as it came and how it was answered; called with the lock held.
Reply Store::received(const Call& call, const char* key, Reply reply) {
    // Keeps the path id as raw text, the unparsed body and the reply status, so refused pushes are
    // recorded as well.
    a_.received.push_back(Json{{"key", key}, {"id", call.params.at(0)}, {"body", call.body}, {"status", reply.status}});
    return reply;
}

Reply Store::putOrderStatus(const Call& call) {
    const auto id = parseId(call.params.at(0));
    std::lock_guard lock(mutex_);
    // Every exit below goes through this wrapper, so each outcome is recorded while the lock is
    // still held.
    const auto answer = [&](Reply r) { return received(call, "PutCanceledOrders", std::move(r)); };
    const auto it = id ? a_.orders.find(*id) : a_.orders.end();
    if (it == a_.orders.end()) return answer(notFound(call.params.at(0)));
    auto b = parseBody(call.body);
    if (b.error) return answer(*b.error);
    std::string status;
    if (auto e = textField(b.json, "status", status, true)) return answer(*e);
    if (status != "CANCELED") return answer(invalid("O status '" + status + "' não pode ser informado pelo vendedor."));
    Json& doc = it->second.document;
    const std::string current = textOr(doc, "status");
    // Only CONCLUDED blocks cancelling; an already canceled or invoiced order can be canceled
    // again.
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
    // Needs exactly 44 ASCII digits: 43 digits, or 44 characters with one letter, are refused.
    if (accessKey.size() != 44 ||
        !std::all_of(accessKey.begin(), accessKey.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return answer(invalid("A chave de acesso da nota fiscal deve ter 44 dígitos."));
    Json& doc = it->second.document;
    // A canceled order cannot be invoiced. A concluded or already invoiced one can, and its
    // earlier invoice is replaced.
    if (textOr(doc, "status") == "CANCELED")
        return answer(invalid("O pedido " + call.params.at(0) + " está cancelado e não pode ser faturado."));
    // The whole body is kept as the invoice, with accessKey overwritten by the text read above and
    // date added only when absent.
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
    const Json& doc = it->second.document;
    // a seed may give the invoice an order has before it is invoiced, with a null access key
    if (!doc.contains("invoice") || !doc["invoice"].is_object() ||
        !doc["invoice"].value("accessKey", Json()).is_string())
        return answer(invalid("O pedido " + call.params.at(0) + " ainda não tem nota fiscal informada."));
    // Trimming is used only for the checks; the untrimmed body is what gets stored.
    const std::string xml = trim(call.body);
    if (xml.empty()) return answer(invalid("O XML da nota fiscal está vazio."));
    if (xml.front() != '<') return answer(invalid("O corpo enviado não é um XML."));
    // Replaces any earlier XML. The reply carries the order document, which does not include the
    // XML.
    it->second.invoiceXml = call.body;
    return answer(Reply::ok(it->second.document));
}

}   // namespace vtq::sim
