// The stand-in's order side: the ERP import called through the routine's block, the rejection of an
// order with an unknown product, the stand-in's settable day against the payment check's five-day
// window, and the ERP cancellation called as a stored procedure.

#include <gtest/gtest.h>

#include "platform/db/OraQuery.h"
#include "platform/db/OraStoredProc.h"
#include "support/TestDatabase.h"

using vtq::db::OraQuery;
using vtq::db::OraSession;
using vtq::db::OraStoredProc;
using vtq::test::exec;
using vtq::test::scalar;

// With this overload, gtest prints a QString in a failure message as its text in quotes.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Empties the order tables together with the call records of dudezudivar and pkg_cancela_pedido,
// the refusal list, and any day left in oracompat.relogio by an earlier test.
const char* const kOrderTables =
    "TRUNCATE PCPRODUT, PCCLIENT, PCPEDC, PCPEDCFV, PCPEDIFV, VTQTBL_FILAPEDIDOC_ANYMARKET, "
    "VTQTBL_FILAPEDIDOI_ANYMARKET, VTQTBL_FILAPEDIDOP_ANYMARKET, VTQTBL_LOGIMPPED_ANYMARKET, "
    "dudezudivar.chamadas, pkg_cancela_pedido.chamadas, pkg_cancela_pedido.recusar, oracompat.relogio";

// The import block as the routine fills it: branch, representative and order number bound.
const char* const kImportBlock =
    "BEGIN\n"
    "  DUDEZUDIVAR.IMPORTARPEDIDO(1, -- TIPOLEITURA (CAMPO: IMPORTADO)\n"
    "                             TRUNC (SYSDATE), -- DATAINICIAL\n"
    "                             TRUNC (SYSDATE), -- DATAFINAL\n"
    "                             ?, -- CODFILIAL\n"
    "                             NULL, -- TIPOREG\n"
    "                             ?, -- CODUSUR\n"
    "                             ?); -- NUMPEDRCA\n"
    "END;";

// The payment check's candidate count.
const char* const kPaymentCandidates =
    "SELECT COUNT (*) AS QTREGS FROM PCPEDC, PCCLIENT, VTQTBL_FILAPEDIDOC_ANYMARKET F "
    "WHERE PCPEDC.CODCLI = PCCLIENT.CODCLI AND PCPEDC.NUMPEDRCA = F.NUMPEDRCA "
    "AND PCPEDC.DATA >= TRUNC (SYSDATE) - 5 AND PCPEDC.OBS2 = 'INTEGRACAO ANYMARKET' "
    "AND UPPER (PCPEDC.OBS1) = 'AGUARDANDO PAGAMENTO'";

class Pedidos : public ::testing::Test {
protected:
    void SetUp() override {
        exec(kOrderTables);
        session.setSettings(vtq::test::databaseSettings());
        // Only products 10 and 11 exist, so any other code in an order is unknown to the import.
        exec("INSERT INTO PCPRODUT (CODPROD, DESCRICAO) VALUES (10, 'Cafeteira'), (11, 'Filtro')");
    }

    // An order in the import tables as the routine leaves it before the import block.
    void importRows(qint64 numpedrca, const QStringList& codprods, const QString& status = "PENDING") {
        // The header row is left with INTEGRADO 'N' and status PENDING unless given. The client
        // order number is "MP-" plus the order number. The doubled quote stores Ana D'Ávila.
        // VLATEND 50 is what the ERP header is expected to copy.
        exec("INSERT INTO VTQTBL_FILAPEDIDOC_ANYMARKET (NUMPEDRCA, NUMPEDCLI, CODSTATUSPEDIDO, CGC, CLIENTE, "
             "ESTENT, VLATEND, VLTOTAL, INTEGRADO) VALUES (?, ?, ?, '12345678909', 'Ana D''Ávila', 'SP', 50, 55, 'N')",
             {numpedrca, QStringLiteral("MP-%1").arg(numpedrca), status});
        // Items are numbered from 1 in list order, all with one fixed barcode. Product codes are
        // bound as strings, so a non-numeric code like SKU-A reaches the import. An empty list
        // leaves the order with no items.
        for (int i = 0; i < codprods.size(); ++i)
            exec("INSERT INTO VTQTBL_FILAPEDIDOI_ANYMARKET (NUMPEDRCA, NUMSEQ, CODPROD, CODAUXILIAR, QT, PVENDA, "
                 "PTABELA) VALUES (?, ?, ?, '7890000000010', 1, 25, 25)",
                 {numpedrca, i + 1, codprods[i]});
    }

