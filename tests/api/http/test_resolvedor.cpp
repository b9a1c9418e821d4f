// The HTTP layer on its own: endpoints come from the resolver it was given, no database involved.
#include <gtest/gtest.h>

#include "api/http/udmApiNetHTTP.h"
#include "sim/Simulator.h"

namespace {

// The resolver lambda records every key it is asked for. For GetBrands it returns the URL with a
// %s slot, the method, a header name and its value; for any other key it returns two error texts.
TEST(Resolvedor, CallsGoWhereTheResolverSays) {
    vtq::sim::Options o;
    o.tokens = {"token-resolvedor"};
    vtq::sim::Simulator sim(o);
    const QString base = QString::fromStdString(sim.baseUrl());
    QStringList pedidas;
    TdmApiNetHTTP http([&](const QString& chave) -> QStringList {
        pedidas << chave;
        if (chave == "GetBrands") return {base + "/brands?offset=%s&limit=5", "GET", "gumgaToken", "token-resolvedor"};
        return {QStringLiteral("URL não localizada na tabela"), QStringLiteral("Método não localizado na tabela")};
    });

    // The single argument "0" takes the place of %s, so the journalled path ends in
    // offset=0&limit=5.
    const TRetornoApi ok = http.requesitar("GetBrands", {"0"}, {}, {});
    EXPECT_EQ(ok.codretorno, 200) << ok.erroretorno.toStdString();
    ASSERT_EQ(sim.journal("GetBrands").size(), 1u);
    EXPECT_EQ(sim.journal("GetBrands")[0].path, "/v2/brands?offset=0&limit=5");

    const TRetornoApi desconhecida = http.requesitar("PutNada", {}, {}, {});
    EXPECT_EQ(desconhecida.codretorno, 0);
    EXPECT_TRUE(desconhecida.erroretorno.contains("PutNada")) << desconhecida.erroretorno.toStdString();
    EXPECT_EQ(pedidas, (QStringList{"GetBrands", "PutNada"}));
    EXPECT_EQ(sim.journal().size(), 1u) << "nothing sent for an unknown key";

    // With an empty resolver, every call fails with code 0 and an "indisponível" message.
    TdmApiNetHTTP semTabela({});
    const TRetornoApi r = semTabela.requesitar("GetBrands", {"0"}, {}, {});
    EXPECT_EQ(r.codretorno, 0);
    EXPECT_TRUE(r.erroretorno.contains("indisponível")) << r.erroretorno.toStdString();
}

}  // namespace
