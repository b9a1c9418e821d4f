// Marketplace answer documents: realistic answers in, the stored written form out.

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <type_traits>

#include "api/documents/uGetBrandsFull.h"
#include "api/documents/uGetCategoriesFull.h"
#include "api/documents/uSaveBrandsResponseErrors.h"
#include "api/documents/uSaveBrandsResponseOk.h"
#include "api/documents/uSaveCategoriesResponseErrors.h"
#include "api/documents/uSaveCategoriesResponseOk.h"
#include "api/documents/uSavePricesResponseErrors.h"
#include "api/documents/uSaveProductsResponseErrors.h"
#include "api/documents/uSaveProductsResponseOk.h"
#include "api/documents/uSaveSkusResponseErrors.h"
#include "api/documents/uSaveSkusResponseOk.h"
#include "api/documents/uSaveStocksResponseErrors.h"
#include "api/documents/uSaveVariationsTypeResponseErrors.h"
#include "api/documents/uSaveVariationsTypeResponseOk.h"
#include "api/documents/uSaveVariationsValueResponseErrors.h"
#include "api/documents/uSaveVariationsValueResponseOk.h"
#include "api/documents/uSearchProducts.h"

namespace {

// Decodes source literals as UTF-8, so accented texts compare as written.
QString u8(const char* s) { return QString::fromUtf8(s); }

// Loads `in` into a new document of type Doc and returns its written form and what `read` takes.
struct ErrorDocCase {
    // name labels the trace. idName is the member written under "resources" in the written form.
    const char* name;
    const char* idName;
    const char* fieldName;   // the id's member name less its F, which also fills it
    // load text, then return written form, message and resources id
    std::function<std::tuple<QString, QString, qint64>(const QString&)> run;
};

template <class Doc>
std::function<std::tuple<QString, QString, qint64>(const QString&)> runner() {
    // Builds a new Doc on each call, so every answer is loaded into defaults; it returns
    // ToString(), FMessage and FResources.FId. Any Doc used here must have those members.
    return [](const QString& text) {
        Doc d;
        d.setAsJson(text);
        return std::make_tuple(d.ToString(), d.FMessage, d.FResources.FId);
    };
}

TEST(ErrorDocuments, SevenWithResources) {
    // Seven error documents that share one shape and differ only in the name of the resources id;
    // stocks, checked last, has no resources member in its written form.
    const ErrorDocCase docs[] = {
        {"categories", "id_category", "IdCategory", runner<TSaveCategoriesResponseErrors>()},
        {"brands", "id_brand", "IdBrand", runner<TSaveBrandsResponseErrors>()},
        {"variation types", "id_variation_type", "IdVariationType", runner<TSaveVariationsTypeResponseErrors>()},
        {"variation values", "id_variation_value", "IdVariationValue", runner<TSaveVariationsValueResponseErrors>()},
        {"products", "id_product", "IdProduct", runner<TSaveProductsResponseErrors>()},
        {"skus", "id_product", "IdProduct", runner<TSaveSkusResponseErrors>()},
        {"prices", "id_product", "IdProduct", runner<TSavePricesResponseErrors>()},
    };
    for (const ErrorDocCase& doc : docs) {
        SCOPED_TRACE(doc.name);
        // Every expected written form gets its resources member name by substituting this id for
        // %1.
        const QString id = QString::fromLatin1(doc.idName);

        // A full answer: members no document declares are dropped from the written form.
        auto [written, message, rid] = doc.run(
            u8(R"({"code": "422", "message": "Já existe um cadastro \"D'Água & Cia\" – verifique.",)"
               R"( "details": [{"field": "name", "message": "duplicado"}], "resources": {"%1": 98765432109}})")
                .arg(id));
        EXPECT_EQ(message, u8("Já existe um cadastro \"D'Água & Cia\" – verifique."));
        // 98765432109 is above 2^31, so the resources id must hold 64-bit values.
        EXPECT_EQ(rid, 98765432109);
        EXPECT_EQ(written, u8(R"({"code":"422","message":"Já existe um cadastro \"D'Água & Cia\" – verifique.",)"
                              R"("resources":{"%1":98765432109}})")
                               .arg(id));

