// The screen data module on the stand-in: every statement runs once as the screens run it, the
// order follow-up view reads the ERP state as the operator sees it, and a packaging edit is
// committed or undone with its message.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>

#include "core/udmRotina.h"
#include "core/uhelOraQuery.h"
#include "support/RoutineModules.h"
#include "support/TestDatabase.h"
#include "sync/orders/udmOrders.h"
#include "ui/udmDados.h"

using vtq::db::OraQuery;
using vtq::db::OraSession;

namespace {

class Dados : public ::testing::Test {
protected:
    void SetUp() override {
        vtq::test::RoutineOptions o;
        o.modules = TAlcanceModulos::Rotina;
        modulos = std::make_unique<vtq::test::RoutineModules>(o);
        erp.setSettings(vtq::test::databaseSettings());
        // As the program makes it: before the logon, the operator's session set once it is open.
        dados = std::make_unique<TdmDados>();
        dados->definirSessaoErp(&erp);
    }
    void TearDown() override {
        dados.reset();
        erp.disconnectThisThread();
        modulos.reset();
    }

    // Fills a template and runs it on its twin as the screens do; the twin is left open for selects.
    static void rodar(OraQuery& pModelo, OraQuery& pGemea, const std::vector<SqlArg>& pValores, bool pAbrir) {
        const BoundSql b = preencherSQL(pModelo.sqlText(), pValores);
        pGemea.close();
        pGemea.setSqlText(b.sql);
        pGemea.setParams(b.params);
        if (pAbrir) pGemea.open(); else pGemea.execSql();
    }