    // Binds branch, representative 7 and order number to the block's three placeholders in that
    // order. The call does not commit: each test commits itself, which lets the first test see the
    // uncommitted state.
    void importar(qint64 numpedrca, const QVariant& codfilial = QStringLiteral("1")) {
        OraQuery q(&session, "qryIntegrarPedidoExec", kImportBlock);
        q.setParams({codfilial, 7, numpedrca});
        q.execSql();
    }

    OraSession session{"rotina"};
};

TEST_F(Pedidos, AValidOrderBecomesAnErpOrderOnlyWhenTheCallerCommits) {
    importRows(900001, {"10", "11"});
    importar(900001);
    // The procedure commits nothing: another connection sees no ERP rows yet.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PCPEDC").toInt(), 0);
    // The call record is also uncommitted, so it belongs to the same transaction as the ERP rows.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM dudezudivar.chamadas").toInt(), 0);
    session.commit();

    // The ERP header takes position B, the awaiting-payment remark, branch '1', representative 7,
    // VLATEND 50 from the import header and today's date.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PCPEDC WHERE NUMPEDRCA = 900001 AND OBS2 = 'INTEGRACAO ANYMARKET' "
                     "AND POSICAO = 'B' AND OBS1 = 'Aguardando Pagamento' AND CODFILIAL = '1' AND CODUSUR = 7 "
                     "AND VLATEND = 50 AND DATA = TRUNC(LOCALTIMESTAMP(0))")
                  .toInt(),
              1);
    // The web order record is marked IMPORTADO 2, joined to the ERP order by NUMPED and CODCLI,
    // and has no remark.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PCPEDCFV F JOIN PCPEDC C ON C.NUMPED = F.NUMPED AND C.CODCLI = F.CODCLI "
                     "WHERE F.NUMPEDRCA = 900001 AND F.IMPORTADO = 2 AND F.OBSERVACAO_PC IS NULL")
                  .toInt(),
              1);
    EXPECT_EQ(scalar("SELECT string_agg(CODPROD::text, ',' ORDER BY NUMSEQ) FROM PCPEDIFV WHERE NUMPEDRCA = 900001")
                  .toString(),
              "10,11");
    // The import stores the customer name in upper case, accent and apostrophe kept.
    EXPECT_EQ(scalar("SELECT CLIENTE FROM PCCLIENT C JOIN PCPEDC P ON P.CODCLI = C.CODCLI").toString(), "ANA D'ÁVILA");
    EXPECT_EQ(scalar("SELECT INTEGRADO FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE NUMPEDRCA = 900001").toString(), "S");
    // The fields are joined with '|'. The "t" is PostgreSQL's text for the true date comparison,
    // and a NULL TIPOREG shows as '-'.
    EXPECT_EQ(scalar("SELECT concat_ws('|', TIPOLEITURA, DATAINICIAL = TRUNC(LOCALTIMESTAMP(0)), CODFILIAL, "
                     "COALESCE(TIPOREG, '-'), CODUSUR, NUMPEDRCA, RESULTADO) FROM dudezudivar.chamadas")
                  .toString(),
              "1|t|1|-|7|900001|900001:IMPORTADO");

    // A second call finds the order imported and makes no second ERP order.
    exec("UPDATE VTQTBL_FILAPEDIDOC_ANYMARKET SET INTEGRADO = 'N'");
    importar(900001, 1);   // the branch as a bare number
    session.commit();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PCPEDC").toInt(), 1);
    // SEQ orders the call records, so this reads the second call's result.
    EXPECT_EQ(scalar("SELECT RESULTADO FROM dudezudivar.chamadas ORDER BY SEQ DESC LIMIT 1").toString(),
              "900001:JA IMPORTADO");
}

