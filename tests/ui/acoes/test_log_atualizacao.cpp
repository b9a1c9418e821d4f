// The log page's order search with "Atualizar dados dos pedidos não finalizados..." checked, on the
// stand-in and the simulator: each listed order the hub may still change is read once from the hub
// into its feed record (an order cancelled, concluded or invoiced is not read), one after the other
// under the processing window, while the grid keeps the rows it read.
#include "sync/support/OrderScenario.h"
#include "ui/acoes/AcaoScenario.h"
#include "ui/principal/uPaginaLogProcessamentos.h"

namespace {

using vtq::sim::Json;
using vtq::test::exec;

class LogAtualizacao : public vtq::test::AcaoScenario<vtq::test::OrderScenario> {};

const char* const kChave = "35261212345678000195550010000012341000012345";

// The page's default search (errors only, every status, the refresh checked) over orders of every
// status; 8101 is listed twice, for the two ERP customers of its buyer's document.
TEST_F(LogAtualizacao, PesquisaReleUmaVezCadaPedidoNaoFinalizado) {
    struct Registro {
        qint64 numero;
        const char* status;   // the feed record's
        bool aberto;          // not final: read from the hub
    };
    const Registro registros[] = {{8101, "PENDING", true},   {8102, "PAID_WAITING_SHIP", true},
                                  {8103, "CANCELED", false}, {8104, "CONCLUDED", false},
                                  {8105, "INVOICED", false}, {8106, "Cancelado", false}};
    for (bool atualizar : {false, true}) {
        SCOPED_TRACE(atualizar ? "refresh checked" : "refresh unchecked");
        exec("DELETE FROM VTQTBL_FEEDORDERS_ANYMARKET");
        exec("DELETE FROM PCCLIENT");
        exec(
            "INSERT INTO PCCLIENT (CODCLI, CLIENTE, CGCENT, ESTENT) VALUES "
            "(11, 'ANA', '111.222.333-44', 'SP'), (12, 'ANA FILIAL', '111.222.333-44', 'SP')");
        Json pedidos = Json::array();
        for (const Registro& r : registros) {
            exec(
                "INSERT INTO VTQTBL_FEEDORDERS_ANYMARKET (NUMPEDRCA, STATUS, CGCCLIENTE, DTPROCESSAMENTO) "
                "VALUES (?, ?, ?, TIMESTAMP '2026-03-02 10:00:00')",
                {r.numero, QString::fromLatin1(r.status), r.numero == 8101 ? QVariant("11122233344") : QVariant()});
            pedidos.push_back(order(r.numero, r.aberto ? "PAID_WAITING_SHIP" : r.status));
        }
        pedidos[1]["status"] = "INVOICED";   // 8102, through the invoiced document
        pedidos[1]["invoice"] = Json{{"accessKey", kChave}};
        sim().reset();
        sim().seed(Json{{"feed", false}, {"orders", pedidos}});
        janelas.clear();
        TPaginaLogProcessamentos pagina;
        pagina.chkUpDadosPedPlataforma->setChecked(atualizar);
        pagina.btnPesquisarLogPed->click();

        ASSERT_EQ(pagina.cdsLogPed.recordCount(), 7);
        const int numero = pagina.cdsLogPed.indexOf(QStringLiteral("NUMPEDRCA"));
        const int status = pagina.cdsLogPed.indexOf(QStringLiteral("Status Pedido"));
        for (int r = 0; r < 7; ++r) {
            if (pagina.cdsLogPed.value(r, numero).toLongLong() == 8101) {
                EXPECT_EQ(pagina.cdsLogPed.value(r, status).toString(), QStringLiteral("Pendente"))
                    << "the rows read before";
            }
        }
        vtq::ui::DataSetTableModel* m = pagina.grdLogPed->gridModel();
        for (int c = 0; c < m->columnCountAll(); ++c) {
            if (m->column(c).fieldName == QLatin1String("FINALIZADO")) {
                EXPECT_TRUE(pagina.grdLogPed->isColumnHidden(c)) << "the refresh's flag is not shown";
            }
        }
        for (const Registro& r : registros) {
            SCOPED_TRACE(r.numero);
            EXPECT_EQ(calls("GetOrdersID", r.numero), atualizar && r.aberto ? 1 : 0);
            if (!r.aberto) {
                EXPECT_EQ(record(r.numero)["STATUS"].toString(), QString::fromLatin1(r.status));
            }
        }
        EXPECT_EQ(sim().journal("GetOrdersID").size(), atualizar ? 2u : 0u);
        EXPECT_EQ(record(8101)["STATUS"].toString(), atualizar ? "PAID_WAITING_SHIP" : "PENDING");
        EXPECT_EQ(record(8102)["STATUS"].toString(), atualizar ? "INVOICED" : "PAID_WAITING_SHIP");
        EXPECT_EQ(record(8102)["CHAVENFE"].toString(), atualizar ? kChave : "");
        // The position counts the orders read.
        QStringList progresso;
        for (const QString& j : janelas)
            if (j.startsWith(QStringLiteral("Atualizando pedido "))) progresso << j;
        const QStringList esperado = {QStringLiteral("Atualizando pedido 1 de 2"),
                                      QStringLiteral("Atualizando pedido 2 de 2")};
        EXPECT_EQ(progresso, atualizar ? esperado : QStringList()) << janelas.join('|').toStdString();
        EXPECT_TRUE(falas().isEmpty()) << falas().join('|').toStdString();
        EXPECT_TRUE(semJanela());
    }
}

}  // namespace
