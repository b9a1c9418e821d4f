// Order documents: one hub answer loaded into the three documents, each member read under the
// hub's name and written under its import-table column.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "sync/orders/uGetOrderId.h"
#include "sync/orders/uGetOrderIdInvoiced.h"
#include "sync/orders/uGetOrderIdPagto.h"

namespace {

using vtq::json::ClassInfo;
using vtq::json::Json;
using vtq::json::MemberInfo;
using vtq::json::toJsonValue;

// An order as the hub answers it, paid and invoiced, with a member no document declares.
const char* const kOrder = R"json({
  "id": 987654321012,
  "accountName": "Loja Demo",
  "marketPlaceId": "2000012345678",
  "marketPlaceNumber": "MLB-2000012345678",
  "marketPlace": "MERCADO_LIVRE",
  "marketPlaceUrl": "https://orders.example.invalid/2000012345678",
  "marketPlaceStatus": "paid",
  "subChannel": "classic",
  "createdAt": "2026-12-10T14:03:22-03:00",
  "paymentDate": "2026-12-10T14:05:00.120-03:00",
  "transmissionStatus": "OK",
  "status": "PAID_WAITING_SHIP",
  "deliveryStatus": "PACKING",
  "idAccount": 4321,
  "discount": 10.5,
  "freight": 25.9,
  "sellerFreight": 12.0,
  "interestValue": 1.25,
  "gross": 330.4,
  "productGross": 330.4,
  "total": 347.05,
  "fulfillment": false,
  "needCollect": true,
  "shippingId": "44112233",
  "shippingOptionId": "opt-7",
  "documentIntermediator": "03007331000141",
  "documentPaymentInstitution": "10573521000191",
  "intermediateRegistrationId": "shop-77",
  "channelFeeDetail": {"x": 1},
  "shipping": {
    "address": "Rua {A} 100%, 100 - Apto 4",
    "city": "São Paulo",
    "comment": "Apto 4",
    "country": "Brasil",
    "countryAcronymNormalized": "BR",
    "countryNameNormalized": "Brasil",
    "neighborhood": "Vila Mariana",
    "number": "100",
    "promisedShippingTime": "2026-12-15T23:59:59-03:00",
    "receiverName": "Zé \"Maré\" D'Ávila",
    "reference": "perto do mercado",
    "state": "SP",
    "stateNameNormalized": "São Paulo",
    "street": "Rua {A} 100%",
    "zipCode": "04101-300"
  },
  "billingAddress": {
    "city": "Campinas",
    "comment": "Sala 2",
    "country": "Brasil",
    "countryAcronymNormalized": "BR",
    "countryNameNormalized": "Brasil",
    "neighborhood": "Centro",
    "number": "55",
    "reference": "esquina",
    "shipmentUserDocument": "12345678909",
    "shipmentUserDocumentType": "CPF",
    "shipmentUserName": "Zé Maré",
    "state": "SP",
    "stateNameNormalized": "São Paulo",
    "street": "Av. Brasil",
    "zipCode": "13010-000"
  },
  "anymarketAddress": {
    "address": "Rua A, 100",
    "city": "Sao Paulo",
    "comment": "Apto 4",
    "country": "BR",
    "neighborhood": "Vila Mariana",
    "number": "100",
    "promisedShippingTime": "2026-12-15T23:59:59-03:00",
    "receiverName": "Ze Mare",
    "reference": "mercado",
    "state": "SP",
    "stateAcronymNormalized": "SP",
    "street": "Rua A",
    "zipCode": "04101300"
  },
  "buyer": {
    "cellPhone": "11987654321",
    "document": "123.456.789-09",
    "documentNumberNormalized": "12345678909",
    "documentType": "CPF",
    "email": "ze@example.invalid",
    "marketPlaceId": "BUYER-1",
    "name": "Zé \"Maré\" D'Ávila",
    "phone": "1133334444"
  },
  "payments": [{
    "cardOperator": "VISA",
    "gatewayFee": 1.5,
    "installments": 3,
    "marketplaceFee": 30.1,
    "marketplaceId": "PAY-9",
    "method": "credit_card",
    "paymentDetailNormalized": "VISA",
    "paymentMethodNormalized": "CREDIT_CARD",
    "status": "approved",
    "value": 347.05
  }],
  "items": [{
    "amount": 2,
    "discount": 9.6,
    "freeShipping": false,
    "gross": 170.0,
    "idInMarketPlace": "MLB123",
    "marketPlaceId": "ITEM-1",
    "officialStoreId": "55",
    "officialStoreName": "Loja Oficial",
    "orderItemId": 5500000001,
    "total": 330.4,
    "unit": 165.2,
    "product": {"id": 778899, "title": "Cafeteira"},
    "sku": {"id": 556677, "title": "Cafeteira Elétrica 110V", "partnerId": "10452", "ean": "7891234567895"},
    "stocks": [{"amount": 2, "stockLocalId": 3001, "stockName": "CD São Paulo"}],
    "shippings": [{"id": 9001, "shippingCarrierNormalized": "Correios",
                   "shippingCarrierTypeNormalized": "SEDEX", "shippingtype": "Normal"}]
  }],
  "metadata": {
    "B2WshippingType": "B2W_ENTREGA", "number-of-packages": "1", "Envvias": true,
    "needInvoiceXML": true, "printTag": false, "remoteCode": "RC-1", "remoteId": "RID-9",
    "VIAtotalDiscountAmount": "0.00"
  },
  "invoice": {"accessKey": "35261212345678000199550010000123451000123456", "series": "1",
              "number": "12345", "date": "2026-12-11T09:30:00-03:00"}
})json";