        // No "resources": written with the id 0 all the same.
        std::tie(written, message, rid) = doc.run(u8(R"({"code": "404", "message": "Recurso não encontrado."})"));
        // With no "resources" member the written form still carries the id member, set to 0.
        EXPECT_EQ(written, u8(R"({"code":"404","message":"Recurso não encontrado.","resources":{"%1":0}})").arg(id));

        // An empty body gives an empty message.
        std::tie(written, message, rid) = doc.run(QString());
        EXPECT_EQ(message, "");
        // An empty body leaves every member at its default: empty code and message, id 0.
        EXPECT_EQ(written, QStringLiteral(R"({"code":"","message":"","resources":{"%1":0}})").arg(id));

        // "Message" with a capital letter still fills it, and is written as "message".
        std::tie(written, message, rid) = doc.run(u8(R"({"Code": 500, "Message": "Erro interno"})"));
        EXPECT_EQ(message, "Erro interno");
        // The numeric "Code" 500 is stored and written as the text "500", and the capitalised keys
        // are written in lower case.
        EXPECT_EQ(written, QStringLiteral(R"({"code":"500","message":"Erro interno","resources":{"%1":0}})").arg(id));

        // The id under its member name, in any case, fills it; a bare "id" does not.
        std::tie(written, message, rid) =
            doc.run(QStringLiteral(R"({"resources": {"%1": 12}})").arg(QString::fromLatin1(doc.fieldName).toLower()));
        EXPECT_EQ(rid, 12);
        std::tie(written, message, rid) = doc.run(QStringLiteral(R"({"resources": {"id": 12}})"));
        // A bare "id" under resources matches no member, so the written form keeps 0.
        EXPECT_EQ(written, QStringLiteral(R"({"code":"","message":"","resources":{"%1":0}})").arg(id));
    }

    TSaveStocksResponseErrors stocks;
    stocks.setAsJson(u8(R"({"code": "400", "message": "Estoque inválido", "resources": {"id_product": 5}})"));
    // The stocks error document has no resources member, so id_product is read and dropped, and
    // only code and message are written.
    EXPECT_EQ(stocks.ToString(), u8(R"({"code":"400","message":"Estoque inválido"})"));
}

