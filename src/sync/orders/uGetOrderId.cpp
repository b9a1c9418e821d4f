/*
 * Gives each order document type its JSON table, which binds each mapped member to one JSON name.
 * Members marked readOnly are taken from the hub's answer but are never written into the import
 * tables. The plain types use VTQ_JSON_MAP. The three templates build their tables inside
 * jsonClass, once per variant, and the Invoiced table alone adds the invoice. The explicit
 * instantiations at the end are the definitions that the header's extern template declarations
 * refer to.
 */
#include "sync/orders/uGetOrderId.h"

namespace uGetOrderId {

using vtq::json::ClassInfo;
using vtq::json::describe;

namespace {
// Passed as a field's last attribute, this marks the member as one that is read but left out of
// what is written. It can follow other attributes, as SuppressZeroAttribute shows on the dates.
constexpr JSONMarshalled readOnly{false};
}

// Written members carry the column name of the import table they fill: FName is CLIENTE, and
// FDocumentNumberNormalized is CGC. Most read-only members keep the hub's name, since that name
// never reaches a table.
VTQ_JSON_MAP(TBuyer,
             .field(VTQ_F(FCellPhone), "TELCELENT")
             .field(VTQ_F(FDocument), "document", readOnly)
             .field(VTQ_F(FDocumentNumberNormalized), "CGC")
             .field(VTQ_F(FDocumentType), "TIPODOCUMENTO")
             .field(VTQ_F(FEmail), "EMAIL")
             .field(VTQ_F(FMarketPlaceId), "marketPlaceId", readOnly)
             .field(VTQ_F(FName), "CLIENTE")
             .field(VTQ_F(FPhone), "TELENT"))

VTQ_JSON_MAP(TShipping,
             .field(VTQ_F(FAddress), "ENDERENTFULL")
             .field(VTQ_F(FCity), "MUNICENT")
             .field(VTQ_F(FComment), "COMPLEMENTOENT")
             .field(VTQ_F(FCountry), "country", readOnly)
             .field(VTQ_F(FCountryAcronymNormalized), "countryAcronymNormalized", readOnly)
             .field(VTQ_F(FCountryNameNormalized), "PAISENT")
             .field(VTQ_F(FNeighborhood), "BAIRROENT")
             .field(VTQ_F(FNumber), "NUMEROENT")
             .field(VTQ_F(FPromisedShippingTime), "promisedShippingTime", SuppressZeroAttribute{}, readOnly)
             .field(VTQ_F(FReceiverName), "receiverName", readOnly)
             .field(VTQ_F(FReference), "reference", readOnly)
             .field(VTQ_F(FState), "ESTENT")
             .field(VTQ_F(FStateNameNormalized), "stateNameNormalized", readOnly)
             .field(VTQ_F(FStreet), "ENDERENT")
             .field(VTQ_F(FZipCode), "CEPENT"))

VTQ_JSON_MAP(TBillingAddress,
             .field(VTQ_F(FCity), "MUNICCOB")
             .field(VTQ_F(FComment), "COMPLEMENTOCOB")
             .field(VTQ_F(FCountry), "country", readOnly)
             .field(VTQ_F(FCountryAcronymNormalized), "countryAcronymNormalized", readOnly)
             .field(VTQ_F(FCountryNameNormalized), "countryNameNormalized", readOnly)
             .field(VTQ_F(FNeighborhood), "BAIRROCOB")
             .field(VTQ_F(FNumber), "NUMEROCOB")
             .field(VTQ_F(FReference), "PONTOREFER")
             .field(VTQ_F(FShipmentUserDocument), "shipmentUserDocument", readOnly)
             .field(VTQ_F(FShipmentUserDocumentType), "shipmentUserDocumentType", readOnly)
             .field(VTQ_F(FShipmentUserName), "shipmentUserName", readOnly)
             .field(VTQ_F(FState), "ESTCOB")
             .field(VTQ_F(FStateNameNormalized), "stateNameNormalized", readOnly)
             .field(VTQ_F(FStreet), "ENDERCOB")
             .field(VTQ_F(FZipCode), "CEPCOB"))

VTQ_JSON_MAP(TAnymarketAddress,
             .field(VTQ_F(FAddress), "ENDERCOMFULL")
             .field(VTQ_F(FCity), "MUNICCOM")
             .field(VTQ_F(FComment), "COMPLEMENTOCOM")
             .field(VTQ_F(FCountry), "country", readOnly)
             .field(VTQ_F(FNeighborhood), "BAIRROCOM")
             .field(VTQ_F(FNumber), "NUMEROCOM")
             .field(VTQ_F(FPromisedShippingTime), "promisedShippingTime", SuppressZeroAttribute{}, readOnly)
             .field(VTQ_F(FReceiverName), "receiverName", readOnly)
             .field(VTQ_F(FReference), "reference", readOnly)
             .field(VTQ_F(FState), "ESTCOM")
             .field(VTQ_F(FStateAcronymNormalized), "stateAcronymNormalized", readOnly)
             .field(VTQ_F(FStreet), "ENDERCOM")
             .field(VTQ_F(FZipCode), "CEPCOM"))

VTQ_JSON_MAP(TMetadata,
             .field(VTQ_F(FB2WshippingType), "B2WshippingType")
             .field(VTQ_F(FNumber_Of_Packages), "number-of-packages")
             .field(VTQ_F(FEnvvias), "Envvias")
             .field(VTQ_F(FNeedInvoiceXML), "needInvoiceXML")
             .field(VTQ_F(FPrintTag), "printTag")
             .field(VTQ_F(FRemoteCode), "remoteCode")
             .field(VTQ_F(FRemoteId), "remoteId")
             .field(VTQ_F(FVIAtotalDiscountAmount), "VIAtotalDiscountAmount"))

VTQ_JSON_MAP(TPayments,
             .field(VTQ_F(FCardOperator), "CODBANDEIRACARTAO")
             .field(VTQ_F(FGatewayFee), "gatewayFee", readOnly)
             .field(VTQ_F(FInstallments), "NUMPARCELAS")
             .field(VTQ_F(FMarketplaceFee), "marketplaceFee", readOnly)
             .field(VTQ_F(FMarketPlaceId), "marketplaceId", readOnly)
             .field(VTQ_F(FMethod), "METODO")
             .field(VTQ_F(FPaymentDetailNormalized), "paymentDetailNormalized", readOnly)
             .field(VTQ_F(FPaymentMethodNormalized), "TIPOPAGAMENTO")
             .field(VTQ_F(FStatus), "STATUSPAGAMENTO")
             .field(VTQ_F(FValue), "VLPAGO"))

VTQ_JSON_MAP(TSku,
             .field(VTQ_F(FEan), "CODAUXILIAR")
             .field(VTQ_F(FId), "id", readOnly)
             .field(VTQ_F(FPartnerId), "CODPROD")
             .field(VTQ_F(FTitle), "DESCRICAO")
             .field(VTQ_F(FShippingtype), "TIPOENVIO"))

VTQ_JSON_MAP(TProduct,
             .field(VTQ_F(FId), "id", readOnly)
             .field(VTQ_F(FTitle), "title", readOnly))

VTQ_JSON_MAP(TStocks,
             .field(VTQ_F(FAmount), "amount", readOnly)
             .field(VTQ_F(FStockLocalId), "stockLocalId", readOnly)
             .field(VTQ_F(FStockName), "stockName", readOnly))

VTQ_JSON_MAP(TInvoice,
             .field(VTQ_F(FAccessKey), "accessKey")
             .field(VTQ_F(FDate), "date", SuppressZeroAttribute{})
             .field(VTQ_F(FNumber), "number")
             .field(VTQ_F(FSeries), "series"))

// The three variants' tables come from one definition each; only the points OrderVariant names
// differ.

template <OrderVariant V>
const ClassInfo& TShippingsT<V>::jsonClass() {
    using Self = TShippingsT<V>;
    // A function-local static: the language builds it on the first call for each variant, and only
    // once even when threads call together. Each of TShippingsT's three instantiations gets its
    // own table, and every one of its members is read only.
    static const ClassInfo info =
        describe<Self>()
            .field(VTQ_F(FId), "id", readOnly)
            .field(VTQ_F(FShippingCarrierNormalized), "shippingCarrierNormalized", readOnly)
            .field(VTQ_F(FShippingCarrierTypeNormalized), "shippingCarrierTypeNormalized", readOnly)
            .field(VTQ_F(FShippingtype), "shippingtype", readOnly)
            .build();
    // The reference stays valid for the program's life, so callers may keep it.
    return info;
}

template <OrderVariant V>
const ClassInfo& TItemsT<V>::jsonClass() {
    using Self = TItemsT<V>;
    // FCreatedAt, FDocumentNumberNormalized, FId and FNumseq are written as DTABERTURAPEDPALM,
    // CGCCLI, NUMPEDRCA and NUMSEQ, but the import sets them from the order, the buyer and the
    // line position. FProduct, FSku, FStocks and FShippings are read only, so none of them is
    // written through this table.
    static const ClassInfo info =
        describe<Self>()
            .field(VTQ_F(FCreatedAt), "DTABERTURAPEDPALM", SuppressZeroAttribute{})
            .field(VTQ_F(FDocumentNumberNormalized), "CGCCLI")
            .field(VTQ_F(FId), "NUMPEDRCA")
            .field(VTQ_F(FNumseq), "NUMSEQ")
            .field(VTQ_F(FAmount), "QT")
            .field(VTQ_F(FDiscount), "VLDESCONTOITEM")
            .field(VTQ_F(FFreeShipping), "freeShipping", readOnly)
            .field(VTQ_F(FGross), "PTABELA")
            .field(VTQ_F(FIdInMarketPlace), "idInMarketPlace", readOnly)
            .field(VTQ_F(FMarketPlaceId), "marketPlaceId", readOnly)
            .field(VTQ_F(FOfficialStoreId), "officialStoreId", readOnly)
            .field(VTQ_F(FOfficialStoreName), "officialStoreName", readOnly)
            .field(VTQ_F(FOrderItemId), "orderItemId", readOnly)
            .field(VTQ_F(FProduct), "product", readOnly)
            .field(VTQ_F(FSku), "sku", readOnly)
            .list(VTQ_F(FStocks), "stocks", readOnly)
            .field(VTQ_F(FTotal), "VLITEM")
            .field(VTQ_F(FUnit), "PVENDA")
            .list(VTQ_F(FShippings), "shippings", readOnly)
            .build();
    // Same lifetime as the shippings' table: one per variant, kept for the program's life.
    return info;
}

// The order's table is the only one whose member set depends on V.
template <OrderVariant V>
const ClassInfo& TGetOrderIdT<V>::jsonClass() {
    using Self = TGetOrderIdT<V>;
    // Built in a lambda that is called at once, because the chain of fields has to break around
    // the if constexpr. The builder is therefore kept in b, and the finished table still
    // initialises the static only once.
    static const ClassInfo info = [] {
        auto b = describe<Self>();
        // FGross is written as VLATEND and FProductGross is read only, so the import has to move
        // productGross into FGross when the hub leaves gross out.
        b.field(VTQ_F(FAccountName), "ORIGEMPEDIDO")
            .field(VTQ_F(FAnymarketAddress), "anymarketAddress", readOnly)
            .field(VTQ_F(FBillingAddress), "billingAddress", readOnly)
            .field(VTQ_F(FBuyer), "buyer", readOnly)
            .field(VTQ_F(FCreatedAt), "DTABERTURAPEDPALM", SuppressZeroAttribute{})
            .field(VTQ_F(FDeliverStatus), "deliveryStatus", readOnly)
            .field(VTQ_F(FDiscount), "VLDESCONTO")
            .field(VTQ_F(FDocumentIntermediator), "documentIntermediator", readOnly)
            .field(VTQ_F(FDocumentPaymentInstitution), "documentPaymentInstitution", readOnly)
            .field(VTQ_F(FFreight), "VLFRETE")
            .field(VTQ_F(FFulfillment), "fulfillment", readOnly)
            .field(VTQ_F(FGross), "VLATEND")
            .field(VTQ_F(FId), "NUMPEDRCA")
            .field(VTQ_F(FIdAccount), "idAccount", readOnly)
            .field(VTQ_F(FInterestValue), "interestValue")
            .field(VTQ_F(FIntermediateRegistrationId), "intermediateRegistrationId", readOnly);
        // The invoice lives in a base of the invoiced document; the table addresses it as a member
        // of the document itself.
        if constexpr (hasInvoice(V))
            b.field("FInvoice", static_cast<TInvoice Self::*>(&Self::FInvoice), "invoice", readOnly);
        // The chain resumes after the optional invoice. This makes the Plain and Pagto tables
        // identical, and the Invoiced table one entry longer. FEnviarXml is written as ENVIARXML
        // even though the answer never carries it, while FMetadata, from which the import decides
        // its value, is never written. FStatus and FMarketPlaceStatus go to two distinct columns,
        // CODSTATUSPEDIDO and STATUSPEDIDO.
        b.list(VTQ_F(FItems), "items", readOnly)
            .field(VTQ_F(FMarketPlace), "marketPlace", readOnly)
            .field(VTQ_F(FMarketPlaceId), "MARKETPLACEID")
            .field(VTQ_F(FMarketPlaceNumber), "NUMPEDCLI")
            .field(VTQ_F(FMarketPlaceStatus), "STATUSPEDIDO")
            .field(VTQ_F(FMarketPlaceUrl), "marketPlaceUrl", readOnly)
            .field(VTQ_F(FMetadata), "metadata", readOnly)
            .field(VTQ_F(FNeedCollect), "needCollect", readOnly)
            .field(VTQ_F(FPaymentDate), "paymentDate", SuppressZeroAttribute{}, readOnly)
            .list(VTQ_F(FPayments), "payments", readOnly)
            .field(VTQ_F(FProductGross), "productGross", readOnly)
            .field(VTQ_F(FSellerFreight), "sellerFreight", readOnly)
            .field(VTQ_F(FShipping), "shipping", readOnly)
            .field(VTQ_F(FShippingId), "shippingId", readOnly)
            .field(VTQ_F(FShippingOptionId), "shippingOptionId", readOnly)
            .field(VTQ_F(FStatus), "CODSTATUSPEDIDO")
            .field(VTQ_F(FSubChannel), "subChannel", readOnly)
            .field(VTQ_F(FTotal), "VLTOTAL")
            .field(VTQ_F(FTransmissionStatus), "STATUSTRANSMISSAO")
            .field(VTQ_F(FEnviarXml), "ENVIARXML");
        // build() ends the builder, and its result becomes the static's value.
        return b.build();
    }();
    return info;
}

// These nine explicit instantiation definitions match the nine extern template declarations in the
// header. Other files do not instantiate these templates, so they take the jsonClass tables
// defined here. A new OrderVariant needs lines in both places, or its users fail to link.
template class TShippingsT<OrderVariant::Plain>;
template class TShippingsT<OrderVariant::Invoiced>;
template class TShippingsT<OrderVariant::Pagto>;
template class TItemsT<OrderVariant::Plain>;
template class TItemsT<OrderVariant::Invoiced>;
template class TItemsT<OrderVariant::Pagto>;
template class TGetOrderIdT<OrderVariant::Plain>;
template class TGetOrderIdT<OrderVariant::Invoiced>;
template class TGetOrderIdT<OrderVariant::Pagto>;

}  // namespace uGetOrderId