// Parses the hub answer, drops its "invoice" member and serialises it again. The N document is
// loaded from this text, so its invoice members must read back empty: "" for the strings and
// kZeroDate for the date.
QString withoutInvoice() {
    Json v = Json::parse(kOrder);
    v.erase("invoice");
    return QString::fromStdString(v.dump());
}

// The documents the table covers: the three classes, and the invoiced one loaded from the answer
// without its invoice.
enum : unsigned { P = 1, I = 2, G = 4, N = 8, All = P | I | G | N, None = 0 };

// One sub-object of a loaded document: every value member by field name, and its written form.
struct Part {
    // Every value member keyed by its field name, such as "FAccountName", as the member's own
    // write renders it. This holds members the document never writes too, so each table row can be
    // checked on the read side alone.
    Json read;
    // The sub-object as toJsonValue writes it, keyed by column names such as "ORIGEMPEDIDO". It
    // holds only the members the document writes, and the final size check in the table test
    // relies on that.
    Json written;
};

// Keeps only members of Kind::Value, so nested objects and lists are left out here; load gives
// each of them a Part of its own. Every value is produced by m->write(obj), which makes the read
// view independent of what toJsonValue chooses to emit.
Json everyValue(const ClassInfo& ci, const void* obj) {
    Json out = Json::object();
    for (const auto& m : ci.members())
        if (m->kind == MemberInfo::Kind::Value) out[m->fieldName.toStdString()] = m->write(obj);
    return out;
}

// Builds both views of one object; T must provide a static jsonClass() describing its members.
template <class T>
Part part(const T& obj) {
    return {everyValue(T::jsonClass(), &obj), toJsonValue(obj)};
}

// Loads one document and splits it into Parts keyed exactly as Row::where names them, with "" for
// the top level. Every load must leave Skipped() empty, the answer and the answer without its
// invoice alike.
template <class Doc>
std::map<std::string, Part> load(const QString& text) {
    Doc d;
    d.setAsJson(text);
    EXPECT_TRUE(d.Skipped().empty());
    std::map<std::string, Part> parts;
    parts[""] = part(d);
    parts["buyer"] = part(d.FBuyer);
    parts["shipping"] = part(d.FShipping);
    parts["billingAddress"] = part(d.FBillingAddress);
    parts["anymarketAddress"] = part(d.FAnymarketAddress);
    parts["metadata"] = part(d.FMetadata);
    // The counts are checked, and on a mismatch the function returns before any [0] is taken, so
    // an empty list is never indexed. The rows for the missing parts then stop the test at the
    // ASSERT_NE in the table test.
    EXPECT_EQ(d.Payments().Count(), 1);
    EXPECT_EQ(d.Items().Count(), 1);
    if (d.Payments().Count() != 1 || d.Items().Count() != 1) return parts;
    parts["payments[0]"] = part(d.Payments()[0]);
    auto& item = d.Items()[0];
    parts["items[0]"] = part(item);
    parts["items[0].sku"] = part(item.FSku);
    parts["items[0].product"] = part(item.FProduct);
    EXPECT_EQ(item.Stocks().Count(), 1);
    EXPECT_EQ(item.Shippings().Count(), 1);
    // Guarded like the payments and items above: a stock or shipping part exists only when its
    // list has exactly one entry.
    if (item.Stocks().Count() == 1) parts["items[0].stocks[0]"] = part(item.Stocks()[0]);
    if (item.Shippings().Count() == 1) parts["items[0].shippings[0]"] = part(item.Shippings()[0]);
    // A compile-time check. Only document types with an FInvoice member get an "invoice" part, so
    // the loads of TGetOrderId and TGetOrderIdPagto have no such key, and the table test expects
    // that.
    if constexpr (requires { d.FInvoice; }) parts["invoice"] = part(d.FInvoice);
    return parts;
}