// Answers with members of another type than the document declares: what converts is stored, what
// cannot is skipped and named, and the rest of the answer is kept (a product answer keeps its id).
TEST(AnswerDocuments, MistypedMembersConvertOrAreSkippedAlone) {
    using Probe = std::function<std::pair<QString, QStringList>(const QString&)>;
    // Collects each skipped member's text in order; the cases compare the lists joined by
    // newlines, so order matters.
    auto skippedOf = [](const TJsonDTO& d) {
        QStringList out;
        for (const vtq::json::SkippedMember& s : d.Skipped()) out << s.text();
        return out;
    };
    // The members the product queue writes back and the ones around them.
    const Probe product = [&](const QString& text) {
        TSaveProductsResponseOk d;
        // The category name is set before loading. "category=0/keep" in the results then shows
        // that a missing or skipped category object leaves the member as it was.
        d.FCategory.FName = "keep";
        d.setAsJson(text);
        QStringList skus;
        // Each SKU is printed as id:amount:price.
        for (auto& s : d.Skus()) skus << QStringLiteral("%1:%2:%3").arg(s.FId).arg(s.FAmount).arg(s.FPrice);
        return std::make_pair(QStringLiteral("id=%1 priceFactor=%2 height=%3 title=%4 hasVariations=%5 "
                                             "category=%6/%7 brand=%8 skus=%9")
                                  .arg(d.FId).arg(d.FPriceFactor).arg(d.FHeight).arg(d.FTitle)
                                  .arg(d.FHasVariations ? "true" : "false").arg(d.FCategory.FId).arg(d.FCategory.FName)
                                  .arg(d.FBrand.FId).arg(skus.join(',')),
                              skippedOf(d));
    };
    auto written = [&](auto tag) -> Probe {
        // The tag is a std::type_identity, and its ::type picks the document type, so one lambda
        // yields a probe that loads and writes that type.
        return [&](const QString& text) {
            typename decltype(tag)::type d;
            d.setAsJson(text);
            return std::make_pair(d.ToString(), skippedOf(d));
        };
    };
    const Probe category = written(std::type_identity<TSaveCategoriesResponseOk>{});
    const Probe categoryError = written(std::type_identity<TSaveCategoriesResponseErrors>{});
    const Probe productError = written(std::type_identity<TSaveProductsResponseErrors>{});
    const Probe tree = [&](const QString& text) {
        TGetCategoriesFull d;
        d.setAsJson(text);
        QStringList items;
        for (auto& i : d.Items()) {
            QStringList children;
            for (auto& c : i.Children()) children << QStringLiteral("%1(%2)").arg(c.FId).arg(c.Children().Count());
            // Each top item is printed as id:priceFactor, then its children as id(number of
            // grandchildren).
            items << QStringLiteral("%1:%2[%3]").arg(i.FId).arg(i.FPriceFactor).arg(children.join(','));
        }
        return std::make_pair(items.join(' '), skippedOf(d));
    };

    struct Case {
        const char* name;
        // The probe is held by reference; the probes are locals of this test and outlive the
        // cases.
        const Probe& probe;
        const char* in;
        const char* out;
        QStringList skipped;
    };
    const Case cases[] = {
        // the hub's decimals stay decimals
        {"product, decimal price factor and SKU amounts",
         product,
         R"({"id": 4401122, "title": "Camiseta", "priceFactor": 1.5, "height": 2.5,
             "skus": [{"id": 990001, "amount": 9.6, "price": 59.9}, {"id": 990002, "amount": 2.4999, "price": 10}]})",
         "id=4401122 priceFactor=1.5 height=2.5 title=Camiseta hasVariations=false category=0/keep brand=0 "
         "skus=990001:9.6:59.9,990002:2.4999:10",
         {}},
        {"product, a negative half",
         product,
         R"({"id": 4401122, "priceFactor": -2.5})",
         "id=4401122 priceFactor=-2.5 height=0 title= hasVariations=false category=0/keep brand=0 skus=",
         {}},
        {"product, numbers as text and text as number",
         product,
         R"({"id": "4401122", "priceFactor": " 3 ", "height": "2.75", "title": 12345, "hasVariations": "true",
             "skus": [{"id": "990001", "amount": "4.0", "price": "59.90"}]})",
         "id=4401122 priceFactor=3 height=2.75 title=12345 hasVariations=true category=0/keep brand=0 "
         "skus=990001:4:59.9",
         {}},
        {"product, array and number where objects are declared",
         product,
         R"({"id": 4401122, "category": [], "brand": 31, "title": "Camiseta", "priceFactor": 1})",
         "id=4401122 priceFactor=1 height=0 title=Camiseta hasVariations=false category=0/keep brand=0 skus=",
         {"category: expected an object, got an array", "brand: expected an object, got 31"}},
        {"product, object where the SKU list is declared",
         product,
         R"({"id": 4401122, "skus": {"id": 990001}, "title": "Camiseta"})",
         "id=4401122 priceFactor=0 height=0 title=Camiseta hasVariations=false category=0/keep brand=0 skus=",
         {"skus: expected an array, got an object"}},
        {"product, SKU list with a stray element",
         product,
         R"({"id": 4401122, "skus": [{"id": 990001, "amount": 1, "price": 5}, 990002, {"id": 990003, "price": [1]}]})",
         "id=4401122 priceFactor=0 height=0 title= hasVariations=false category=0/keep brand=0 "
         "skus=990001:1:5,990003:0:0",
         {"skus[1]: expected an object, got 990002", "skus[2].price: expected a number, got an array"}},
        {"product, numbers that do not fit and texts that are no numbers",
         product,
         R"({"id": 18446744073709551615, "priceFactor": 3000000000, "height": "alto", "hasVariations": 1,
             "title": ["Camiseta"], "skus": [{"id": 1e300, "amount": -2147483649, "price": "nan"}]})",
         "id=0 priceFactor=3e+09 height=0 title= hasVariations=false category=0/keep brand=0 skus=0:-2.14748e+09:0",
         {"id: expected a 64-bit whole number, got 18446744073709551615", "height: expected a number, got \"alto\"",
          "hasVariations: expected true or false, got 1", "title: expected a text, got an array",
          "skus[0].id: expected a 64-bit whole number, got 1e+300", "skus[0].price: expected a number, got \"nan\""}},
        {"category, decimal factor and list for parent",
         category,
         R"({"id": 120, "name": "Calçados", "parent": [], "partnerId": 4, "priceFactor": 1.5})",
         R"({"definitionPriceScope":"","id":120,"name":"Calçados","parent":{"id":0,"partnerId":""},)"
         R"("partnerId":"4","path":"","priceFactor":1.5})",
         {"parent: expected an object, got an array"}},
        {"category, parent id that is no number",
         category,
         R"({"id": 120, "parent": {"id": "onze", "partnerId": true}})",
         R"({"definitionPriceScope":"","id":120,"name":"","parent":{"id":0,"partnerId":"true"},)"
         R"("partnerId":"","path":"","priceFactor":0.0})",
         {"parent.id: expected a 64-bit whole number, got \"onze\""}},
        {"category tree, stray values at every level",
         tree,
         R"([{"id": 1, "priceFactor": 1.5, "children": [{"id": 2, "children": "nenhum"}, {"id": 3, "children": []}]},
             7, {"id": 5, "children": {"id": 6}}])",
         "1:1.5[2(0),3(0)] 5:0[]",
         {"Items[0].children[0].children: expected an array, got \"nenhum\"", "Items[1]: expected an object, got 7",
          "Items[2].children: expected an array, got an object"}},
        {"category tree, an object in place of the list",
         tree,
         R"({"Items": {"id": 1}})",
         "",
         {"Items: expected an array, got an object"}},
        {"category error, empty list for resources",
         categoryError,
         R"({"code": 422, "message": "Categoria já existe", "resources": []})",
         R"({"code":"422","message":"Categoria já existe","resources":{"id_category":0}})",
         {"resources: expected an object, got an array"}},
        {"category error, id as decimal",
         categoryError,
         R"({"code": "422", "message": "Categoria já existe", "resources": {"id_category": 77.0}})",
         R"({"code":"422","message":"Categoria já existe","resources":{"id_category":77}})",
         {}},
        {"product error, number for resources and object for message",
         productError,
         R"({"code": "400", "message": {"pt": "Produto inválido"}, "resources": 5, "Message": "Produto inválido"})",
         R"({"code":"400","message":"Produto inválido","resources":{"id_product":0}})",
         {"message: expected a text, got an object", "resources: expected an object, got 5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case is loaded from UTF-8 text, and both the result and the ordered skipped list
        // must match exactly.
        auto [out, skipped] = c.probe(u8(c.in));
        EXPECT_EQ(out.toStdString(), c.out);
        EXPECT_EQ(skipped.join('\n').toStdString(), c.skipped.join('\n').toStdString());
    }
}