TEST_F(Pedidos, AnUnknownProductRejectsTheOrderWithTheReason) {
    struct Case {
        const char* name;
        QStringList codprods;
        const char* reason;
    };
    // Each case gets its own order number, 900101 to 900103. The reason names the item position,
    // e.g. item 2 for 999 in the first case.
    const Case cases[] = {
        {"unknown code", {"10", "999"}, "Item 2: Produto 999 nao cadastrado"},
        {"not a number", {"SKU-A"}, "Item 1: Produto SKU-A nao cadastrado"},
        {"no items", {}, "Pedido sem itens"},
    };
    qint64 n = 900100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        importRows(n, c.codprods);
        importar(n);
        session.commit();
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM PCPEDC WHERE NUMPEDRCA = ?", {n}).toInt(), 0);
        // The log message is "Pedido <n> rejeitado: " followed by the reason.
        EXPECT_EQ(scalar("SELECT ERRO FROM VTQTBL_LOGIMPPED_ANYMARKET WHERE NUMPEDRCA = ?", {n}).toString(),
                  QStringLiteral("Pedido %1 rejeitado: %2").arg(n).arg(c.reason));
        // A rejected web order gets IMPORTADO 3 with the reason as its remark, and no NUMPED,
        // shown as '-'.
        EXPECT_EQ(scalar("SELECT IMPORTADO || '|' || OBSERVACAO_PC || '|' || COALESCE(NUMPED::text, '-') "
                         "FROM PCPEDCFV WHERE NUMPEDRCA = ?",
                         {n})
                      .toString(),
                  QStringLiteral("3|%1|-").arg(c.reason));
        EXPECT_EQ(scalar("SELECT RESULTADO FROM dudezudivar.chamadas WHERE NUMPEDRCA = ?", {n}).toString(),
                  QStringLiteral("%1:REJEITADO").arg(n));
    }
    // The bad item keeps its own remark; the good one has none.
    EXPECT_EQ(scalar("SELECT string_agg(COALESCE(OBSERVACAO_PC, '-'), ',' ORDER BY NUMSEQ) FROM PCPEDIFV "
                     "WHERE NUMPEDRCA = 900101")
                  .toString(),
              "-,Produto 999 nao cadastrado");

    // With no import rows for 900999, the import logs that the order was not found.
    importar(900999);   // nothing in the import tables
    session.commit();
    EXPECT_EQ(scalar("SELECT ERRO FROM VTQTBL_LOGIMPPED_ANYMARKET WHERE NUMPEDRCA = 900999").toString(),
              "Pedido 900999 nao encontrado para importacao");
}