    std::unique_ptr<vtq::test::RoutineModules> modulos;
    OraSession erp{QStringLiteral("dbLoginErp")};
    std::unique_ptr<TdmDados> dados;
};

// The session each component must run on: the operator's or the routine's.
enum class Sessao { Erp, Rotina };

struct Comando {
    const char* nome;
    OraQuery TdmDados::*modelo;
    OraQuery TdmDados::*gemea;   // null: the component is opened itself
    std::vector<SqlArg> valores;
    bool abrir;
    Sessao sessao;               // of the component that runs
};

TEST_F(Dados, CadaComandoRodaUmaVezNoBanco) {
    const QVariant pedido = qint64(987654321012LL);
    const QVariant codBarras = qint64(7891234567895LL);
    const std::vector<Comando> comandos = {
        {"sessão", &TdmDados::qryDadosSessao, nullptr, {}, true, Sessao::Erp},
        {"log categoria", &TdmDados::qryQueueCatLogView, nullptr, {}, true, Sessao::Erp},
        {"log marca", &TdmDados::qryQueueBrandLogView, nullptr, {}, true, Sessao::Erp},
        {"log variação", &TdmDados::qryQueueVariationsLogView, nullptr, {}, true, Sessao::Erp},
        {"log produto", &TdmDados::qryQueueProductLogView, nullptr, {}, true, Sessao::Erp},
        {"log preço", &TdmDados::qryQueuePricesListLogView, nullptr, {}, true, Sessao::Erp},
        {"log estoque", &TdmDados::qryQueueStockLogView, nullptr, {}, true, Sessao::Erp},
        {"pedidos", &TdmDados::qryQueueOrderLogView, nullptr, {}, true, Sessao::Erp},
        {"status pedidos", &TdmDados::qryQueueStatusOrderLogView, nullptr, {}, true, Sessao::Erp},
        {"embalagens", &TdmDados::qryEmbalagem, nullptr, {}, true, Sessao::Erp},
        {"produto do código", &TdmDados::qryGetProdEmb, &TdmDados::qryLogView, {codBarras}, true, Sessao::Erp},
        {"descrição do código", &TdmDados::qryGetDescEmb, &TdmDados::qryLogView, {codBarras}, true, Sessao::Erp},
        {"produto do código 131", &TdmDados::qryGetProdEmb131, &TdmDados::qryLogView, {codBarras, QVariant(qint64(7))},
         true, Sessao::Erp},
        {"descrição do código 131", &TdmDados::qryGetDescEmb131, &TdmDados::qryLogView, {codBarras, QVariant(qint64(7))},
         true, Sessao::Erp},
        {"pedidos em aberto", &TdmDados::qryGetFeedOrdersWint, nullptr, {}, true, Sessao::Rotina},
        {"pedidos em aberto (gêmea)", &TdmDados::qryGetFeedOrdersWintExec, nullptr, {}, true, Sessao::Rotina},
        {"pedidos rejeitados", &TdmDados::qryPedidoVodavuzNeg, nullptr, {}, true, Sessao::Erp},
        {"pedidos importados", &TdmDados::qryPedidoVodavuzImp, nullptr, {}, true, Sessao::Rotina},
        {"itens", &TdmDados::qryItensRejeitados, nullptr, {}, true, Sessao::Erp},
        {"log importação", &TdmDados::qryLogPedNaoImp, nullptr, {}, true, Sessao::Erp},
        {"menu do pedido", &TdmDados::qryConsultaPedPopMenuExec, nullptr, {}, true, Sessao::Rotina},
        {"integração", &TdmDados::qryIntegracao, &TdmDados::qryIntegrarPedidoExec,
         {QVariant(QStringLiteral("1")), QVariant(qint64(12)), pedido}, false, Sessao::Rotina},
        {"apaga cabeçalho", &TdmDados::qryDeleteVTQTBL_FILAPEDIDOC, &TdmDados::qryDeleteFilaExec, {pedido}, false,
         Sessao::Rotina},
        {"apaga itens", &TdmDados::qryDeleteVTQTBL_FILAPEDIDOI, &TdmDados::qryDeleteFilaExec, {pedido}, false,
         Sessao::Rotina},
        {"apaga pagamentos", &TdmDados::qryDeleteVTQTBL_FILAPEDIDOP, &TdmDados::qryDeleteFilaExec, {pedido}, false,
         Sessao::Rotina},
        {"apaga itens web", &TdmDados::qryDeletePCPEDIFV, &TdmDados::qryDeletePCPEDIFVExec, {pedido}, false,
         Sessao::Rotina},
        {"apaga cabeçalho web", &TdmDados::qryDeletePCPEDCFV, &TdmDados::qryDeletePCPEDCFVExec, {pedido}, false,
         Sessao::Rotina},
        // A branch with a quote: a bound value, never text of the statement.
        {"reabre cabeçalho web", &TdmDados::qryUpdatePCPEDCFV, &TdmDados::qryUpdatePCPEDCFVExec,
         {pedido, QVariant(QStringLiteral("1'"))}, false, Sessao::Rotina},
        {"consulta pedido", &TdmDados::qryConsultarPedido, &TdmDados::qryConsultarPedidoExec, {pedido}, true,
         Sessao::Rotina},
        {"consulta pedido (gêmea)", &TdmDados::qryConsultarPedidoExec, nullptr, {}, true, Sessao::Rotina},
        {"cliente do cabeçalho", &TdmDados::qryUpdateCadCliPedCab, &TdmDados::qryUpdateCadCliExec,
         {QVariant(qint64(5)), QVariant(qint64(5)), pedido}, false, Sessao::Erp},
        {"cliente dos itens", &TdmDados::qryUpdateCadCliPedItem, &TdmDados::qryUpdateCadCliExec,
         {QVariant(qint64(5)), pedido}, false, Sessao::Erp},
    };
    for (const Comando& c : comandos) {
        SCOPED_TRACE(c.nome);
        OraQuery& modelo = dados.get()->*c.modelo;
        OraQuery& roda = c.gemea ? dados.get()->*c.gemea : modelo;
        EXPECT_EQ(roda.session(), c.sessao == Sessao::Erp ? &erp : &dmRotina->dbLogin) << roda.name().toStdString();
        try {
            if (c.gemea) rodar(modelo, roda, c.valores, c.abrir);
            else if (c.abrir) roda.open();
            else roda.execSql();
        } catch (const std::exception& e) {
            ADD_FAILURE() << modelo.name().toStdString() << ": " << e.what() << "\n" << roda.sqlText().toStdString();
        }
        roda.close();
        roda.session()->rollback();
    }
}

// Every log template takes the conditions of a log search, with text values that carry quotes and
// accents, on the shared log view.
TEST_F(Dados, LogViewAceitaFiltroDeCadaModelo) {
    struct Caso {
        OraQuery TdmDados::*modelo;
        const char* condicao;
    };
    const Caso casos[] = {
        {&TdmDados::qryQueueCatLogView, "METODO <> ?"},
        {&TdmDados::qryQueueBrandLogView, "MARCA <> ?"},
        {&TdmDados::qryQueueVariationsLogView, "VARIACAO <> ?"},
        {&TdmDados::qryQueueProductLogView, "DESCRICAO <> ?"},
        {&TdmDados::qryQueuePricesListLogView, "DESCRICAO <> ?"},
        {&TdmDados::qryQueueStockLogView, "DESCRICAO <> ?"},
        {&TdmDados::qryQueueOrderLogView, "O.CLIENTE <> ?"},
        {&TdmDados::qryQueueStatusOrderLogView, "S.OBSPROCESSAMENTO <> ?"},
    };
    for (const Caso& c : casos) {
        OraQuery& modelo = dados.get()->*c.modelo;
        SCOPED_TRACE(modelo.name().toStdString());
        OraQuery& log = dados->qryLogView;
        log.close();
        log.clearParams();
        log.setSqlText(modelo.sqlText());
        log.addWhere(QString::fromLatin1(c.condicao), {QStringLiteral("D'Ávila São João")});
        try {
            log.open();
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what() << "\n" << log.sqlText().toStdString();
        }
        log.close();
    }
}


QString texto(const QVariant& v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); }