TEST(SuccessDocuments, ProductWithSkus) {
    const QString answer = u8(R"({
        "id": 4401122, "title": "Camiseta \"Básica\" Algodão", "description": "<p>Descrição com acentuação</p>",
        "category": {"id": 77, "name": "Vestuário", "path": "Moda/Vestuário", "partnerId": "12"},
        "brand": {"id": 31, "name": "Marca D'Ouro", "reducedName": "D'Ouro", "partnerId": "9"},
        "origin": {"id": 0, "description": "Nacional"},
        "warrantyText": "90 dias", "height": 2.5, "width": 30, "weight": 0.35, "length": 40,
        "priceFactor": 1, "calculatedPrice": false, "definitionPriceScope": "SKU",
        "hasVariations": true, "isProductActive": true, "allowAutomaticSkuMarketplaceCreation": true,
        "images": [{"index": 1, "main": true, "url": "http://img/1.jpg"}],
        "characteristics": [{"index": 1, "name": "Tecido", "value": "Algodão"}],
        "skus": [
            {"id": 990001, "title": "Camiseta P", "partnerId": "123-P", "ean": "7891234567895",
             "amount": 10, "price": 59.9, "sellPrice": 49.9, "additionalTime": 0, "stockLocalId": 3,
             "variations": [{"id": 501, "description": "P", "type": {"id": 50, "name": "Tamanho", "visualVariation": false}}]},
            {"id": 990002, "title": "Camiseta M", "partnerId": "123-M", "amount": 0, "price": 59.9, "sellPrice": 59.9,
             "variations": []}
        ]})");
    TSaveProductsResponseOk d;
    d.setAsJson(answer);
    EXPECT_EQ(d.FId, 4401122);
    ASSERT_EQ(d.Skus().Count(), 2);
    EXPECT_EQ(d.Skus()[0].FId, 990001);
    EXPECT_EQ(d.Skus()[0].Variations()[0].FType.FName, "Tamanho");
    EXPECT_EQ(d.FBrand.FReducedName, "D'Ouro");
    // The written form keeps only declared members, in alphabetical order: images,
    // characteristics, warrantyText and category.partnerId are dropped. Decimal members gain ".0"
    // (40 as 40.0). The second SKU's missing ean, stockLocalId and additionalTime are written with
    // their defaults.
    EXPECT_EQ(
        d.ToString(),
        u8(R"({"allowAutomaticSkuMarketplaceCreation":true,)"
           R"("brand":{"id":31,"name":"Marca D'Ouro","partnerId":"9","reducedName":"D'Ouro"},)"
           R"("calculatedPrice":false,"category":{"id":77,"name":"Vestuário","path":"Moda/Vestuário"},)"
           R"("definitionPriceScope":"SKU","description":"<p>Descrição com acentuação</p>","hasVariations":true,)"
           R"("height":2.5,"id":4401122,"isProductActive":true,"length":40.0,)"
           R"("origin":{"description":"Nacional","id":0},"priceFactor":1.0,)"
           R"("skus":[{"additionalTime":0,"amount":10.0,"ean":"7891234567895","id":990001,"partnerId":"123-P",)"
           R"("price":59.9,"sellPrice":49.9,"stockLocalId":3,"title":"Camiseta P",)"
           R"("variations":[{"description":"P","id":501,"type":{"id":50,"name":"Tamanho","visualVariation":false}}]},)"
           R"({"additionalTime":0,"amount":0.0,"ean":"","id":990002,"partnerId":"123-M","price":59.9,)"
           R"("sellPrice":59.9,"stockLocalId":0,"title":"Camiseta M","variations":[]}],)"
           R"("title":"Camiseta \"Básica\" Algodão","weight":0.35,"width":30.0})"));

    TSaveProductsResponseOk noSkus;
    noSkus.setAsJson(R"({"id": 5, "skus": []})");
    EXPECT_EQ(noSkus.Skus().Count(), 0);
    // Indexing past the end of the SKU list throws std::out_of_range instead of returning an
    // element.
    EXPECT_THROW(noSkus.Skus()[0], std::out_of_range);
}