// A rejected order the operator corrected (the item's barcode, the customer) and the routine
// reset to IMPORTADO 1: the import reads the web order itself, not the routine's import rows.
TEST_F(Pedidos, AReprocessedWebOrderIsImportedWithTheOperatorsCorrections) {
    // PCEMBALAGEM is not in kOrderTables, so leftover barcodes are cleared here and again at the
    // end. Barcode ...300 maps to product 11, while ...301 stays unknown.
    exec("DELETE FROM PCEMBALAGEM WHERE CODAUXILIAR IN (7890000000300, 7890000000301)");
    exec("INSERT INTO PCEMBALAGEM (CODFILIAL, CODAUXILIAR, CODPROD) VALUES ('1', 7890000000300, 11)");
    exec("INSERT INTO PCCLIENT (CODCLI, CLIENTE, CGCENT) VALUES (4242, 'CLIENTE CORRIGIDO', '98765432100')");
    struct Case {
        const char* name;
        qint64 barcode;    // the corrected barcode of item 2
        QVariant codcli;   // the corrected customer
        const char* header;   // IMPORTADO|CODCLI|OBSERVACAO_PC
        int erpOrders;
    };
    const Case cases[] = {
        {"barcode still unknown", 7890000000301, 4242, "3|-|Item 2: Produto do codigo de barras 7890000000301 nao cadastrado",
         0},
        {"unknown customer", 7890000000300, 777, "3|-|Cliente 777 nao cadastrado", 0},
        {"both corrected", 7890000000300, 4242, "2|4242|-", 1},
    };
    const qint64 n = 900200;
    // The first import is rejected because item 2 is product 999. The ASSERT confirms IMPORTADO 3
    // before any correction.
    importRows(n, {"10", "999"});
    importar(n);
    session.commit();
    ASSERT_EQ(scalar("SELECT IMPORTADO FROM PCPEDCFV WHERE NUMPEDRCA = ?", {n}).toInt(), 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE PCPEDIFV SET CODAUXILIAR = ? WHERE NUMPEDRCA = ? AND NUMSEQ = 2", {c.barcode, n});
        // The order is reset to IMPORTADO 1 with RETORNO and POSICAO_ATUAL cleared, and the
        // corrected customer is set on the web order.
        exec("UPDATE PCPEDCFV SET CODCLI = ?, IMPORTADO = 1, RETORNO = NULL, POSICAO_ATUAL = NULL WHERE NUMPEDRCA = ?",
             {c.codcli, n});
        // The "nao encontrado" count must not grow. The import rows still hold product 999, so
        // success can only come from reading PCPEDIFV's corrected barcode.
        const int notFound = scalar("SELECT COUNT(*) FROM VTQTBL_LOGIMPPED_ANYMARKET WHERE ERRO LIKE '%nao encontrado%'").toInt();
        importar(n);
        session.commit();
        // CODCLI is shown only once IMPORTADO is 2, so rejected cases print '-' there.
        EXPECT_EQ(scalar("SELECT IMPORTADO || '|' || CASE WHEN IMPORTADO = 2 THEN CODCLI::text ELSE '-' END || '|' || "
                         "COALESCE(OBSERVACAO_PC, '-') FROM PCPEDCFV WHERE NUMPEDRCA = ?",
                         {n})
                      .toString(),
                  QString::fromUtf8(c.header));
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM PCPEDC WHERE NUMPEDRCA = ?", {n}).toInt(), c.erpOrders);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM VTQTBL_LOGIMPPED_ANYMARKET WHERE ERRO LIKE '%nao encontrado%'").toInt(),
                  notFound);
    }
    // The ERP order: the corrected customer, the web order's number, waiting for payment as the
    // hub said; the item has the barcode's product.
    EXPECT_EQ(scalar("SELECT CODCLI || '|' || POSICAO || '|' || OBS1 FROM PCPEDC WHERE NUMPEDRCA = ?", {n}).toString(),
              "4242|B|Aguardando Pagamento");
    EXPECT_EQ(scalar("SELECT NUMPED = (SELECT NUMPED FROM PCPEDC WHERE NUMPEDRCA = ?) FROM PCPEDCFV WHERE NUMPEDRCA = ?",
                     {n, n})
                  .toBool(),
              true);
    // Item 2 takes product 11 from barcode ...300, not the 999 of the import rows.
    EXPECT_EQ(scalar("SELECT CODPROD FROM PCPEDIFV WHERE NUMPEDRCA = ? AND NUMSEQ = 2", {n}).toInt(), 11);
    exec("DELETE FROM PCEMBALAGEM WHERE CODAUXILIAR IN (7890000000300, 7890000000301)");
}