// The follow-up view: one feed order per ERP state, read by the columns the operator judges by.
TEST_F(Dados, PedidosMostramOEstadoDoErp) {
    using vtq::test::exec;
    exec("INSERT INTO PCCLIENT (CODCLI, CLIENTE, CGCENT, ESTENT) VALUES "
         "(1, 'CONSUMIDOR FINAL', '333.333.333-33', 'SP'), (2, 'EMPRESA X', '12.345.678/0001-95', 'RJ')");
    exec(
        "INSERT INTO VTQTBL_FEEDORDERS_ANYMARKET (NUMPEDRCA, STATUS, CGCCLIENTE, MARKETPLACE) VALUES "
        "(1001, 'PENDING', '12345678000195', 'MERCADO_LIVRE'), (1002, 'CANCELED', '12345678901', NULL), "
        "(1003, 'INVOICED', '123456789012', NULL), (1004, 'PAID_WAITING_SHIP', NULL, NULL), "
        "(1005, 'SHIPPED', '9', NULL), (1006, ?, NULL, NULL), (1007, 'Cancelado', NULL, NULL)",
        {QString::fromUtf8(kStatusNaoEncontrado)});
    exec("INSERT INTO PCPEDCFV (NUMPEDRCA, CODUSUR, IMPORTADO, POSICAO_ATUAL, OBSERVACAO_PC, NUMPED) VALUES "
         "(1002, 1, 2, 'L', NULL, 51002), (1003, 1, 3, 'B', 'rejeitado', 51003), "
         "(1004, 1, 3, NULL, ' sem estoque' || chr(13) || 'do item ', NULL)");
    exec("INSERT INTO PCPEDCFV_BKP_04012023 (NUMPEDRCA, CODUSUR, IMPORTADO, POSICAO_ATUAL) VALUES (1005, 1, 1, 'B')");
    exec("INSERT INTO PCPEDC (NUMPED, NUMPEDRCA, POSICAO) VALUES (51002, 1002, 'L'), (51003, 1003, 'F')");

    struct Caso {
        qint64 pedido;
        const char* status;
        const char* posicao;
        const char* importado;
        const char* integracao;
        const char* documento;
        const char* codcli;
    };
    const Caso casos[] = {
        // Nothing on the ERP side; a 14-digit document.
        {1001, "Pendente", "R", "1", "Pedido não processado pela integração", "12.345.678/0001-95", "2"},
        // Cancelled on the hub whatever the ERP did; 11 digits.
        {1002, "Cancelado", "L", "2", "Cancelado na plataforma", "123.456.789-01", "<null>"},
        // Invoiced ERP order over a rejected header; 12 digits shown as stored.
        {1003, "Faturado", "F", "2", "Importado com sucesso", "123456789012", "<null>"},
        // Rejected: the observation trimmed, line breaks as blanks; no document: the default customer.
        {1004, "Pago", "R", "3", "Pedido não gerado: sem estoque do item", "<null>", "1"},
        // Only the backup header; a status the view does not know.
        {1005, "<null>", "B", "1", "Dudezudivar não executada", "9", "<null>"},
        // The hub did not know the order when the feed fetched it: the record says so.
        {1006, "Não encontrado na plataforma", "R", "1", "Pedido não processado pela integração", "<null>", "1"},
        // Cancelled, as earlier versions of the import stored it.
        {1007, "Cancelado", "R", "1", "Cancelado na plataforma", "<null>", "1"},
    };
    OraQuery& q = dados->qryQueueOrderLogView;
    ASSERT_NO_THROW(q.open());
    ASSERT_EQ(q.recordCount(), int(std::size(casos)));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.pedido);
        bool achou = false;
        for (q.first(); !q.eof(); q.next()) {
            if (q.fieldByName("NUMPEDRCA").asLargeInt() != c.pedido) continue;
            achou = true;
            EXPECT_EQ(texto(q.fieldByName("Status Pedido").value()), QString::fromUtf8(c.status));
            EXPECT_EQ(texto(q.fieldByName("Posição Pedido").value()), QString::fromUtf8(c.posicao));
            EXPECT_EQ(texto(q.fieldByName("Importado").value()), QString::fromUtf8(c.importado));
            EXPECT_EQ(texto(q.fieldByName("Status integração").value()), QString::fromUtf8(c.integracao));
            EXPECT_EQ(texto(q.fieldByName("Doc. Cli. Plataforma").value()), QString::fromUtf8(c.documento));
            EXPECT_EQ(texto(q.fieldByName("CODCLI").value()), QString::fromUtf8(c.codcli));
        }
        EXPECT_TRUE(achou);
    }
    q.first();
    while (!q.eof() && q.fieldByName("NUMPEDRCA").asLargeInt() != 1001) q.next();
    EXPECT_EQ(q.fieldByName("Market Place").asString(), QStringLiteral("Mercado Livre"));
    q.close();
}

