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

QString u8(const char* s) { return QString::fromUtf8(s); }

// Loads `in` into a new document of type Doc and returns its written form and what `read` takes.
struct ErrorDocCase {
    const char* name;
    const char* idName;
    // load text, then return written form, message and resources id
    std::function<std::tuple<QString, QString, qint64>(const QString&)> run;
};

template <class Doc, class Res>
std::function<std::tuple<QString, QString, qint64>(const QString&)> runner(qint64 Res::*id) {
    return [id](const QString& text) {
        Doc d;
        d.setAsJson(text);
        return std::make_tuple(d.ToString(), d.FMessage, d.FResources.*id);
    };
}

TEST(ErrorDocuments, SevenWithResources) {
    const ErrorDocCase docs[] = {
        {"categories", "id_category",
         runner<TSaveCategoriesResponseErrors>(&uSaveCategoriesResponseErrors::TResources::FIdCategory)},
        {"brands", "id_brand", runner<TSaveBrandsResponseErrors>(&uSaveBrandsResponseErrors::TResources::FIdBrand)},
        {"variation types", "id_variation_type",
         runner<TSaveVariationsTypeResponseErrors>(&uSaveVariationsTypeResponseErrors::TResources::FIdVariationType)},
        {"variation values", "id_variation_value",
         runner<TSaveVariationsValueResponseErrors>(
             &uSaveVariationsValueResponseErrors::TResources::FIdVariationValue)},
        {"products", "id_product",
         runner<TSaveProductsResponseErrors>(&uSaveProductsResponseErrors::TResources::FIdProduct)},
        {"skus", "id_product", runner<TSaveSkusResponseErrors>(&uSaveSkusResponseErrors::TResources::FIdProduct)},
        {"prices", "id_product", runner<TSavePricesResponseErrors>(&uSavePricesResponseErrors::TResources::FIdProduct)},
    };
    for (const ErrorDocCase& doc : docs) {
        SCOPED_TRACE(doc.name);
        const QString id = QString::fromLatin1(doc.idName);

        // A full answer: members no document declares are dropped from the written form.
        auto [written, message, rid] = doc.run(
            u8(R"({"code": "422", "message": "Já existe um cadastro \"D'Água & Cia\" – verifique.",)"
               R"( "details": [{"field": "name", "message": "duplicado"}], "resources": {"%1": 98765432109}})")
                .arg(id));
        EXPECT_EQ(message, u8("Já existe um cadastro \"D'Água & Cia\" – verifique."));
        EXPECT_EQ(rid, 98765432109);
        EXPECT_EQ(written, u8(R"({"code":"422","message":"Já existe um cadastro \"D'Água & Cia\" – verifique.",)"
                              R"("resources":{"%1":98765432109}})")
                               .arg(id));

        // No "resources": written with the id 0 all the same.
        std::tie(written, message, rid) = doc.run(u8(R"({"code": "404", "message": "Recurso não encontrado."})"));
        EXPECT_EQ(written, u8(R"({"code":"404","message":"Recurso não encontrado.","resources":{"%1":0}})").arg(id));

        // An empty body gives an empty message.
        std::tie(written, message, rid) = doc.run(QString());
        EXPECT_EQ(message, "");
        EXPECT_EQ(written, QStringLiteral(R"({"code":"","message":"","resources":{"%1":0}})").arg(id));

        // "Message" with a capital letter still fills it, and is written as "message".
        std::tie(written, message, rid) = doc.run(u8(R"({"Code": 500, "Message": "Erro interno"})"));
        EXPECT_EQ(message, "Erro interno");
        EXPECT_EQ(written, QStringLiteral(R"({"code":"500","message":"Erro interno","resources":{"%1":0}})").arg(id));
    }

    TSaveStocksResponseErrors stocks;
    stocks.setAsJson(u8(R"({"code": "400", "message": "Estoque inválido", "resources": {"id_product": 5}})"));
    EXPECT_EQ(stocks.ToString(), u8(R"({"code":"400","message":"Estoque inválido"})"));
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
    EXPECT_EQ(d.ToString(),
              u8(R"({"allowAutomaticSkuMarketplaceCreation":true,)"
                 R"("brand":{"id":31,"name":"Marca D'Ouro","partnerId":"9","reducedName":"D'Ouro"},)"
                 R"("calculatedPrice":false,"category":{"id":77,"name":"Vestuário","path":"Moda/Vestuário"},)"
                 R"("definitionPriceScope":"SKU","description":"<p>Descrição com acentuação</p>","hasVariations":true,)"
                 R"("height":2.5,"id":4401122,"isProductActive":true,"length":40.0,)"
                 R"("origin":{"description":"Nacional","id":0},"priceFactor":1,)"
                 R"("skus":[{"additionalTime":0,"amount":10,"ean":"7891234567895","id":990001,"partnerId":"123-P",)"
                 R"("price":59.9,"sellPrice":49.9,"stockLocalId":3,"title":"Camiseta P",)"
                 R"("variations":[{"description":"P","id":501,"type":{"id":50,"name":"Tamanho","visualVariation":false}}]},)"
                 R"({"additionalTime":0,"amount":0,"ean":"","id":990002,"partnerId":"123-M","price":59.9,)"
                 R"("sellPrice":59.9,"stockLocalId":0,"title":"Camiseta M","variations":[]}],)"
                 R"("title":"Camiseta \"Básica\" Algodão","weight":0.35,"width":30.0})"));

    TSaveProductsResponseOk noSkus;
    noSkus.setAsJson(R"({"id": 5, "skus": []})");
    EXPECT_EQ(noSkus.Skus().Count(), 0);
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
    const Case cases[] = {
        {"category", as(std::type_identity<TSaveCategoriesResponseOk>{}),
         R"({"id": 120, "name": "Calçados \"Infantis\"", "partnerId": "4", "path": "Moda/Calçados",
             "parent": {"id": 11, "partnerId": "1", "name": "Moda"}, "priceFactor": 1, "definitionPriceScope": "SKU"})",
         R"({"definitionPriceScope":"SKU","id":120,"name":"Calçados \"Infantis\"","parent":{"id":11,"partnerId":"1"},)"
         R"("partnerId":"4","path":"Moda/Calçados","priceFactor":1})"},
        {"top category without parent", as(std::type_identity<TSaveCategoriesResponseOk>{}), R"({"id": 11})",
         R"({"definitionPriceScope":"","id":11,"name":"","parent":{"id":0,"partnerId":""},"partnerId":"","path":"",)"
         R"("priceFactor":0})"},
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
         R"({"additionalTime":0,"amount":2,"ean":"","id":990003,"partnerId":"123-G","price":10.0,"sellPrice":9.99,)"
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
    tree.setAsJson(u8(R"([
        {"id": 1, "name": "Moda", "partnerId": "1", "path": "Moda", "priceFactor": 1, "children": [
            {"id": 2, "name": "Calçados", "parent": {"id": 1, "partnerId": "1"}, "children": [
                {"id": 3, "name": "Tênis \"Corrida\"", "children": [{"id": 4, "name": "Infantil", "children": []}]}]}]},
        {"id": 5, "name": "Casa", "children": []}])"));
    ASSERT_EQ(tree.Items().Count(), 2);
    TChildren& level2 = tree.Items()[0].Children()[0];
    EXPECT_EQ(level2.FParent.FId, 1);
    EXPECT_EQ(level2.Children()[0].FName, u8("Tênis \"Corrida\""));
    EXPECT_EQ(level2.Children()[0].Children()[0].FId, 4);
    EXPECT_EQ(tree.Items()[1].Children().Count(), 0);
    EXPECT_EQ(tree.ToString(),
              u8(R"({"items":[{"children":[{"children":[{"children":[{"children":[],"id":4,"name":"Infantil",)"
                 R"("parent":{"id":0,"partnerId":""},"partnerId":"","path":"","priceFactor":0}],"id":3,)"
                 R"("name":"Tênis \"Corrida\"","parent":{"id":0,"partnerId":""},"partnerId":"","path":"",)"
                 R"("priceFactor":0}],"id":2,"name":"Calçados","parent":{"id":1,"partnerId":"1"},"partnerId":"",)"
                 R"("path":"","priceFactor":0}],"id":1,"name":"Moda","partnerId":"1","path":"Moda","priceFactor":1},)"
                 R"({"children":[],"id":5,"name":"Casa","partnerId":"","path":"","priceFactor":0}]})"));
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
    uSearchProducts::TContent& product = search.Content()[0];
    EXPECT_EQ(product.FBrand.FReducedName, "DO");
    EXPECT_EQ(product.FNbm.FId, "61091000");
    EXPECT_EQ(product.Characteristics()[0].FValue, u8("Algodão"));
    EXPECT_EQ(product.Skus()[0].FProductId, 4401122);
    EXPECT_EQ(product.Skus()[0].Variations()[0].FType.FId, 50);
    EXPECT_EQ(product.ToString(),
              u8(R"({"DEFINITIONPRICESCOPE":"","DESCRIPTION":"Algodão","externalIdProduct":"","gender":"UNISEX",)"
                 R"("HEIGHT":2.0,"PRODUCTID":4401122,"LENGTH":40.0,"MODEL":"Básica","ORIGIN":{},"PRICEFACTOR":1.5,)"
                 R"("TITLE":"Camiseta","WARRANTYTEXT":"90 dias","WARRANTYTIME":3.0,"WEIGHT":0.3,"WIDTH":30.0})"));
    EXPECT_EQ(product.Skus()[0].ToString(),
              u8(R"({"AMOUNT":4.0,"EAN":"789","SKUID":990001,"PARTNERID":"123-P","PRICE":59.9,"SELLPRICE":49.9,)"
                 R"("TITLE":"P","PRODUCTID":4401122})"));
    EXPECT_EQ(search.Validar(), 0);
    EXPECT_EQ(search.Sincronizar(true), "");
}

}  // namespace
