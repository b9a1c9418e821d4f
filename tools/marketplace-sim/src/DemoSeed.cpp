/*
 * Returns the fixed demo data set, parsed from embedded JSON text. It holds a category tree,
 * brands, variation types with their values, products with their SKUs, and five orders.
 */
#include "SimServer.h"

namespace vtq::sim {

// Texts carry accents, apostrophes and double quotes on purpose: the demo shows them end to end.
Json demoSeed() {
    // The raw string has the delimiter `json`, so the `\"` sequences inside reach the JSON parser
    // unchanged and become plain double quotes in the parsed strings. Products point to child
    // categories (11, 21) and to brands by id. Each SKU names its variations by the variation
    // type's name and the value's description, for example "Voltagem": "220V". Orders point back
    // to products and SKUs by id and carry different statuses. They range from nearly every member
    // given down to a handful, and only the invoiced and concluded ones carry an invoice.
    static const char* text = R"json({
  "categories": [
    {"id": 10, "name": "Eletrodomésticos", "partnerId": "1", "priceFactor": 1, "children": [
      {"id": 11, "name": "Cafeteiras & Chaleiras", "partnerId": "11"},
      {"id": 12, "name": "Ar-condicionado", "partnerId": "12"}
    ]},
    {"id": 20, "name": "Cama, Mesa e Banho", "partnerId": "2", "children": [
      {"id": 21, "name": "Toalhas \"Premium\"", "partnerId": "21"}
    ]}
  ],
  "brands": [
    {"id": 30, "name": "Café D'Ouro", "partnerId": "10", "reducedName": "Café D'Ouro"},
    {"id": 31, "name": "Irmãos \"Bom Preço\" Ltda.", "partnerId": "11", "reducedName": "Irmãos Bom Preço"},
    {"id": 32, "name": "Açúcar & Cia", "partnerId": "12", "reducedName": "Açúcar & Cia"}
  ],
  "variations": [
    {"id": 40, "name": "Cor", "visualVariation": true, "values": [
      {"id": 401, "description": "Azul-marinho", "partnerId": "1"},
      {"id": 402, "description": "Vermelho-cereja", "partnerId": "2"}
    ]},
    {"id": 41, "name": "Voltagem", "visualVariation": false, "values": [
      {"id": 411, "description": "110V", "partnerId": "110"},
      {"id": 412, "description": "220V", "partnerId": "220"}
    ]}
  ],
  "products": [
    {"id": 50, "title": "Cafeteira Elétrica \"Expresso\"", "description": "Cafeteira para até 30 xícaras, em aço inox.",
     "category": {"id": 11}, "brand": {"id": 30}, "origin": {"id": 0}, "nbm": {"id": "85167100"},
     "warrantyText": "Garantia de 12 meses contra defeitos de fabricação.", "warrantyTime": 12,
     "height": 32, "width": 20, "weight": 1.8, "length": 24, "priceFactor": 1,
     "skus": [
       {"id": 501, "title": "Cafeteira Elétrica \"Expresso\" 110V", "partnerId": "1001", "ean": "7891000100103",
        "amount": 15, "price": 249.9, "sellPrice": 229.9, "variations": {"Voltagem": "110V"}},
       {"id": 502, "title": "Cafeteira Elétrica \"Expresso\" 220V", "partnerId": "1002", "ean": "7891000100110",
        "amount": 8, "price": 249.9, "sellPrice": 229.9, "variations": {"Voltagem": "220V"}}
     ]},
    {"id": 51, "title": "Toalha de Banho Algodão Egípcio", "description": "Toalha 70 x 140 cm, 100% algodão.",
     "category": {"id": 21}, "brand": {"id": 31}, "origin": {"id": 0},
     "height": 5, "width": 30, "weight": 0.6, "length": 40,
     "skus": [
       {"id": 511, "title": "Toalha de Banho Algodão Egípcio Azul-marinho", "partnerId": "2001",
        "ean": "7892000200106", "amount": 40, "price": 89.9, "sellPrice": 79.9,
        "variations": {"Cor": "Azul-marinho"}}
     ]}
  ],
  "orders": [
    {"id": 9001, "accountName": "Loja Demonstração", "marketPlace": "VITRINE_BRASIL",
     "marketPlaceId": "2000004567891", "marketPlaceNumber": "2000004567891", "marketPlaceStatus": "Pago",
     "marketPlaceUrl": "", "createdAt": "2024-05-20T13:45:10.000Z", "paymentDate": "2024-05-20T13:50:00.000Z",
     "status": "PAID_WAITING_SHIP", "transmissionStatus": "OK", "deliveryStatus": "PACKING",
     "discount": 0, "freight": 19.9, "sellerFreight": 19.9, "interestValue": 0, "gross": 249.9,
     "productGross": 249.9, "productNet": 229.9, "total": 249.8,
     "idAccount": 1, "fulfillment": false, "needCollect": false, "subChannel": "",
     "shippingId": "", "shippingOptionId": "",
     "documentIntermediator": "", "documentPaymentInstitution": "", "intermediateRegistrationId": "",
     "buyer": {"name": "José D'Ávila Conceição", "email": "jose.davila@example.com.br", "document": "123.456.789-09",
               "documentType": "CPF", "documentNumberNormalized": "12345678909", "phone": "(11) 3333-4444",
               "cellPhone": "(11) 98888-7777", "marketPlaceId": "778899"},
     "shipping": {"address": "Rua das Acácias, S/N - Jardim São João", "street": "Rua das Acácias", "number": "S/N",
                  "comment": "Casa \"amarela\", fundos", "neighborhood": "Jardim São João", "city": "São Paulo",
                  "state": "SP", "stateNameNormalized": "São Paulo", "zipCode": "04567-000", "country": "BR",
                  "countryAcronymNormalized": "BR", "countryNameNormalized": "Brasil",
                  "receiverName": "José D'Ávila Conceição", "reference": "Próximo à padaria",
                  "promisedShippingTime": "2024-05-27T23:59:59.000Z"},
     "billingAddress": {"street": "Rua das Acácias", "number": "S/N", "comment": "Casa \"amarela\", fundos",
                        "neighborhood": "Jardim São João", "city": "São Paulo", "state": "SP",
                        "stateNameNormalized": "São Paulo", "zipCode": "04567-000", "country": "BR",
                        "countryAcronymNormalized": "BR", "countryNameNormalized": "Brasil",
                        "reference": "Próximo à padaria", "shipmentUserName": "José D'Ávila Conceição",
                        "shipmentUserDocument": "12345678909", "shipmentUserDocumentType": "CPF"},
     "anymarketAddress": {"address": "Rua das Acácias, S/N", "street": "Rua das Acácias", "number": "S/N",
                          "comment": "Casa \"amarela\", fundos", "neighborhood": "Jardim São João",
                          "city": "São Paulo", "state": "SP", "stateAcronymNormalized": "SP", "zipCode": "04567000",
                          "country": "Brasil", "receiverName": "José D'Ávila Conceição", "reference": "",
                          "promisedShippingTime": "2024-05-27T23:59:59.000Z"},
     "metadata": {"needInvoiceXML": "true", "printTag": "false"},
     "items": [
       {"product": {"id": 50, "title": "Cafeteira Elétrica \"Expresso\""},
        "sku": {"id": 501, "title": "Cafeteira Elétrica \"Expresso\" 110V", "partnerId": "1001"},
        "amount": 1, "unit": 249.9, "gross": 249.9, "total": 229.9, "discount": 20,
        "idInMarketPlace": "VB-1234567890", "orderItemId": 1, "freeShipping": false, "marketPlaceId": "VB-1234567890",
        "officialStoreId": "", "officialStoreName": "",
        "shippings": [{"id": 1, "shippingtype": "Normal", "shippingCarrierNormalized": "Transportadora Rápida",
                       "shippingCarrierTypeNormalized": "Econômica"}],
        "stocks": [{"stockLocalId": 1, "amount": 1, "stockName": "Depósito Central"}]}
     ],
     "payments": [
       {"method": "Cartão de Crédito", "status": "Aprovado", "value": 249.8, "installments": 3,
        "cardOperator": "BANDEIRA A", "paymentMethodNormalized": "CREDIT_CARD", "paymentDetailNormalized": "Bandeira A",
        "marketplaceId": "PAY-001", "gatewayFee": 0, "marketplaceFee": 0}
     ]},
    {"id": 9002, "accountName": "Loja Demonstração", "marketPlace": "PRACA_CENTRAL",
     "marketPlaceId": "PC-02-778812", "marketPlaceNumber": "02-778812", "marketPlaceStatus": "Aguardando pagamento",
     "createdAt": "2024-05-21T09:12:00.000Z", "status": "PENDING", "transmissionStatus": "OK",
     "deliveryStatus": "UNKNOWN", "discount": 0, "freight": 0, "interestValue": 0, "productGross": 159.8,
     "productNet": 159.8, "total": 159.8,
     "buyer": {"name": "Maria das Graças O'Neill", "email": "graca.oneill@example.com.br",
               "document": "987.654.321-00", "documentType": "CPF", "documentNumberNormalized": "98765432100", "phone": "(21) 2222-3333",
               "cellPhone": "(21) 97777-6666"},
     "shipping": {"address": "Avenida Atlântica, 1702 - Copacabana", "street": "Avenida Atlântica", "number": "1702",
                  "comment": "Apto. 1201", "neighborhood": "Copacabana", "city": "Rio de Janeiro", "state": "RJ",
                  "zipCode": "22021-001", "countryNameNormalized": "Brasil"},
     "billingAddress": {"street": "Avenida Atlântica", "number": "1702", "comment": "Apto. 1201",
                        "neighborhood": "Copacabana", "city": "Rio de Janeiro", "state": "RJ", "zipCode": "22021-001"},
     "anymarketAddress": {"address": "Avenida Atlântica, 1702", "street": "Avenida Atlântica", "number": "1702",
                          "comment": "Apto. 1201", "neighborhood": "Copacabana", "city": "Rio de Janeiro",
                          "state": "RJ", "zipCode": "22021001"},
     "metadata": {"B2WshippingType": "b2wentregadirect"},
     "items": [
       {"product": {"id": 51, "title": "Toalha de Banho Algodão Egípcio"},
        "sku": {"id": 511, "title": "Toalha de Banho Algodão Egípcio Azul-marinho", "partnerId": "2001"},
        "amount": 2, "unit": 79.9, "gross": 79.9, "total": 159.8, "discount": 0,
        "shippings": [{"id": 2, "shippingtype": "Expressa", "shippingCarrierNormalized": "Entrega Direta"}]}
     ],
     "payments": [
       {"method": "Boleto Bancário", "status": "Pendente", "value": 159.8, "installments": 1,
        "paymentMethodNormalized": "BOLETO"}
     ]},
    {"id": 9003, "accountName": "Loja Demonstração", "marketPlace": "FEIRA_ONLINE", "marketPlaceId": "FO-55120",
     "marketPlaceNumber": "55120", "marketPlaceStatus": "Cancelado", "createdAt": "2024-05-19T18:30:00.000Z",
     "status": "CANCELED", "cancelDate": "2024-05-19T21:02:13-03:00", "deliveryStatus": "NOT_DELIVERED",
     "discount": 0, "freight": 12.5, "gross": 229.9, "productGross": 229.9, "total": 242.4,
     "buyer": {"name": "Antônio Sérgio \"Tonhão\" Araújo", "document": "111.222.333-96", "documentType": "CPF",
               "documentNumberNormalized": "11122233396"},
     "shipping": {"street": "Travessa São Benedito", "number": "45", "neighborhood": "Centro",
                  "city": "Belo Horizonte", "state": "MG", "zipCode": "30110-010"},
     "items": [
       {"sku": {"id": 502, "title": "Cafeteira Elétrica \"Expresso\" 220V", "partnerId": "1002"},
        "amount": 1, "unit": 229.9, "gross": 229.9, "total": 229.9}
     ],
     "payments": [{"method": "Pix", "status": "Estornado", "value": 242.4, "installments": 1}]},
    {"id": 9004, "accountName": "Loja Demonstração", "marketPlace": "MERCADO_DIGITAL", "marketPlaceId": "MD-88213",
     "marketPlaceNumber": "88213", "marketPlaceStatus": "Faturado", "createdAt": "2024-05-18T10:05:00.000Z",
     "status": "INVOICED", "deliveryStatus": "SHIPPED", "discount": 0, "freight": 0, "gross": 119.8,
     "productGross": 119.8, "total": 119.8,
     "buyer": {"name": "Lúcia Helena Peçanha", "document": "222.333.444-05", "documentType": "CPF",
               "documentNumberNormalized": "22233344405"},
     "items": [
       {"sku": {"id": 503, "title": "Toalha de Banho \"Premium\" Azul", "partnerId": "1003"},
        "amount": 2, "unit": 59.9, "gross": 119.8, "total": 119.8}
     ],
     "payments": [{"method": "Pix", "status": "Aprovado", "value": 119.8, "installments": 1}],
     "invoice": {"accessKey": "35240512345678000190550010000004561000004567", "number": "456",
                 "series": "1", "date": "2024-05-19T14:00:00.000Z"}},
    {"id": 9005, "accountName": "Loja Demonstração", "marketPlace": "FEIRA_ONLINE", "marketPlaceId": "FO-55098",
     "marketPlaceNumber": "55098", "marketPlaceStatus": "Entregue", "createdAt": "2024-05-10T08:40:00.000Z",
     "status": "CONCLUDED", "deliveryStatus": "DELIVERED", "discount": 0, "freight": 9.9, "gross": 59.9,
     "productGross": 59.9, "total": 69.8,
     "buyer": {"name": "Raimundo Nonato Guimarães", "document": "333.444.555-14", "documentType": "CPF",
               "documentNumberNormalized": "33344455514"},
     "items": [
       {"sku": {"id": 503, "title": "Toalha de Banho \"Premium\" Azul", "partnerId": "1003"},
        "amount": 1, "unit": 59.9, "gross": 59.9, "total": 59.9}
     ],
     "payments": [{"method": "Cartão de Crédito", "status": "Aprovado", "value": 69.8, "installments": 1}],
     "invoice": {"accessKey": "35240512345678000190550010000003211000003219", "number": "321",
                 "series": "1", "date": "2024-05-11T09:00:00.000Z"}}
  ]
})json";
    // The text pointer is static, but the text is parsed again on every call, so each caller gets
    // its own document and can change it freely. Json::parse throws if the text is not valid JSON.
    // The money fields agree with each other. In the first order, the item's total is 249.9 − 20 =
    // 229.9, and the order's total is 229.9 + 19.9 freight = 249.8. In the third order, the total
    // is 229.9 + 12.5 = 242.4. In the second order, 2 units at 79.9 give 159.8 with no freight.
    return Json::parse(text);
}

}  // namespace vtq::sim
