#pragma once
// One marketplace order as the hub's order-by-id answer delivers it. Members are read under the
// hub's names and written under the column names of the ERP's order-import tables, so a written
// member (or sub-object) inserted as JSON fills the column of the same name. Read-only members are
// never written. The same member set serves three documents, which differ only as OrderVariant
// says: TGetOrderId (import), TGetOrderIdInvoiced (import of an invoiced order, with its invoice)
// and TGetOrderIdPagto (payment-status check). Every sub-object exists from construction on.
// Where the hub's members differ from the written ones, the import reads what the hub sends: the
// order's money from productGross when the deprecated gross is absent, the buyer's tax number
// from the typed document when the normalised one is empty; the delivery state is never written.

#include "api/json/Pkg.Json.DTO.h"

struct TRetornoApi;

namespace uGetOrderId {

enum class OrderVariant { Plain, Invoiced, Pagto };

// The point in which the three documents differ.
constexpr bool hasInvoice(OrderVariant v) { return v == OrderVariant::Invoiced; }

class TBuyer {
public:
    QString FCellPhone;
    QString FDocument;
    QString FDocumentNumberNormalized;   // customer tax number, digits
    QString FDocumentType;
    QString FEmail;
    QString FMarketPlaceId;
    QString FName;
    QString FPhone;
    VTQ_JSON_CLASS
};

// Delivery address.
class TShipping {
public:
    QString FAddress;
    QString FCity;
    QString FComment;
    QString FCountry;
    QString FCountryAcronymNormalized;
    QString FCountryNameNormalized;
    QString FNeighborhood;
    QString FNumber;
    QDateTime FPromisedShippingTime;
    QString FReceiverName;
    QString FReference;
    QString FState;
    QString FStateNameNormalized;
    QString FStreet;
    QString FZipCode;
    VTQ_JSON_CLASS
};

class TBillingAddress {
public:
    QString FCity;
    QString FComment;
    QString FCountry;
    QString FCountryAcronymNormalized;
    QString FCountryNameNormalized;
    QString FNeighborhood;
    QString FNumber;
    QString FReference;
    QString FShipmentUserDocument;
    QString FShipmentUserDocumentType;
    QString FShipmentUserName;
    QString FState;
    QString FStateNameNormalized;
    QString FStreet;
    QString FZipCode;
    VTQ_JSON_CLASS
};

// The address as the hub normalises it.
class TAnymarketAddress {
public:
    QString FAddress;
    QString FCity;
    QString FComment;
    QString FCountry;
    QString FNeighborhood;
    QString FNumber;
    QDateTime FPromisedShippingTime;
    QString FReceiverName;
    QString FReference;
    QString FState;
    QString FStateAcronymNormalized;
    QString FStreet;
    QString FZipCode;
    VTQ_JSON_CLASS
};

// Never written as a whole; the import reads it to decide ENVIARXML.
class TMetadata {
public:
    QString FB2WshippingType;
    QString FNumber_Of_Packages;
    bool FEnvvias = false;
    bool FNeedInvoiceXML = false;
    bool FPrintTag = false;
    QString FRemoteCode;
    QString FRemoteId;
    QString FVIAtotalDiscountAmount;
    VTQ_JSON_CLASS
};

// One payment; written, it is one payment row.
class TPayments {
public:
    QString FCardOperator;
    double FGatewayFee = 0;
    qint32 FInstallments = 0;
    double FMarketplaceFee = 0;
    QString FMarketPlaceId;
    QString FMethod;
    QString FPaymentDetailNormalized;
    QString FPaymentMethodNormalized;
    QString FStatus;
    double FValue = 0;
    VTQ_JSON_CLASS
};

// Written by the import as part of the item row.
class TSku {
public:
    QString FEan;          // bar code
    qint64 FId = 0;
    QString FPartnerId;    // the ERP product code
    QString FTitle;
    QString FShippingtype;   // set by the import
    VTQ_JSON_CLASS
};

class TProduct {
public:
    qint64 FId = 0;
    QString FTitle;
    VTQ_JSON_CLASS
};

class TStocks {
public:
    qint32 FAmount = 0;
    qint64 FStockLocalId = 0;
    QString FStockName;
    VTQ_JSON_CLASS
};

// The invoice of an invoiced order; written only by itself.
class TInvoice {
public:
    QString FAccessKey;
    QDateTime FDate;
    QString FNumber;
    QString FSeries;
    VTQ_JSON_CLASS
};

template <OrderVariant V>
class TShippingsT {
public:
    qint64 FId = 0;
    QString FShippingCarrierNormalized;
    QString FShippingCarrierTypeNormalized;
    QString FShippingtype;   // the hub's "shippingtype"; the import writes it as TIPOENVIO and TIPOFRETE
    VTQ_JSON_CLASS
};

// One order line; written together with its sku, it is one item row.
template <OrderVariant V>
class TItemsT : public TJsonDTO {
public:
    QDateTime FCreatedAt;                // set by the import from the order
    QString FDocumentNumberNormalized;   // set by the import from the buyer
    qint64 FId = 0;                      // set by the import to the order number
    qint32 FNumseq = 0;                  // set by the import to the line position
    double FAmount = 0;                  // quantity
    double FDiscount = 0;
    bool FFreeShipping = false;
    double FGross = 0;                   // replaced by the import with the unit table price
    QString FIdInMarketPlace;
    QString FMarketPlaceId;
    QString FOfficialStoreId;
    QString FOfficialStoreName;
    qint64 FOrderItemId = 0;
    TProduct FProduct;
    TSku FSku;
    TListPair<TStocks> FStocks;
    double FTotal = 0;
    double FUnit = 0;
    TListPair<TShippingsT<V>> FShippings;