// Each import-table delete clears its own table for the one order.
TEST_F(Dados, ApagaFilaDeImportacaoDoPedido) {
    using vtq::test::exec;
    using vtq::test::scalar;
    exec("INSERT INTO VTQTBL_FILAPEDIDOC_ANYMARKET (NUMPEDRCA) VALUES (2001), (2002)");
    exec("INSERT INTO VTQTBL_FILAPEDIDOI_ANYMARKET (NUMPEDRCA, NUMSEQ) VALUES (2001, 1), (2001, 2), (2002, 1)");
    exec("INSERT INTO VTQTBL_FILAPEDIDOP_ANYMARKET (NUMPEDRCA, NUMSEQ) VALUES (2001, 1), (2002, 1)");
    const struct {
        OraQuery TdmDados::*modelo;
        const char* tabela;
    } casos[] = {
        {&TdmDados::qryDeleteVTQTBL_FILAPEDIDOC, "VTQTBL_FILAPEDIDOC_ANYMARKET"},
        {&TdmDados::qryDeleteVTQTBL_FILAPEDIDOI, "VTQTBL_FILAPEDIDOI_ANYMARKET"},
        {&TdmDados::qryDeleteVTQTBL_FILAPEDIDOP, "VTQTBL_FILAPEDIDOP_ANYMARKET"},
    };
    auto linhas = [](const char* pTabela, qint64 pPedido) {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NUMPEDRCA = ?").arg(QLatin1String(pTabela)),
                      {pPedido}).toInt();
    };
    for (size_t i = 0; i < std::size(casos); ++i) {
        SCOPED_TRACE(casos[i].tabela);
        const BoundSql b = preencherSQL((dados.get()->*casos[i].modelo).sqlText(), {QVariant(qint64(2001))});
        ASSERT_TRUE(hel(dados->qryDeleteFilaExec).Executar(b, false));
        EXPECT_EQ(linhas(casos[i].tabela, 2001), 0);
        EXPECT_EQ(linhas(casos[i].tabela, 2002), 1);
        // The tables not yet cleared keep the order.
        for (size_t j = i + 1; j < std::size(casos); ++j) EXPECT_GT(linhas(casos[j].tabela, 2001), 0);
    }
}

// The count of the order's web headers that are not cancelled.
TEST_F(Dados, ConsultarPedidoContaCabecalhosNaoCancelados) {
    vtq::test::exec("INSERT INTO PCPEDCFV (NUMPEDRCA, CODUSUR, POSICAO_ATUAL) VALUES "
                    "(3001, 1, NULL), (3002, 1, 'C'), (3003, 1, 'L')");
    const struct {
        qint64 pedido;
        qint64 contagem;
    } casos[] = {{3001, 1}, {3002, 0}, {3003, 1}, {3004, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.pedido);
        const BoundSql b = preencherSQL(dados->qryConsultarPedido.sqlText(), {QVariant(c.pedido)});
        const auto campos = hel(dados->qryConsultarPedidoExec).Consultar(b.sql, b.params);
        ASSERT_TRUE(campos.has_value());
        EXPECT_EQ(campos->field(0).asLargeInt(), c.contagem);
    }
}

