// The log page's order search with "Atualizar dados dos pedidos não finalizados..." checked, on the
// stand-in and the simulator: every listed order is read again from the hub into its feed record,
// one after the other under the processing window, while the grid keeps the rows it read.
#include "sync/support/OrderScenario.h"
#include "ui/acoes/AcaoScenario.h"
#include "ui/principal/uPaginaLogProcessamentos.h"

namespace {

using vtq::sim::Json;
using vtq::test::exec;

class LogAtualizacao : public vtq::test::AcaoScenario<vtq::test::OrderScenario> {};

TEST_F(LogAtualizacao, PesquisaReleCadaPedidoListado) {
    for (bool atualizar : {false, true}) {
        SCOPED_TRACE(atualizar ? "refresh checked" : "refresh unchecked");
        exec("DELETE FROM VTQTBL_FEEDORDERS_ANYMARKET");
        exec("INSERT INTO VTQTBL_FEEDORDERS_ANYMARKET (NUMPEDRCA, STATUS, DTPROCESSAMENTO) VALUES "
             "(8101, 'PENDING', TIMESTAMP '2026-03-02 10:00:00'), (8102, 'PENDING', TIMESTAMP '2026-03-01 10:00:00')");
        sim().reset();
        sim().seed(Json{{"feed", false},
                        {"orders", Json::array({order(8101, "PAID_WAITING_SHIP"), order(8102, "CANCELED")})}});
        janelas.clear();
        TPaginaLogProcessamentos pagina;
        pagina.chkSomenteErroPed->setChecked(false);
        pagina.chkUpDadosPedPlataforma->setChecked(atualizar);
        pagina.btnPesquisarLogPed->click();

        ASSERT_EQ(pagina.cdsLogPed.recordCount(), 2);
        const int status = pagina.cdsLogPed.indexOf(QStringLiteral("Status Pedido"));
        EXPECT_EQ(pagina.cdsLogPed.value(0, status).toString(), QStringLiteral("Pendente")) << "the rows read before";
        EXPECT_EQ(pagina.cdsLogPed.value(1, status).toString(), QStringLiteral("Pendente"));
        EXPECT_EQ(calls("GetOrdersID", 8101) > 0, atualizar);
        EXPECT_EQ(calls("GetOrdersID", 8102) > 0, atualizar);
        const auto statusNoFeed = [](qint64 n) {
            return vtq::test::scalar(QStringLiteral("SELECT STATUS FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = ?"),
                                     {n})
                .toString()
                .toStdString();
        };
        EXPECT_EQ(statusNoFeed(8101), atualizar ? "PAID_WAITING_SHIP" : "PENDING");
        EXPECT_EQ(statusNoFeed(8102), atualizar ? "CANCELED" : "PENDING");
        EXPECT_EQ(janelas.contains(QStringLiteral("Atualizando pedido 1 de 2")), atualizar) << janelas.join('|').toStdString();
        EXPECT_EQ(janelas.contains(QStringLiteral("Atualizando pedido 2 de 2")), atualizar);
        EXPECT_TRUE(falas().isEmpty()) << falas().join('|').toStdString();
        EXPECT_TRUE(semJanela());
    }
}

}  // namespace