    // sem chamador: Stocks
    TObjectList<TStocks>& Stocks() { return FStocks.list(); }
    TObjectList<TShippingsT<V>>& Shippings() { return FShippings.list(); }
    VTQ_JSON_DTO
};

template <bool>
struct InvoicePart {};
template <>
struct InvoicePart<true> {
    TInvoice FInvoice;
};

template <OrderVariant V>
class TGetOrderIdT : public TJsonDTO, public InvoicePart<hasInvoice(V)> {
public:
    using TItems = TItemsT<V>;
    using TShippings = TShippingsT<V>;

    QString FAccountName;
    TAnymarketAddress FAnymarketAddress;
    TBillingAddress FBillingAddress;
    TBuyer FBuyer;
    QDateTime FCreatedAt;
    QString FDeliverStatus;   // the hub's delivery state (PACKING, SHIPPED, ...); read only
    double FDiscount = 0;
    QString FDocumentIntermediator;
    QString FDocumentPaymentInstitution;
    double FFreight = 0;
    bool FFulfillment = false;
    double FGross = 0;   // deprecated at the hub; productGross when absent
    qint64 FId = 0;   // the marketplace order number
    qint64 FIdAccount = 0;
    double FInterestValue = 0;
    QString FIntermediateRegistrationId;
    TListPair<TItems> FItems;
    QString FMarketPlace;
    QString FMarketPlaceId;
    QString FMarketPlaceNumber;
    QString FMarketPlaceStatus;
    QString FMarketPlaceUrl;
    TMetadata FMetadata;
    bool FNeedCollect = false;
    QDateTime FPaymentDate;
    TListPair<TPayments> FPayments;
    double FProductGross = 0;
    double FSellerFreight = 0;
    TShipping FShipping;
    QString FShippingId;
    QString FShippingOptionId;
    QString FStatus;   // "CANCELED", "INVOICED", "CONCLUDED", "PENDING", "PAID_WAITING_SHIP" ...
    QString FSubChannel;
    double FTotal = 0;
    QString FTransmissionStatus;
    QString FEnviarXml;   // "S" or "N"; never in the answer, set by the import

    TObjectList<TItems>& Items() { return FItems.list(); }
    TObjectList<TPayments>& Payments() { return FPayments.list(); }

    // Fetches the order and, unless the hub has it cancelled, invoiced or concluded, writes it
    // into the three import tables and runs the ERP's import for it, all in one transaction.
    // "Ok" when imported; "Cancelado" (the feed record's STATUS set to the hub's "CANCELED"),
    // "Faturado", "Concluido" when nothing was to be imported; otherwise (404, a failed fetch, an
    // answer about another order, a failed part of the import) the failure's text, with nothing
    // of this import left behind: the session's uncommitted work, the caller's for this order
    // included, is rolled back. The payment check's document answers "Cancelar" for a cancelled
    // order and imports any other. Never throws.
    QString sincronizar(qint64 pOrderId);
    // The same with the hub's answer for the order already at hand.
    QString sincronizarCom(qint64 pOrderId, const TRetornoApi& pResposta);
    // Whether the last sincronizar/sincronizarCom refused the order for what the hub's answer
    // holds (lines or buyer missing, money unreadable, another order's answer, a line of quantity 0,
    // a value the import tables refuse): the same answer is refused again. False after an import
    // and after any other failure (no answer, the connection, a lock, ...).
    bool recusadoPeloConteudo() const { return recusadoPeloConteudo_; }
    // The caller writes the routine-log line of a refusal for content itself (with what it does
    // about it); the import then writes none. Other failures are logged as ever.
    void deixarRegistroDaRecusa() { registrarRecusa_ = false; }
    // Fetches the order again and copies it into its feed record (deleted when the hub answers
    // 404). "Ok", or why the record could not be updated (a failed fetch is such a failure).
    // Never throws.
    QString atualizar(qint64 pOrderId)
        requires(V != OrderVariant::Pagto);
    // The same with the hub's answer for the order already at hand.
    QString atualizarCom(qint64 pOrderId, const TRetornoApi& pResposta) requires(V != OrderVariant::Pagto);
    // The payment-status check's document keeps the queue operations, empty; nothing calls them.
    qint32 validar()
        requires(V == OrderVariant::Pagto);
    QString obter()
        requires(V == OrderVariant::Pagto);
    QString gerarLog(const QString& pJson)
        requires(V == OrderVariant::Pagto);
    VTQ_JSON_DTO

private:
    bool recusadoPeloConteudo_ = false;
    bool registrarRecusa_ = true;
};

// The pause after the ERP's import block, before the import is committed (milliseconds, 3000
// unless the installation says otherwise). Set at start-up; read by every import, any thread.
void definirEsperaIntegracao(int pMs);
int esperaIntegracao();

extern template class TShippingsT<OrderVariant::Plain>;
extern template class TShippingsT<OrderVariant::Invoiced>;
extern template class TShippingsT<OrderVariant::Pagto>;
extern template class TItemsT<OrderVariant::Plain>;
extern template class TItemsT<OrderVariant::Invoiced>;
extern template class TItemsT<OrderVariant::Pagto>;
extern template class TGetOrderIdT<OrderVariant::Plain>;
extern template class TGetOrderIdT<OrderVariant::Invoiced>;
extern template class TGetOrderIdT<OrderVariant::Pagto>;

using TGetOrderId = TGetOrderIdT<OrderVariant::Plain>;
using TItems = TGetOrderId::TItems;
using TShippings = TGetOrderId::TShippings;

}  // namespace uGetOrderId

using uGetOrderId::TGetOrderId;