// The customer chosen for an order: code and document digits on the header, digits on the items.
TEST_F(Dados, ClienteDoPedidoNoCabecalhoENosItens) {
    using vtq::test::exec;
    using vtq::test::scalar;
    exec("INSERT INTO PCCLIENT (CODCLI, CLIENTE, CGCENT) VALUES (40, 'LOJA', '98.765.432/0001-10')");
    exec("INSERT INTO PCPEDCFV (NUMPEDRCA, CODUSUR, CODCLI, CGCCLI) VALUES (4001, 1, 1, '1'), (4002, 1, 1, '1')");
    exec("INSERT INTO PCPEDIFV (NUMPEDRCA, NUMSEQ, CGCCLI) VALUES (4001, 1, '1'), (4001, 2, '1'), (4002, 1, '1')");
    const QVariant cliente = qint64(40), pedido = qint64(4001);
    ASSERT_TRUE(hel(dados->qryUpdateCadCliExec)
                    .Executar(preencherSQL(dados->qryUpdateCadCliPedCab.sqlText(), {cliente, cliente, pedido}), false));
    ASSERT_TRUE(hel(dados->qryUpdateCadCliExec)
                    .Executar(preencherSQL(dados->qryUpdateCadCliPedItem.sqlText(), {cliente, pedido}), false));
    EXPECT_EQ(scalar("SELECT CODCLI || '/' || CGCCLI FROM PCPEDCFV WHERE NUMPEDRCA = 4001").toString(),
              QStringLiteral("40/98765432000110"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM PCPEDIFV WHERE NUMPEDRCA = 4001 AND CGCCLI = '98765432000110'").toInt(), 2);
    EXPECT_EQ(scalar("SELECT CODCLI || '/' || CGCCLI FROM PCPEDCFV WHERE NUMPEDRCA = 4002").toString(),
              QStringLiteral("1/1"));
    EXPECT_EQ(scalar("SELECT CGCCLI FROM PCPEDIFV WHERE NUMPEDRCA = 4002").toString(), QStringLiteral("1"));
}

// A packaging edit posted on the ERP session: committed, or undone with its message when the
// commit fails (a check deferred to the commit), and the session goes on working.
TEST_F(Dados, EmbalagemAposGravar) {
    using vtq::test::exec;
    using vtq::test::scalar;
    exec("INSERT INTO PCPRODUT (CODPROD, CODPRODPRINC, DESCRICAO) VALUES (990010, 990010, 'PRODUTO')");
    exec("INSERT INTO VTQTBL_ROTINACONFIG_ANYMARKET (CODCONFIG, ATIVO, CODFILIAL) VALUES (70, 'S', '7'), (71, 'N', '8')");
    exec("INSERT INTO PCEMBALAGEM (CODFILIAL, CODAUXILIAR, CODPROD, PVENDA, DTINATIVO) VALUES "
         "('7', 789, 990010, 5, NULL), ('7', 790, 990010, 5, LOCALTIMESTAMP(0)), ('8', 791, 990010, 5, NULL)");
    exec("CREATE FUNCTION t_emb_negativo() RETURNS trigger LANGUAGE plpgsql AS "
         "$$BEGIN IF NEW.PVENDA < 0 THEN RAISE EXCEPTION 'preço negativo'; END IF; RETURN NULL; END$$");
    exec("CREATE CONSTRAINT TRIGGER t_emb AFTER UPDATE ON PCEMBALAGEM DEFERRABLE INITIALLY DEFERRED "
         "FOR EACH ROW EXECUTE FUNCTION t_emb_negativo()");

    OraQuery& q = dados->qryEmbalagem;
    q.addWhere(QStringLiteral("PCEMBALAGEM.CODPROD = ?"), {qint64(990010)});
    ASSERT_NO_THROW(q.open());
    // The inactive packaging and the branch of an inactive configuration are left out.
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("CODAUXILIAR").asLargeInt(), 789);
    EXPECT_EQ(q.fieldByName("DESCRICAOECF").asString(), QStringLiteral("PRODUTO"));
    const QString rowid = q.fieldByName("ROWID").asString();
    q.close();
    auto postar = [&](double pPreco) {
        erp.run(QStringLiteral("UPDATE PCEMBALAGEM SET PVENDA = ? WHERE ROWID = ?"), {pPreco, rowid}, false);
    };
    auto preco = [] { return scalar("SELECT PVENDA FROM PCEMBALAGEM WHERE CODAUXILIAR = 789").toDouble(); };

    postar(6.5);
    ASSERT_NO_THROW(dados->qryEmbalagemAfterPost(q));
    EXPECT_EQ(preco(), 6.5);

    postar(-1);
    try {
        dados->qryEmbalagemAfterPost(q);
        ADD_FAILURE() << "commit accepted";
    } catch (const std::runtime_error& e) {
        const QString msg = QString::fromUtf8(e.what());
        EXPECT_TRUE(msg.startsWith(QStringLiteral("Erro atualizar embalagens: "))) << e.what();
        EXPECT_TRUE(msg.contains(QStringLiteral("preço negativo"))) << e.what();
    }
    EXPECT_EQ(preco(), 6.5);

    postar(7);
    ASSERT_NO_THROW(dados->qryEmbalagemAfterPost(q));
    EXPECT_EQ(preco(), 7.0);
}

// The module only points at the running action's window: no other code can end it through the
// module, and the reference reads null once the action has ended.
TEST_F(Dados, FormProcessamentoDaAcaoEmCurso) {
    EXPECT_EQ(dados->FormProcessamento(), nullptr);
    {
        TProcessamentoAcao acao(nullptr, QStringLiteral("Consultando embalagens..."));
        dados->setFormProcessamento(acao.Janela());
        ASSERT_EQ(dados->FormProcessamento(), acao.Janela());
        ThrdProcessando::Finalizar(dados->FormProcessamento());
        EXPECT_EQ(dados->FormProcessamento(), acao.Janela());
        EXPECT_TRUE(acao.Janela()->isVisible());
    }
    EXPECT_EQ(dados->FormProcessamento(), nullptr);
}

// Barcode lookups: the product and its description by barcode, whatever the packaging's state;
// the user's forms keep only the departments released to that user.
TEST_F(Dados, ProdutoPeloCodigoDeBarras) {
    using vtq::test::exec;
    // A variant: the lookup answers its main product, which the packaging search filters by.
    exec("INSERT INTO PCPRODUT (CODPROD, CODPRODPRINC, DESCRICAO, CODEPTO) VALUES (990020, 990019, 'CANETA AZUL', 5)");
    exec("INSERT INTO VTQTBL_ROTINACONFIG_ANYMARKET (CODCONFIG, ATIVO, CODFILIAL) VALUES (72, 'S', '6')");
    exec("INSERT INTO PCEMBALAGEM (CODFILIAL, CODAUXILIAR, CODPROD, DESCRICAOECF, DTINATIVO) VALUES "
         "('6', 7890000000017, 990020, NULL, LOCALTIMESTAMP(0))");
    exec("INSERT INTO PCLIB (CODFUNC, CODTABELA, CODIGOA) VALUES (31, 2, '5'), (32, 1, '5')");
    const QVariant codigo = qint64(7890000000017LL);
    const struct {
        const char* nome;
        OraQuery TdmDados::*modelo;
        std::vector<SqlArg> valores;
        const char* esperado;   // first field of the first row; nullptr: no row
    } casos[] = {
        {"produto", &TdmDados::qryGetProdEmb, {codigo}, "990019"},
        {"descrição", &TdmDados::qryGetDescEmb, {codigo}, "CANETA AZUL"},
        {"outro código", &TdmDados::qryGetProdEmb, {QVariant(qint64(7890000000024LL))}, nullptr},
        {"produto liberado", &TdmDados::qryGetProdEmb131, {codigo, QVariant(qint64(31))}, "990019"},
        {"descrição liberada", &TdmDados::qryGetDescEmb131, {codigo, QVariant(qint64(31))}, "CANETA AZUL"},
        // User 32 has the department released under another table only.
        {"produto não liberado", &TdmDados::qryGetProdEmb131, {codigo, QVariant(qint64(32))}, nullptr},
        {"descrição não liberada", &TdmDados::qryGetDescEmb131, {codigo, QVariant(qint64(32))}, nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const BoundSql b = preencherSQL((dados.get()->*c.modelo).sqlText(), c.valores);
        const auto campos = hel(dados->qryLogView).Consultar(b.sql, b.params);
        if (c.esperado == nullptr) {
            EXPECT_FALSE(campos.has_value());
        } else {
            ASSERT_TRUE(campos.has_value());
            EXPECT_EQ(campos->field(0).asString(), QString::fromUtf8(c.esperado));
        }
        dados->qryLogView.close();
    }
}

}  // namespace
