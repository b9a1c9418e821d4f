// The process-wide instances: a global gets back the value it had before, not an empty one, and a
// module made again stays in its place of the teardown.
#include <gtest/gtest.h>

#include "app/ModulosGlobais.h"
#include "core/udmRotina.h"

namespace {

TEST(ModulosGlobais, EachGlobalGetsItsPreviousValueBack) {
    const vtq::db::ConnectionSettings semBanco;   // the session connects on first use only
    {
        TModulosGlobais programa;
        TdmRotina* const doPrograma = programa.criar(dmRotina, semBanco);
        {
            TModulosGlobais teste;
            TdmRotina* const doTeste = teste.criar(dmRotina, semBanco);
            EXPECT_EQ(dmRotina, doTeste);
            TdmRotina* const refeito = teste.recriar(dmRotina, semBanco);
            EXPECT_EQ(dmRotina, refeito);
            EXPECT_EQ(teste.ordemCriacao(), std::vector<QString>{QStringLiteral("TdmRotina")});
            EXPECT_EQ(TDataModule::liveInstances()[QStringLiteral("TdmRotina")], 2);   // the old one gone
        }
        EXPECT_EQ(dmRotina, doPrograma);
    }
    EXPECT_EQ(dmRotina, nullptr);
    EXPECT_TRUE(TDataModule::liveInstances().empty());
}

}   // namespace