// One expected member of one sub-object. It is checked in every document whose bit is set in
// present, and its column must appear in the written form exactly in the documents whose bit is
// set in written.
struct Row {
    // A key of the map load returns: "" for the top level, otherwise a name such as
    // "items[0].sku".
    const char* where;    // sub-object
    const char* field;
    // Looked up in Part::written. For a row that nothing writes it is the name that must stay
    // absent there.
    const char* column;   // the written name; the JSON name of a read-only member
    // Compared as Json with both the read value and, where written, the written value. Dates are
    // expected in UTC with milliseconds: "2026-12-10T14:03:22-03:00" adds three hours and becomes
    // "2026-12-10T17:03:22.000Z".
    Json value;           // read, and written where written
    unsigned written;     // documents that write the member
    unsigned present = All;
};

// A named empty string, so the rows for date members read as dates, not as text members.
const std::string kZeroDate;   // a zero date reads back and is written as ""

// For example, FDeliverStatus has written None. It must read "PACKING" under its field name in all
// four documents, while "deliveryStatus" must be absent from every top-level written form.
const Row kRows[] = {
    {"", "FAccountName", "ORIGEMPEDIDO", "Loja Demo", All},
    {"", "FCreatedAt", "DTABERTURAPEDPALM", "2026-12-10T17:03:22.000Z", All},
    // A delivery state, never written (the header's TIPOFRETE comes from the lines).
    {"", "FDeliverStatus", "deliveryStatus", "PACKING", None},
    {"", "FDiscount", "VLDESCONTO", 10.5, All},
    {"", "FDocumentIntermediator", "documentIntermediator", "03007331000141", None},
    {"", "FDocumentPaymentInstitution", "documentPaymentInstitution", "10573521000191", None},
    {"", "FFreight", "VLFRETE", 25.9, All},
    {"", "FFulfillment", "fulfillment", false, None},
    {"", "FGross", "VLATEND", 330.4, All},
    {"", "FId", "NUMPEDRCA", 987654321012LL, All},
    {"", "FIdAccount", "idAccount", 4321, None},
    {"", "FInterestValue", "interestValue", 1.25, All},
    {"", "FIntermediateRegistrationId", "intermediateRegistrationId", "shop-77", None},
    {"", "FMarketPlace", "marketPlace", "MERCADO_LIVRE", None},
    {"", "FMarketPlaceId", "MARKETPLACEID", "2000012345678", All},
    {"", "FMarketPlaceNumber", "NUMPEDCLI", "MLB-2000012345678", All},
    {"", "FMarketPlaceStatus", "STATUSPEDIDO", "paid", All},
    {"", "FMarketPlaceUrl", "marketPlaceUrl", "https://orders.example.invalid/2000012345678", None},
    {"", "FNeedCollect", "needCollect", true, None},
    {"", "FPaymentDate", "paymentDate", "2026-12-10T17:05:00.120Z", None},
    {"", "FProductGross", "productGross", 330.4, None},
    {"", "FSellerFreight", "sellerFreight", 12.0, None},
    {"", "FShippingId", "shippingId", "44112233", None},
    {"", "FShippingOptionId", "shippingOptionId", "opt-7", None},
    {"", "FStatus", "CODSTATUSPEDIDO", "PAID_WAITING_SHIP", All},
    {"", "FSubChannel", "subChannel", "classic", None},
    {"", "FTotal", "VLTOTAL", 347.05, All},
    {"", "FTransmissionStatus", "STATUSTRANSMISSAO", "OK", All},
    {"", "FEnviarXml", "ENVIARXML", "", All},

    {"buyer", "FCellPhone", "TELCELENT", "11987654321", All},
    {"buyer", "FDocument", "document", "123.456.789-09", None},
    {"buyer", "FDocumentNumberNormalized", "CGC", "12345678909", All},
    {"buyer", "FDocumentType", "TIPODOCUMENTO", "CPF", All},
    {"buyer", "FEmail", "EMAIL", "ze@example.invalid", All},
    {"buyer", "FMarketPlaceId", "marketPlaceId", "BUYER-1", None},
    {"buyer", "FName", "CLIENTE", "Zé \"Maré\" D'Ávila", All},
    {"buyer", "FPhone", "TELENT", "1133334444", All},

    {"shipping", "FAddress", "ENDERENTFULL", "Rua {A} 100%, 100 - Apto 4", All},
    {"shipping", "FCity", "MUNICENT", "São Paulo", All},
    {"shipping", "FComment", "COMPLEMENTOENT", "Apto 4", All},
    {"shipping", "FCountry", "country", "Brasil", None},
    {"shipping", "FCountryAcronymNormalized", "countryAcronymNormalized", "BR", None},
    {"shipping", "FCountryNameNormalized", "PAISENT", "Brasil", All},
    {"shipping", "FNeighborhood", "BAIRROENT", "Vila Mariana", All},
    {"shipping", "FNumber", "NUMEROENT", "100", All},
    {"shipping", "FPromisedShippingTime", "promisedShippingTime", "2026-12-16T02:59:59.000Z", None},
    {"shipping", "FReceiverName", "receiverName", "Zé \"Maré\" D'Ávila", None},
    {"shipping", "FReference", "reference", "perto do mercado", None},
    {"shipping", "FState", "ESTENT", "SP", All},
    {"shipping", "FStateNameNormalized", "stateNameNormalized", "São Paulo", None},
    {"shipping", "FStreet", "ENDERENT", "Rua {A} 100%", All},
    {"shipping", "FZipCode", "CEPENT", "04101-300", All},

    {"billingAddress", "FCity", "MUNICCOB", "Campinas", All},
    {"billingAddress", "FComment", "COMPLEMENTOCOB", "Sala 2", All},
    {"billingAddress", "FCountry", "country", "Brasil", None},
    {"billingAddress", "FCountryAcronymNormalized", "countryAcronymNormalized", "BR", None},
    {"billingAddress", "FCountryNameNormalized", "countryNameNormalized", "Brasil", None},
    {"billingAddress", "FNeighborhood", "BAIRROCOB", "Centro", All},
    {"billingAddress", "FNumber", "NUMEROCOB", "55", All},
    {"billingAddress", "FReference", "PONTOREFER", "esquina", All},
    {"billingAddress", "FShipmentUserDocument", "shipmentUserDocument", "12345678909", None},
    {"billingAddress", "FShipmentUserDocumentType", "shipmentUserDocumentType", "CPF", None},
    {"billingAddress", "FShipmentUserName", "shipmentUserName", "Zé Maré", None},
    {"billingAddress", "FState", "ESTCOB", "SP", All},
    {"billingAddress", "FStateNameNormalized", "stateNameNormalized", "São Paulo", None},
    {"billingAddress", "FStreet", "ENDERCOB", "Av. Brasil", All},
    {"billingAddress", "FZipCode", "CEPCOB", "13010-000", All},

    {"anymarketAddress", "FAddress", "ENDERCOMFULL", "Rua A, 100", All},
    {"anymarketAddress", "FCity", "MUNICCOM", "Sao Paulo", All},
    {"anymarketAddress", "FComment", "COMPLEMENTOCOM", "Apto 4", All},
    {"anymarketAddress", "FCountry", "country", "BR", None},
    {"anymarketAddress", "FNeighborhood", "BAIRROCOM", "Vila Mariana", All},
    {"anymarketAddress", "FNumber", "NUMEROCOM", "100", All},
    {"anymarketAddress", "FPromisedShippingTime", "promisedShippingTime", "2026-12-16T02:59:59.000Z", None},
    {"anymarketAddress", "FReceiverName", "receiverName", "Ze Mare", None},
    {"anymarketAddress", "FReference", "reference", "mercado", None},
    {"anymarketAddress", "FState", "ESTCOM", "SP", All},
    {"anymarketAddress", "FStateAcronymNormalized", "stateAcronymNormalized", "SP", None},
    {"anymarketAddress", "FStreet", "ENDERCOM", "Rua A", All},
    {"anymarketAddress", "FZipCode", "CEPCOM", "04101300", All},

    // Written only by itself, under the hub's names.
    {"metadata", "FB2WshippingType", "B2WshippingType", "B2W_ENTREGA", All},
    {"metadata", "FNumber_Of_Packages", "number-of-packages", "1", All},
    {"metadata", "FEnvvias", "Envvias", true, All},
    {"metadata", "FNeedInvoiceXML", "needInvoiceXML", true, All},
    {"metadata", "FPrintTag", "printTag", false, All},
    {"metadata", "FRemoteCode", "remoteCode", "RC-1", All},
    {"metadata", "FRemoteId", "remoteId", "RID-9", All},
    {"metadata", "FVIAtotalDiscountAmount", "VIAtotalDiscountAmount", "0.00", All},

    {"payments[0]", "FCardOperator", "CODBANDEIRACARTAO", "VISA", All},
    {"payments[0]", "FGatewayFee", "gatewayFee", 1.5, None},
    {"payments[0]", "FInstallments", "NUMPARCELAS", 3, All},
    {"payments[0]", "FMarketplaceFee", "marketplaceFee", 30.1, None},
    {"payments[0]", "FMarketPlaceId", "marketplaceId", "PAY-9", None},
    {"payments[0]", "FMethod", "METODO", "credit_card", All},
    {"payments[0]", "FPaymentDetailNormalized", "paymentDetailNormalized", "VISA", None},
    {"payments[0]", "FPaymentMethodNormalized", "TIPOPAGAMENTO", "CREDIT_CARD", All},
    {"payments[0]", "FStatus", "STATUSPAGAMENTO", "approved", All},
    {"payments[0]", "FValue", "VLPAGO", 347.05, All},

    // Order date, tax number, order number and line position come from the import.
    {"items[0]", "FCreatedAt", "DTABERTURAPEDPALM", kZeroDate, All},
    {"items[0]", "FDocumentNumberNormalized", "CGCCLI", "", All},
    {"items[0]", "FId", "NUMPEDRCA", 0, All},
    {"items[0]", "FNumseq", "NUMSEQ", 0, All},
    {"items[0]", "FAmount", "QT", 2.0, All},
    {"items[0]", "FDiscount", "VLDESCONTOITEM", 9.6, All},
    {"items[0]", "FFreeShipping", "freeShipping", false, None},
    {"items[0]", "FGross", "PTABELA", 170.0, All},
    {"items[0]", "FIdInMarketPlace", "idInMarketPlace", "MLB123", None},
    {"items[0]", "FMarketPlaceId", "marketPlaceId", "ITEM-1", None},
    {"items[0]", "FOfficialStoreId", "officialStoreId", "55", None},
    {"items[0]", "FOfficialStoreName", "officialStoreName", "Loja Oficial", None},
    {"items[0]", "FOrderItemId", "orderItemId", 5500000001LL, None},
    {"items[0]", "FTotal", "VLITEM", 330.4, All},
    {"items[0]", "FUnit", "PVENDA", 165.2, All},

    {"items[0].sku", "FEan", "CODAUXILIAR", "7891234567895", All},
    {"items[0].sku", "FId", "id", 556677, None},
    {"items[0].sku", "FPartnerId", "CODPROD", "10452", All},
    {"items[0].sku", "FTitle", "DESCRICAO", "Cafeteira Elétrica 110V", All},
    {"items[0].sku", "FShippingtype", "TIPOENVIO", "", All},

    {"items[0].product", "FId", "id", 778899, None},
    {"items[0].product", "FTitle", "title", "Cafeteira", None},

    {"items[0].stocks[0]", "FAmount", "amount", 2, None},
    {"items[0].stocks[0]", "FStockLocalId", "stockLocalId", 3001, None},
    {"items[0].stocks[0]", "FStockName", "stockName", "CD São Paulo", None},

    {"items[0].shippings[0]", "FId", "id", 9001, None},
    {"items[0].shippings[0]", "FShippingCarrierNormalized", "shippingCarrierNormalized", "Correios", None},
    {"items[0].shippings[0]", "FShippingCarrierTypeNormalized", "shippingCarrierTypeNormalized", "SEDEX", None},
    {"items[0].shippings[0]", "FShippingtype", "shippingtype", "Normal", None, All},

    {"invoice", "FAccessKey", "accessKey", "35261212345678000199550010000123451000123456", I | N, I},
    {"invoice", "FDate", "date", "2026-12-11T12:30:00.000Z", I | N, I},
    {"invoice", "FNumber", "number", "12345", I | N, I},
    {"invoice", "FSeries", "series", "1", I | N, I},
    {"invoice", "FAccessKey", "accessKey", "", I | N, N},
    {"invoice", "FDate", "date", kZeroDate, I | N, N},
    {"invoice", "FNumber", "number", "", I | N, N},
    {"invoice", "FSeries", "series", "", I | N, N},
};