TEST(SuccessDocuments, WrittenForms) {
    struct Case {
        const char* name;
        std::function<QString(const QString&)> run;
        const char* in;
        const char* out;
    };
    auto as = [](auto tag) {
        return [](const QString& text) {
            typename decltype(tag)::type d;
            d.setAsJson(text);
            return d.ToString();
        };
    };
    // Members that are not declared are read and dropped: the brand's null logo, the variation
    // type's values and the variation value's type. A top category with no parent is written with
    // a default parent, and 3000000001, above 2^31, keeps its full value.
    const Case cases[] = {
        {"category", as(std::type_identity<TSaveCategoriesResponseOk>{}),
         R"({"id": 120, "name": "Calçados \"Infantis\"", "partnerId": "4", "path": "Moda/Calçados",
             "parent": {"id": 11, "partnerId": "1", "name": "Moda"}, "priceFactor": 1, "definitionPriceScope": "SKU"})",
         R"({"definitionPriceScope":"SKU","id":120,"name":"Calçados \"Infantis\"","parent":{"id":11,"partnerId":"1"},)"
         R"("partnerId":"4","path":"Moda/Calçados","priceFactor":1.0})"},
        {"top category without parent", as(std::type_identity<TSaveCategoriesResponseOk>{}), R"({"id": 11})",
         R"({"definitionPriceScope":"","id":11,"name":"","parent":{"id":0,"partnerId":""},"partnerId":"","path":"",)"
         R"("priceFactor":0.0})"},
        {"brand", as(std::type_identity<TSaveBrandsResponseOk>{}),
         R"({"id": 3000000001, "name": "Pão de Açúcar", "reducedName": "Pão", "partnerId": "77", "logo": null})",
         R"({"id":3000000001,"name":"Pão de Açúcar","partnerId":"77","reducedName":"Pão"})"},
        {"variation type", as(std::type_identity<TSaveVariationsTypeResponseOk>{}),
         R"({"id": 50, "name": "Cor", "visualVariation": true, "values": [{"id": 1}]})",
         R"({"id":50,"name":"Cor","visualVariation":true})"},
        {"variation value", as(std::type_identity<TSaveVariationsValueResponseOk>{}),
         R"({"id": 501, "description": "Azul-marinho", "partnerId": "AZ", "type": {"id": 50}})",
         R"({"description":"Azul-marinho","id":501,"partnerId":"AZ"})"},
        {"sku", as(std::type_identity<TSaveSkusResponseOk>{}),
         R"({"id": 990003, "title": "Camiseta G", "partnerId": "123-G", "amount": 2.0, "price": 10, "sellPrice": 9.99,
             "variations": [{"id": 503, "description": "G", "type": {"id": 50, "name": "Tamanho"}}]})",
         R"({"additionalTime":0,"amount":2.0,"ean":"","id":990003,"partnerId":"123-G","price":10.0,"sellPrice":9.99,)"
         R"("stockLocalId":0,"title":"Camiseta G","variations":[{"description":"G","id":503,)"
         R"("type":{"id":50,"name":"Tamanho","visualVariation":false}}]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(u8(c.in)).toStdString(), c.out);
    }
}

