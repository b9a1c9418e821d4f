// The queue registry: its nine rows in the grid's order, each with its worker's class, labels,
// pause and demand reset, and its name, log table and outcome column; the lookups by name and row.
#include <QString>

#include <chrono>
#include <gtest/gtest.h>

#include "sync/Filas.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

// Each case lists one grid row with every field the registry must hold, in the order the grid
// shows them.
TEST(QueueRegistry, RowsInTheGridsOrder) {
    const struct {
        int linha;
        const char* classe;
        const char* item;
        milliseconds pausa;
        bool zerar;
        const char* rotulo;
        const char* nome;
        const char* tabelaLog;
        const char* colunaRetorno;
    } casos[] = {
        {1, "TSyncCategories", "Categorias", 4s, false, "Categorias", "categories", "VTQTBL_LOGFILACATEGORIA_ANYMARKET",
         "RETORNOAPI"},
        {2, "TSyncBrands", "Marcas", 4s, false, "Marcas", "brands", "VTQTBL_LOGFILAMARCA_ANYMARKET", "RETORNOAPI"},
        {3, "TSyncVariations", "Variações", 4s, false, "Variações", "variations", "VTQTBL_LOGFILAVARIACAO_ANYMARKET",
         "RETORNOAPI"},
        {4, "TSyncProducts", "Produtos", 4s, false, "Produtos", "products", "VTQTBL_LOGFILAPRODUTO_ANYMARKET",
         "RETORNOAPI"},
        {5, "TSyncPrices", "Preços", 4s, false, "Preços", "prices", "VTQTBL_LOGFILAPRECO_ANYMARKET", "RETORNOAPI"},
        {6, "TSyncStocks", "Estoques", 4s, false, "Estoques", "stocks", "VTQTBL_LOGFILAESTOQUE_ANYMARKET",
         "RETORNOAPI"},
        {7, "TSyncOrders", "Pedidos", 4s, false, "Pedidos", "orders", "VTQTBL_FEEDORDERS_ANYMARKET", "STATUS"},
        {8, "TSyncStatusOrders", "Status Pedidos", 4s, false, "Status Pedidos", "order-status",
         "VTQTBL_LOGSTATUSPEDIDO_ANYMARKET", "OBSPROCESSAMENTO"},
        {9, "TSyncStatusOrdersPayment", "Status Pagamento Pedidos", 9s, true, "Status Pagamentos", "order-payments",
         "PCPEDC", "OBS1"},
    };
    // Checked first, so an extra or missing registry row stops the test before the loop indexes
    // past the end.
    ASSERT_EQ(vtq::sync::filas().size(), std::size(casos));
    for (const auto& c : casos) {
        SCOPED_TRACE(c.linha);
        // Grid rows are 1-based and the registry is 0-based: row 1 sits at index 0.
        const vtq::sync::TFilaRegistrada& f = vtq::sync::filas()[c.linha - 1];
        EXPECT_EQ(f.worker.linha, c.linha);
        EXPECT_STREQ(f.worker.classe, c.classe);
        EXPECT_STREQ(f.worker.item, c.item);
        EXPECT_EQ(f.worker.pausa, c.pausa);
        EXPECT_EQ(f.worker.zerarDemanda, c.zerar);
        EXPECT_STREQ(f.rotulo, c.rotulo);
        EXPECT_STREQ(f.nome, c.nome);
        EXPECT_STREQ(f.tabelaLog, c.tabelaLog);
        EXPECT_STREQ(f.colunaRetorno, c.colunaRetorno);

        // The lookups must return the same object's address and not an equal copy: fila by name,
        // filaDaLinha by row, and definicaoWorker pointing at that row's own worker member.
        EXPECT_EQ(vtq::sync::fila(QString::fromLatin1(c.nome)), &f);
        EXPECT_EQ(vtq::sync::filaDaLinha(c.linha), &f);
        EXPECT_EQ(vtq::sync::definicaoWorker(c.linha), &f.worker);
    }
}

TEST(QueueRegistry, NoRowOutsideTheGridNorUnderAnotherName) {
    // 0 and 10 lie just outside rows 1..9 and -1 is negative; all three lookups, including
    // criarWorker, give null for each.
    for (int fora : {0, 10, -1}) {
        EXPECT_EQ(vtq::sync::filaDaLinha(fora), nullptr);
        EXPECT_EQ(vtq::sync::definicaoWorker(fora), nullptr);
        EXPECT_EQ(vtq::sync::criarWorker(fora), nullptr);
    }
    // Name matching is exact: the Portuguese label, another case, the empty name and an underscore
    // spelling of "order-status" all find nothing.
    for (const char* nome : {"categorias", "", "Categories", "order_status"})
        EXPECT_EQ(vtq::sync::fila(QString::fromLatin1(nome)), nullptr) << nome;
}

}   // namespace