// Loads the same answer into the three document classes, plus the invoiced class without its
// invoice, then checks each against kRows.
TEST(OrderDocuments, EveryMemberReadUnderTheHubNameAndWrittenUnderItsColumn) {
    const QString full = QString::fromUtf8(kOrder);
    // Keyed by document bit; std::map iterates in key order, so the documents are checked as P, I,
    // G, N.
    const std::map<unsigned, std::pair<const char*, std::map<std::string, Part>>> docs = {
        {P, {"TGetOrderId", load<TGetOrderId>(full)}},
        {I, {"TGetOrderIdInvoiced", load<TGetOrderIdInvoiced>(full)}},
        {G, {"TGetOrderIdPagto", load<TGetOrderIdPagto>(full)}},
        {N, {"TGetOrderIdInvoiced without invoice", load<TGetOrderIdInvoiced>(withoutInvoice())}},
    };
    for (const auto& [bit, doc] : docs) {
        const auto& [name, parts] = doc;
        // Collects the columns the table expects each sub-object to write. The final size check
        // compares against it, so any extra written key fails.
        std::map<std::string, std::map<std::string, Json>> columns;   // written, per sub-object
        for (const Row& r : kRows) {
            SCOPED_TRACE(std::string(name) + " " + r.where + "." + r.field);
            const auto p = parts.find(r.where);
            // A row that does not apply to this document is skipped. For an invoice row in P or G
            // it also checks that no "invoice" part was built, which keeps the requires-expression
            // in load honest.
            if (!(r.present & bit)) {
                if (std::string(r.where) == "invoice" && !(bit & (I | N))) {
                    EXPECT_EQ(p, parts.end());
                }
                continue;
            }
            // ASSERT_* returns from the whole test body. A missing part or field therefore ends
            // the checks of every later row and document, not only this one.
            ASSERT_NE(p, parts.end());
            ASSERT_TRUE(p->second.read.contains(r.field));
            EXPECT_EQ(p->second.read[r.field], r.value);
            // A written row must carry the same value under its column; for 102 and 165.2 alike
            // the written form keeps the read value unchanged.
            if (r.written & bit) {
                ASSERT_TRUE(p->second.written.contains(r.column));
                EXPECT_EQ(p->second.written[r.column], r.value);
                columns[r.where][r.column] = r.value;
            } else {
                // An unwritten member must not leak into the written form under its JSON name.
                EXPECT_FALSE(p->second.written.contains(r.column));
            }
        }
        // Nothing is written beyond the table.
        for (const auto& [where, p] : parts) {
            SCOPED_TRACE(std::string(name) + " " + where);
            EXPECT_EQ(p.written.size(), columns[where].size()) << p.written.dump();
        }
    }
}