TEST(CatalogueDocuments, CategoryTree) {
    using namespace uGetCategoriesFull;
    TGetCategoriesFull tree;
    // The answer is a bare array; it fills Items. The written form puts it under "items".
    tree.setAsJson(u8(R"([
        {"id": 1, "name": "Moda", "partnerId": "1", "path": "Moda", "priceFactor": 1, "children": [
            {"id": 2, "name": "Calçados", "parent": {"id": 1, "partnerId": "1"}, "children": [
                {"id": 3, "name": "Tênis \"Corrida\"", "children": [{"id": 4, "name": "Infantil", "children": []}]}]}]},
        {"id": 5, "name": "Casa", "children": []}])"));
    ASSERT_EQ(tree.Items().Count(), 2);
    // Levels below the top are TChildren and carry a parent; the top items have none, as the
    // written form shows.
    TChildren& level2 = tree.Items()[0].Children()[0];
    EXPECT_EQ(level2.FParent.FId, 1);
    EXPECT_EQ(level2.Children()[0].FName, u8("Tênis \"Corrida\""));
    EXPECT_EQ(level2.Children()[0].Children()[0].FId, 4);
    EXPECT_EQ(tree.Items()[1].Children().Count(), 0);
    // Only the top items are written without a "parent" member; every deeper level writes one,
    // filled with defaults where the answer had none.
    EXPECT_EQ(
        tree.ToString(),
        u8(R"({"items":[{"children":[{"children":[{"children":[{"children":[],"id":4,"name":"Infantil",)"
           R"("parent":{"id":0,"partnerId":""},"partnerId":"","path":"","priceFactor":0.0}],"id":3,)"
           R"("name":"Tênis \"Corrida\"","parent":{"id":0,"partnerId":""},"partnerId":"","path":"",)"
           R"("priceFactor":0.0}],"id":2,"name":"Calçados","parent":{"id":1,"partnerId":"1"},"partnerId":"",)"
           R"("path":"","priceFactor":0.0}],"id":1,"name":"Moda","partnerId":"1","path":"Moda","priceFactor":1.0},)"
           R"({"children":[],"id":5,"name":"Casa","partnerId":"","path":"","priceFactor":0.0}]})"));
}