TEST_F(Pedidos, TheStandInsDaySetsTheOrderDateForTheFiveDayWindow) {
    struct Case {
        int daysAgo;
        int candidates;
    };
    // Orders dated 0 or 5 days back fall inside DATA >= TRUNC(SYSDATE) - 5, and one dated 6 days
    // back does not.
    for (const Case c : {Case{0, 1}, Case{5, 1}, Case{6, 0}}) {
        SCOPED_TRACE(c.daysAgo);
        // The tables are emptied in each case, so only one order and one HOJE row exist. SetUp ran
        // once, so product 10 is inserted again here.
        exec(kOrderTables);
        exec("INSERT INTO PCPRODUT (CODPROD, DESCRICAO) VALUES (10, 'Cafeteira')");
        exec("INSERT INTO oracompat.relogio (HOJE) VALUES (LOCALTIMESTAMP(0) - make_interval(days => ?))",
             {c.daysAgo});
        importRows(900200, {"10"});
        importar(900200);
        session.commit();
        // The order's DATA follows HOJE, daysAgo days before the real date, while the candidate
        // count compares it with SYSDATE.
        EXPECT_EQ(scalar("SELECT LOCALTIMESTAMP(0)::pg_catalog.date - DATA::pg_catalog.date FROM PCPEDC").toInt(), c.daysAgo);
        OraQuery q(&session, "qryFilaStatusPayPedidoValid", kPaymentCandidates);
        q.open();
        EXPECT_EQ(q.fieldByName("QTREGS").asInteger(), c.candidates);
        session.commit();
    }
}

TEST_F(Pedidos, TheCancellationAnswersAndCanBeToldToRefuse) {
    struct Case {
        const char* name;
        const char* posicao;
        bool refuse;
        const char* answer;
        const char* posicaoAfter;
        // Defaults to order 77, the one inserted. Only the unknown-order case passes 12345.
        double numped = 77;
    };
    const Case cases[] = {
        {"released order", "L", false, "S", "C"},
        {"already cancelled", "C", false, "S", "C"},
        {"told to refuse", "L", true, "N", "L"},
        {"invoiced", "F", false, "N", "F"},
        {"unknown order", "L", false, "N", "L", 12345},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the tables in each case leaves one order 77, no refusal and no call record
        // before each call.
        exec("TRUNCATE PCPEDC, pkg_cancela_pedido.recusar, pkg_cancela_pedido.chamadas");
        exec("INSERT INTO PCPEDC (NUMPED, NUMPEDRCA, POSICAO, OBS2) VALUES (77, 900300, ?, 'INTEGRACAO ANYMARKET')",
             {c.posicao});
        // A refusal row for 77 makes the procedure answer 'N' and leave POSICAO unchanged.
        if (c.refuse) exec("INSERT INTO pkg_cancela_pedido.recusar (NUMPED) VALUES (77)");

        OraStoredProc p(&session, "stdProcExec");
        p.storedProcName = "PKG_CANCELA_PEDIDO.PRC_CANCELA";
        // describeParams() must run before paramByName() can find the parameters. The inputs are
        // then set by name, prepared and executed, and P_CANCELADO is read afterwards.
        p.describeParams();
        p.paramByName("P_NUMPED").value = c.numped;
        p.paramByName("P_CODFUNC").value = 1;
        p.paramByName("P_MOTIVO").value = "CANCELAMENTO AUTOMATICO POR FALTA DE PAGAMENTO";
        p.paramByName("P_CODMOTIVO").value = 0;
        p.prepare();
        p.execProc();
        // A released or already cancelled order answers 'S' and ends at C. A refused, invoiced or
        // unknown order answers 'N' and keeps its position.
        EXPECT_EQ(p.paramByName("P_CANCELADO").value.toString(), c.answer);
        session.commit();

        EXPECT_EQ(scalar("SELECT POSICAO FROM PCPEDC WHERE NUMPED = 77").toString(), c.posicaoAfter);
        // The call record joins the parameters with '|'. numped is cast to qint64 so the expected
        // text prints 77, not a decimal.
        EXPECT_EQ(scalar("SELECT P_NUMPED || '|' || P_CODFUNC || '|' || P_MOTIVO || '|' || P_CODMOTIVO || '|' || "
                         "P_CANCELADO FROM pkg_cancela_pedido.chamadas")
                      .toString(),
                  QStringLiteral("%1|1|CANCELAMENTO AUTOMATICO POR FALTA DE PAGAMENTO|0|%2")
                      .arg(qint64(c.numped))
                      .arg(c.answer));
    }
}

}  // namespace