// Checks that text with escaped quotes, accents, braces and a percent sign comes out of the writer
// unchanged.
TEST(OrderDocuments, QuotesAccentsAndBracesSurviveTheWrittenText) {
    TGetOrderIdInvoiced d;
    d.setAsJson(QString::fromUtf8(kOrder));
    // Written text, not a Json value, so the check covers the writer's escaping. The quotes must
    // appear as \" and the accents as raw UTF-8.
    const QString shipping = vtq::json::toJson(d.FShipping);
    EXPECT_TRUE(shipping.contains(QString::fromUtf8(R"("ENDERENT":"Rua {A} 100%")"))) << shipping.toStdString();
    const QString buyer = vtq::json::toJson(d.FBuyer);
    EXPECT_TRUE(buyer.contains(QString::fromUtf8(R"("CLIENTE":"Zé \"Maré\" D'Ávila")"))) << buyer.toStdString();

    // The written row reads back under its column names unchanged.
    uGetOrderId::TBuyer again;
    // Reads the buyer text written from the invoiced document into a uGetOrderId::TBuyer. This
    // only works if that type reads the same column names it writes.
    vtq::json::fromJson(again, buyer);
    EXPECT_EQ(again.FName, QString::fromUtf8("Zé \"Maré\" D'Ávila"));
    uGetOrderId::TShipping street;
    // The same round trip for the shipping sub-object: the street must come back with its braces
    // and percent sign intact.
    vtq::json::fromJson(street, shipping);
    EXPECT_EQ(street.FStreet, QStringLiteral("Rua {A} 100%"));
    // Writing the re-read object must give byte-for-byte the text it was read from, so member
    // order and escaping are stable across a round trip.
    EXPECT_EQ(vtq::json::toJson(street), shipping);
}

}  // namespace