TEST(CatalogueDocuments, BrandPageAndProductSearch) {
    TGetBrandsFull brands;
    brands.setAsJson(u8(R"({"links": [{"rel": "next", "href": "http://x/brands?offset=2&limit=2"}],
        "content": [{"id": 31, "name": "Marca D'Ouro", "reducedName": "D'Ouro", "partnerId": "9"},
                    {"id": 32, "name": "Pão \"Caseiro\""}],
        "page": {"size": 2, "totalElements": 5, "totalPages": 3, "number": 0}})"));
    ASSERT_EQ(brands.Content().Count(), 2);
    EXPECT_EQ(brands.Content()[1].FName, u8("Pão \"Caseiro\""));
    EXPECT_EQ(brands.Links()[0].FRel, "next");
    EXPECT_EQ(brands.FPage.FTotalElements, 5);
    // The brand page's counts are written as whole numbers, unlike the search page's below.
    EXPECT_EQ(vtq::json::toJson(brands.FPage), R"({"number":0,"size":2,"totalElements":5,"totalPages":3})");

    // Search answer: read under the marketplace's names, written under the search tables' columns.
    TSearchProducts search;
    search.setAsJson(u8(R"({"content": [{"id": 4401122, "title": "Camiseta", "description": "Algodão",
        "brand": {"id": 31, "name": "D'Ouro", "partnerId": "9", "reducedName": "DO"},
        "category": {"id": 77, "name": "Vestuário", "path": "Moda/Vestuário"},
        "nbm": {"id": "61091000", "description": "Camisetas"}, "origin": {"id": 0, "description": "Nacional"},
        "model": "Básica", "gender": "UNISEX", "warrantyTime": 3, "warrantyText": "90 dias", "priceFactor": 1.5,
        "height": 2, "width": 30, "weight": 0.3, "length": 40, "videoUrl": "http://v",
        "characteristics": [{"index": 1, "name": "Tecido", "value": "Algodão"}],
        "skus": [{"id": 990001, "title": "P", "partnerId": "123-P", "ean": "789", "amount": 4, "price": 59.9,
                  "sellPrice": 49.9, "productId": 4401122,
                  "variations": [{"id": 501, "description": "P", "type": {"id": 50, "name": "Tamanho"}}]}]}],
        "links": [], "page": {"size": 1, "totalElements": 1, "totalPages": 1, "number": 0}})"));
    ASSERT_EQ(search.Content().Count(), 1);
    // The search page writes the same counts as decimals.
    EXPECT_EQ(vtq::json::toJson(search.FPage), R"({"number":0.0,"size":1.0,"totalElements":1.0,"totalPages":1.0})");
    uSearchProducts::TContent& product = search.Content()[0];
    EXPECT_EQ(product.FBrand.FReducedName, "DO");
    EXPECT_EQ(vtq::json::toJson(product.FBrand),
              u8(R"({"BRAND_ID":31,"BRAND_NAME":"D'Ouro","BRAND_PARTNERID":"9","BRAND_REDUCEDNAME":"DO"})"));
    EXPECT_EQ(vtq::json::toJson(product.FCategory),
              u8(R"({"CATEGORY_ID":77,"CATEGORY_NAME":"Vestuário","CATEGORY_PATH":"Moda/Vestuário"})"));
    EXPECT_EQ(product.FNbm.FId, "61091000");
    EXPECT_EQ(product.Characteristics()[0].FValue, u8("Algodão"));
    EXPECT_EQ(product.Skus()[0].FProductId, 4401122);
    EXPECT_EQ(product.Skus()[0].Variations()[0].FType.FId, 50);
    // The product's written form uses the search tables' column names: id becomes PRODUCTID, and
    // origin's members are not written (ORIGIN is {}). Brand, category, nbm, characteristics and
    // SKUs are left out; they are written by their own members' forms.
    EXPECT_EQ(product.ToString(),
              u8(R"({"DEFINITIONPRICESCOPE":"","DESCRIPTION":"Algodão","externalIdProduct":"","gender":"UNISEX",)"
                 R"("HEIGHT":2.0,"PRODUCTID":4401122,"LENGTH":40.0,"MODEL":"Básica","ORIGIN":{},"PRICEFACTOR":1.5,)"
                 R"("TITLE":"Camiseta","WARRANTYTEXT":"90 dias","WARRANTYTIME":3.0,"WEIGHT":0.3,"WIDTH":30.0})"));
    // In a SKU the id is written as SKUID, and it also carries its productId.
    EXPECT_EQ(product.Skus()[0].ToString(),
              u8(R"({"AMOUNT":4.0,"EAN":"789","SKUID":990001,"PARTNERID":"123-P","PRICE":59.9,"SELLPRICE":49.9,)"
                 R"("TITLE":"P","PRODUCTID":4401122})"));
    // Validar() is expected to return 0 and Sincronizar(true) an empty text for this one-product
    // answer.
    EXPECT_EQ(search.Validar(), 0);
    EXPECT_EQ(search.Sincronizar(true), "");
}

}  // namespace
