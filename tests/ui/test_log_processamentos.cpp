// The main window's log page on the stand-in, logged on as the demo supervisor: the WHERE
// conditions each filter adds (run on every report's template), the rows the filters keep, the
// date check, the report changes, the customer correction, the detail windows, and a picture of
// each report with rows.
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

#include "platform/erp/MessageService.h"
#include "platform/erp/udmLogin.h"
#include "support/DatabaseRelay.h"
#include "support/RoutineModules.h"
#include "support/TestDatabase.h"
#include "ui/acoes/uAcoesPedido.h"
#include "ui/kit/TNavegadorGrade.h"
#include "ui/principal/uFiltrosLog.h"
#include "ui/principal/uPaginaLogProcessamentos.h"
#include "ui/support/ModulosTela.h"
#include "ui/udmDados.h"
#include "ui/udmInterfaces.h"

namespace {

using vtq::erp::RecordingMessageService;
using vtq::test::exec;
using vtq::test::scalar;
using vtq::ui::principal::TFiltrosLog;
using vtq::ui::principal::TRelatorioLog;

// recebeu compares these texts for exact equality, so they must match the page's messages
// character for character, accents included.
const QString kDatas = QStringLiteral("Data inicial não pode ser posterior a Data final!");
const QString kVazio = QStringLiteral("Não foi encontrado nenhum registro para o(s) filtro(s) informado(s)!");
const QString kClienteDesconhecido = QStringLiteral("O Código de cliente informado não está cadastrado!");

// Each test gets new screen modules on the shared database and a message service that records
// messages instead of showing them. The page's two static detail-window hooks are copied when the
// fixture is constructed, before any test can replace them.
class LogProcessamentos : public ::testing::Test {
protected:
    void SetUp() override {
        // The recording service is installed before the modules are built, so messages raised
        // while they connect are recorded too.
        vtq::erp::setMessageService(&mensagens);
        tela = std::make_unique<vtq::test::ModulosTela>();
        ASSERT_TRUE(tela->conectado()) << tela->erro.toStdString();
        login = tela->login;
        dados = tela->dados;
    }
    void TearDown() override {
        // The page goes first, while the modules it was built over still exist. The static hooks
        // are restored next, because the test lambdas in them capture locals that are about to
        // die. The message service is unset last.
        pagina.reset();
        TPaginaLogProcessamentos::abrirItensRejeitados = itensRejeitados;
        TPaginaLogProcessamentos::abrirPedNaoImportado = pedNaoImportado;
        tela.reset();
        vtq::erp::setMessageService(nullptr);
    }

    // A new page replaces any page already open. The focus checks in the tests need an active
    // window, so the wait comes before returning. It is an EXPECT, so a slow window manager only
    // records a failure.
    TPaginaLogProcessamentos& abrir() {
        pagina = std::make_unique<TPaginaLogProcessamentos>();
        pagina->resize(1280, 720);
        pagina->show();
        pagina->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(pagina.get()));
        return *pagina;
    }

    // The order fixture on the page, every order listed on "Pedidos" without the hub refresh.
    TPaginaLogProcessamentos& pedidosListados() {
        // Both boxes are cleared so the order search keeps all three fixture orders: errors-only
        // would drop 3003.
        fixturaPedidos();
        TPaginaLogProcessamentos& p = abrir();
        p.chkSomenteErroPed->setChecked(false);
        p.chkUpDadosPedPlataforma->setChecked(false);
        p.btnPesquisarLogPed->click();
        return p;
    }

    // Opens the order menu on the focused row and answers its entry with that text.
    static QAction* entradaDoMenu(TPaginaLogProcessamentos& p, const QString& pTexto) {
        // Emitting the signal runs the page's menu slot, which enables the entries for the current
        // row. The caller must hide the menu itself. nullptr means no entry has that exact text.
        emit p.grdLogPed->customContextMenuRequested(QPoint(5, 5));
        for (QAction* a : p.pmnPedidos->actions())
            if (a->text() == pTexto) return a;
        return nullptr;
    }

    // The grid column of CODCLI on the "Pedidos" grid; -1 without one.
    static int colunaCodCli(TPaginaLogProcessamentos& p) {
        // The model is null until a search has filled the grid; the loop then never runs and the
        // result is -1.
        vtq::ui::DataSetTableModel* m = p.grdLogPed->gridModel();
        for (int i = 0; m && i < m->columnCountAll(); ++i)
            if (m->column(i).fieldName == QLatin1String("CODCLI")) return i;
        return -1;
    }

    bool recebeu(const QString& pTexto) const {
        for (const auto& e : mensagens.entries())
            if (e.text == pTexto) return true;
        return false;
    }

    // The report's template with the filters, opened on qryLogView; its rows' NUMPEDRCA (or first column).
    std::vector<QString> linhas(const TFiltrosLog& f, const char* pColuna) {
        // Every call shares qryLogView. It is closed and its parameters cleared first, so values
        // bound by a previous call don't carry over. It is closed again at the end so the next
        // caller finds it idle. The column name is the report's alias, accents included, hence
        // fromUtf8.
        vtq::db::OraQuery& q = dados->qryLogView;
        q.close();
        q.clearParams();
        q.setSqlText(modeloDe(f.relatorio).sqlText());
        vtq::ui::principal::aplicarFiltrosLog(q, f);
        q.open();
        std::vector<QString> r;
        for (q.first(); !q.eof(); q.next()) r.push_back(q.fieldByName(QString::fromUtf8(pColuna)).asString());
        q.close();
        return r;
    }

    // Pedidos and any report not listed, such as StatusPagamento, fall back to the order template.
    vtq::db::OraQuery& modeloDe(TRelatorioLog r) {
        switch (r) {
        case TRelatorioLog::Categorias: return dados->qryQueueCatLogView;
        case TRelatorioLog::Marcas: return dados->qryQueueBrandLogView;
        case TRelatorioLog::Variacoes: return dados->qryQueueVariationsLogView;
        case TRelatorioLog::Produtos: return dados->qryQueueProductLogView;
        case TRelatorioLog::Precos: return dados->qryQueuePricesListLogView;
        case TRelatorioLog::Estoques: return dados->qryQueueStockLogView;
        case TRelatorioLog::StatusPedidos: return dados->qryQueueStatusOrderLogView;
        default: return dados->qryQueueOrderLogView;
        }
    }

    // Each test starts the tables it fills empty: the database lives as long as the binary.
    static void esvaziar(std::initializer_list<const char*> pTabelas) {
        // An unconditional DELETE per table. Nothing else resets the data between tests, so every
        // fixture empties what it is about to fill.
        for (const char* t : pTabelas) exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    }

    // Three orders in distinct states. 3001 exists only in the feed, with no import row, so it was
    // never processed. 3002 has IMPORTADO 3 and no NUMPED, so it was rejected. 3003 has IMPORTADO
    // 2, position F and a PCPEDC row with NUMPED 53003, so it was imported and invoiced. Customers
    // 1 and 77 are there for the customer correction.
    static void fixturaPedidos() {
        esvaziar({"PCCLIENT", "VTQTBL_FEEDORDERS_ANYMARKET", "PCPEDCFV", "PCPEDC", "VTQTBL_LOGSTATUSPEDIDO_ANYMARKET"});
        exec("INSERT INTO PCCLIENT (CODCLI, CLIENTE, CGCENT, ESTENT) VALUES "
             "(1, 'CONSUMIDOR FINAL', '333.333.333-33', 'SP'), (77, 'LOJA NOVA', '12.345.678/0001-95', 'MG')");
        // The quote in 3002's marketplace number is doubled only for this SQL literal. The stored
        // value is O'BRIEN-7, the text the filters are given.
        exec("INSERT INTO VTQTBL_FEEDORDERS_ANYMARKET (NUMPEDRCA, STATUS, MARKETPLACENUMBER, MARKETPLACE, CLIENTE, "
             "DTPROCESSAMENTO) VALUES "
             "(3001, 'PAID_WAITING_SHIP', 'ML-1', 'MERCADO_LIVRE', 'ANA', TIMESTAMP '2026-03-10 10:00:00'), "
             "(3002, 'PENDING', 'O''BRIEN-7', 'LOJA_PROPRIA', 'BIA', TIMESTAMP '2026-03-11 11:00:00'), "
             "(3003, 'INVOICED', 'ML-3', 'MERCADO_LIVRE', 'CAIO', TIMESTAMP '2026-03-12 12:00:00')");
        exec("INSERT INTO PCPEDCFV (NUMPEDRCA, CODUSUR, IMPORTADO, POSICAO_ATUAL, NUMPEDCLI, NUMPED) VALUES "
             "(3002, 1, 3, 'B', 'CLI-3002', NULL), (3003, 1, 2, 'F', 'CLI-3003', 53003)");
        exec("INSERT INTO PCPEDC (NUMPED, NUMPEDRCA, POSICAO, NUMPEDCLI) VALUES (53003, 3003, 'F', 'CLI-3003')");
        // One status push per order. Observation 'Ok.' on 3003 counts as success; the NULL on 3001
        // and the refusal text on 3002 count as errors under errors-only.
        exec("INSERT INTO VTQTBL_LOGSTATUSPEDIDO_ANYMARKET (CODFILASTATUS, NUMPEDRCA, NUMPED, STATUS, DTINCLUSAO, "
             "DTPROCESSAMENTO, OBSPROCESSAMENTO, COMANDOREQUEST) VALUES "
             "(1, 3003, 53003, 'INVOICED', TIMESTAMP '2026-03-12 12:59:00', TIMESTAMP '2026-03-12 13:00:00', 'Ok.', '{}'), "
             "(2, 3001, NULL, 'PAID', TIMESTAMP '2026-03-10 12:59:00', TIMESTAMP '2026-03-10 13:00:00', NULL, '{}'), "
             "(3, 3002, NULL, 'PENDING', TIMESTAMP '2026-03-11 12:59:00', TIMESTAMP '2026-03-11 13:00:00', "
             "'ORA-00001 recusado', '{}')");
    }

    // Category rows are 11 (both outcomes 'Ok.'), 12 (no outcome) and 13 (an API error), all
    // processed on 10 March. Product 101 has a NULL API outcome and 201 has 'Ok.', processed on 5
    // and 6 March. The price row has a NULL second outcome; the stock row is an error.
    static void fixturaCatalogo() {
        esvaziar({"VTQTBL_LOGFILACATEGORIA_ANYMARKET", "VTQTBL_LOGFILAMARCA_ANYMARKET", "VTQTBL_LOGFILAVARIACAO_ANYMARKET",
                  "VTQTBL_LOGFILAPRODUTO_ANYMARKET", "VTQTBL_LOGFILAPRECO_ANYMARKET", "VTQTBL_LOGFILAESTOQUE_ANYMARKET"});
        exec("INSERT INTO VTQTBL_LOGFILACATEGORIA_ANYMARKET (CODFILA, METODO, OPERACAO, TABELA, CODEPTO, DEPARTAMENTO, "
             "DTPROCESSAMENTO, RETORNOAPI, RETORNOVODAVUZ) VALUES "
             "(11, 'POST', 'I', 'PCDEPTO', 1, 'BAZAR', TIMESTAMP '2026-03-10 08:00:00', 'Ok.', 'Ok.'), "
             "(12, 'POST', 'I', 'PCDEPTO', 2, 'PAPELARIA', TIMESTAMP '2026-03-10 08:01:00', NULL, NULL), "
             "(13, 'PUT', 'A', 'PCDEPTO', 3, 'LIMPEZA', TIMESTAMP '2026-03-10 08:02:00', 'Erro 422', 'Ok.')");
        exec("INSERT INTO VTQTBL_LOGFILAMARCA_ANYMARKET (CODFILA, METODO, OPERACAO, TABELA, CODMARCA, MARCA, "
             "RETORNOAPI, RETORNOVODAVUZ) VALUES (21, 'POST', 'I', 'PCMARCA', 5, 'ACME', NULL, NULL)");
        exec("INSERT INTO VTQTBL_LOGFILAVARIACAO_ANYMARKET (CODFILA, METODO, OPERACAO, TABELA, CODVARIACAO, VARIACAO, "
             "RETORNOAPI, RETORNOVODAVUZ) VALUES (31, 'POST', 'I', 'PCCOR', 8, 'AZUL', 'Erro', 'Ok.')");
        exec("INSERT INTO VTQTBL_LOGFILAPRODUTO_ANYMARKET (CODAUXILIAR, CODPROD, CODPRODPRINC, DESCRICAO, METODO, "
             "OPERACAO, DTINCLUSAO, DTPROCESSAMENTO, RETORNOAPI, RETORNOVODAVUZ) VALUES "
             "(789001, 101, 100, 'CANETA AZUL', 'POST', 'I', TIMESTAMP '2026-03-01 09:00:00', "
             "TIMESTAMP '2026-03-05 09:00:00', NULL, 'Ok.'), "
             "(789002, 201, 200, 'LAPIS', 'POST', 'I', TIMESTAMP '2026-03-01 09:00:00', "
             "TIMESTAMP '2026-03-06 09:00:00', 'Ok.', 'Ok.')");
        exec("INSERT INTO VTQTBL_LOGFILAPRECO_ANYMARKET (CODFILA, METODO, OPERACAO, TABELA, CODPROD, DESCRICAO, PVENDA, "
             "RETORNOAPI, RETORNOVODAVUZ) VALUES (41, 'PUT', 'A', 'PCTABPR', 101, 'CANETA AZUL', 2.5, 'Ok.', NULL)");
        exec("INSERT INTO VTQTBL_LOGFILAESTOQUE_ANYMARKET (CODFILA, METODO, OPERACAO, TABELA, CODPROD, DESCRICAO, "
             "QTDISPONIVEL, RETORNOAPI, RETORNOVODAVUZ) VALUES (51, 'PUT', 'A', 'PCEST', 101, 'CANETA AZUL', 12, "
             "'Erro 500', 'Erro 500')");
    }

    RecordingMessageService mensagens;
    std::unique_ptr<vtq::test::ModulosTela> tela;
    TdmLogin* login = nullptr;
    TdmDados* dados = nullptr;
    std::unique_ptr<TPaginaLogProcessamentos> pagina;
    // Copies of the page's static hooks taken at fixture construction. TearDown writes them back.
    const decltype(TPaginaLogProcessamentos::abrirItensRejeitados) itensRejeitados =
        TPaginaLogProcessamentos::abrirItensRejeitados;
    const decltype(TPaginaLogProcessamentos::abrirPedNaoImportado) pedNaoImportado =
        TPaginaLogProcessamentos::abrirPedNaoImportado;
};

// Joins the condition texts with " AND ", so the expected WHERE strings below are written in that
// same form. An empty list gives an empty string.
QString juntar(const std::vector<BoundSql>& c) {
    QStringList s;
    for (const BoundSql& b : c) s << b.sql;
    return s.join(QStringLiteral(" AND "));
}

// The bound values of every condition, flattened in order. Each value matches one ? in the joined
// text, read left to right.
QVariantList valores(const std::vector<BoundSql>& c) {
    QVariantList v;
    for (const BoundSql& b : c) v << b.params;
    return v;
}

// Filters -> conditions and bound values; each run on its report's template so every
// combination is valid SQL on the stand-in.
TEST_F(LogProcessamentos, CondicoesDosFiltros) {
    const QDate d1(2026, 3, 1), d2(2026, 3, 31);
    // Categorias, Marcas and Variações compare their outcome columns through TO_CHAR. Produtos,
    // Preços and Estoques compare the columns directly. Both forms treat a NULL API outcome as an
    // error, but a NULL second outcome is not one.
    const QString erroRetornoTexto = QStringLiteral(
        "(TO_CHAR(RETORNOAPI) IS NULL OR TO_CHAR(RETORNOAPI) NOT IN ('Ok.') OR TO_CHAR(RETORNOVODAVUZ) NOT IN ('Ok.'))");
    const QString erroRetorno =
        QStringLiteral("(RETORNOAPI IS NULL OR RETORNOAPI NOT IN ('Ok.') OR RETORNOVODAVUZ NOT IN ('Ok.'))");
    // An order's date is its processing date when there is one. Otherwise it is the order's
    // closing date, truncated to the day.
    const QString dataPedido = QStringLiteral("NVL (TRUNC (O.DTPROCESSAMENTO), TRUNC (P.DTFECHAMENTOPEDPALM))");
    const QString posicao = QStringLiteral("NVL (NVL (C.POSICAO, NVL(F.POSICAO_ATUAL, B.POSICAO_ATUAL)), 'R') IN (");
    struct Caso {
        const char* nome;
        TFiltrosLog filtros;
        QString where;
        QVariantList valores;
    };
    // Builds the filters for one report through an adjusting lambda. pAjuste is taken as auto&& so
    // capturing and plain lambdas both fit.
    const auto f = [](TRelatorioLog r, auto&& pAjuste) {
        TFiltrosLog x;
        x.relatorio = r;
        pAjuste(x);
        return x;
    };
    const auto nada = [](TFiltrosLog&) {};
    const auto erros = [](TFiltrosLog& x) { x.somenteErros = true; };
    // Sets every filter at once. Each report keeps only the ones it supports: Marcas, for example,
    // turns the whole set into the period and the errors test, and drops products and order
    // numbers.
    const auto tudo = [&](TFiltrosLog& x) {
        x.somenteErros = true;
        x.dataInicial = d1;
        x.dataFinal = d2;
        x.numPedRca = 3001;
        x.numPed = 53003;
        x.numPedMktPlace = QStringLiteral("O'BRIEN-7");
        x.produtos = {QStringLiteral("100"), QStringLiteral("200")};
        x.statusPlataforma = QStringLiteral("Pago");
        x.bloqueado = x.cancelado = x.naoImportado = true;
    };
    const Caso casos[] = {
        {"categorias, errors only", f(TRelatorioLog::Categorias, erros), erroRetornoTexto, {}},
        {"categorias, start date: the period applies to every catalogue log",
         f(TRelatorioLog::Categorias, [&](TFiltrosLog& x) { x.dataInicial = d1; }),
         QStringLiteral("TRUNC(DTPROCESSAMENTO) >= ?"),
         {d1}},
        {"marcas, every filter",
         f(TRelatorioLog::Marcas, tudo),
         QStringLiteral("TRUNC(DTPROCESSAMENTO) >= ? AND TRUNC(DTPROCESSAMENTO) <= ? AND ") + erroRetornoTexto,
         {d1, d2}},
        {"variações, errors only", f(TRelatorioLog::Variacoes, erros), erroRetornoTexto, {}},
        {"produtos, every filter",
         f(TRelatorioLog::Produtos, tudo),
         QStringLiteral(
             "TRUNC(DTPROCESSAMENTO) >= ? AND TRUNC(DTPROCESSAMENTO) <= ? AND (CODPRODPRINC IN ( ?,? )) AND ") +
             erroRetorno,
         {d1, d2, qlonglong(100), qlonglong(200)}},
        {"produtos, end date only",
         f(TRelatorioLog::Produtos, [&](TFiltrosLog& x) { x.dataFinal = d2; }),
         QStringLiteral("TRUNC(DTPROCESSAMENTO) <= ?"),
         {d2}},
        {"preços, errors only", f(TRelatorioLog::Precos, erros), erroRetorno, {}},
        {"estoques, every filter",
         f(TRelatorioLog::Estoques, tudo),
         QStringLiteral("TRUNC(DTPROCESSAMENTO) >= ? AND TRUNC(DTPROCESSAMENTO) <= ? AND ") + erroRetorno,
         {d1, d2}},
        {"pedidos, no filter", f(TRelatorioLog::Pedidos, nada), QString(), {}},
        {"pedidos, every filter",
         f(TRelatorioLog::Pedidos, tudo),
         dataPedido + QStringLiteral(" >= ? AND ") + dataPedido +
             QStringLiteral(" <= ? AND NVL (DECODE (C.POSICAO, 'F', 2, NVL (F.IMPORTADO, B.IMPORTADO)), 1) <> 2 AND "
                            "O.NUMPEDRCA = ? AND O.MARKETPLACENUMBER = ? AND C.NUMPED = ? AND ") +
             posicao + QStringLiteral("?, ?, ?) AND " VTQ_STATUS_PEDIDO " = ?"),
         {d1, d2, qlonglong(3001), QStringLiteral("O'BRIEN-7"), qlonglong(53003), QStringLiteral("B"),
          QStringLiteral("C"), QStringLiteral("R"), QStringLiteral("Pago")}},
        {"pedidos, positions in their fixed order, Todos adds nothing",
         f(TRelatorioLog::Pedidos,
           [](TFiltrosLog& x) {
               // Pendente, faturado and naoImportado bind P, F and R. In the all-filters case
               // bloqueado, cancelado and naoImportado give B, C and R, so the letters follow a
               // fixed order whatever is set. The IMPORTADO <> 2 condition comes from
               // somenteErros, not from naoImportado.
               x.naoImportado = x.faturado = x.pendente = true;
               x.statusPlataforma = QStringLiteral("Todos");
           }),
         posicao + QStringLiteral("?, ?, ?)"),
         {QStringLiteral("P"), QStringLiteral("F"), QStringLiteral("R")}},
        {"status pedidos, every filter",
         f(TRelatorioLog::StatusPedidos, tudo),
         QStringLiteral(
             "S.NUMPEDRCA = ? AND O.MARKETPLACENUMBER = ? AND S.NUMPED = ? AND TRUNC (S.DTPROCESSAMENTO) >= ? "
             "AND TRUNC (S.DTPROCESSAMENTO) <= ? AND (OBSPROCESSAMENTO IS NULL OR OBSPROCESSAMENTO NOT IN "
             "('Operação realizada com sucesso', 'Ok', 'Ok.'))"),
         {qlonglong(3001), QStringLiteral("O'BRIEN-7"), qlonglong(53003), d1, d2}},
        {"status pagamento adds nothing", f(TRelatorioLog::StatusPagamento, tudo), QString(), {}},
    };
    // Each case checks the condition text and its values. It then opens the report's template with
    // the filters applied, so every combination must also run on the database. StatusPagamento has
    // no template and is skipped after the text check.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::vector<BoundSql> condicoes = vtq::ui::principal::condicoesLog(c.filtros);
        EXPECT_EQ(juntar(condicoes), c.where);
        EXPECT_EQ(valores(condicoes), c.valores);
        if (c.filtros.relatorio == TRelatorioLog::StatusPagamento) continue;
        vtq::db::OraQuery& q = dados->qryLogView;
        q.close();
        q.clearParams();
        q.setSqlText(modeloDe(c.filtros.relatorio).sqlText());
        vtq::ui::principal::aplicarFiltrosLog(q, c.filtros);
        // On a throw the failure prints the full SQL that was sent.
        EXPECT_NO_THROW(q.open()) << q.sqlText().toStdString();
        q.close();
    }
}

// The rows the filters keep: an empty outcome counts as an error, the quoted marketplace
// number matches as typed, "Não Importado" matches orders with no ERP position, "Pago" keeps
// PAID_WAITING_SHIP only.
TEST_F(LogProcessamentos, LinhasQueOsFiltrosMantem) {
    fixturaPedidos();
    fixturaCatalogo();
    using V = std::vector<QString>;
    TFiltrosLog f;
    f.somenteErros = true;
    f.relatorio = TRelatorioLog::Categorias;
    // Row 11 has both outcomes 'Ok.' and is dropped. Rows 12 and 13 come back in the template's
    // order, which puts 13 first here.
    EXPECT_EQ(linhas(f, "Cód. Fila"), (V{"13", "12"})) << "the row with no outcome is an error";
    f.dataInicial = QDate(2026, 3, 11);
    // All category rows were processed on 10 March, so a start on 11 March leaves none.
    EXPECT_TRUE(linhas(f, "Cód. Fila").empty()) << "the period applies to the category log";
    f.dataInicial.reset();
    f.relatorio = TRelatorioLog::Marcas;
    EXPECT_EQ(linhas(f, "Cód. Fila"), (V{"21"}));
    f.relatorio = TRelatorioLog::Precos;
    // Price row 41 has API 'Ok.' and a NULL second outcome, so it is not an error and errors-only
    // finds nothing.
    EXPECT_TRUE(linhas(f, "Cód. Fila").empty()) << "RETORNOVODAVUZ, which no queue writes, is empty on a success";
    f.relatorio = TRelatorioLog::Produtos;
    EXPECT_EQ(linhas(f, "Cód. Prod"), (V{"101"}));
    f.somenteErros = false;
    f.produtos = {QStringLiteral("200")};
    // The product filter matches CODPRODPRINC: code 200 keeps row 201, whose main product is 200.
    EXPECT_EQ(linhas(f, "Cód. Prod"), (V{"201"}));
    f.produtos.clear();
    f.dataInicial = QDate(2026, 3, 6);
    f.dataFinal = QDate(2026, 3, 6);
    // Start and end both on 6 March keep 201, processed at 09:00 that day, because TRUNC drops the
    // time before the comparison.
    EXPECT_EQ(linhas(f, "Cód. Prod"), (V{"201"})) << "the whole end day counts";

    TFiltrosLog p;
    p.relatorio = TRelatorioLog::Pedidos;
    p.numPedMktPlace = QStringLiteral("O'BRIEN-7");
    // The quote reaches the database as a bound value, so the number matches exactly as typed.
    EXPECT_EQ(linhas(p, "NUMPEDRCA"), (V{"3002"}));
    p.numPedMktPlace.clear();
    p.naoImportado = true;
    // naoImportado binds R. 3001 has no import row and no ERP order, so its position falls through
    // the NVLs to 'R'. 3002 is at B and 3003 at F.
    EXPECT_EQ(linhas(p, "NUMPEDRCA"), (V{"3001"}));
    p.naoImportado = false;
    p.statusPlataforma = QStringLiteral("Pago");
    // Pago keeps the feed status PAID_WAITING_SHIP, held only by 3001. 3002 is PENDING and 3003 is
    // INVOICED.
    EXPECT_EQ(linhas(p, "NUMPEDRCA"), (V{"3001"}));
    p.statusPlataforma.clear();
    p.somenteErros = true;
    // 3003 has position F, so DECODE gives 2 and the row is dropped. 3002 has IMPORTADO 3, and
    // 3001, with no import row, falls back to 1. Both are not 2 and stay.
    EXPECT_EQ(linhas(p, "NUMPEDRCA"), (V{"3002", "3001"}));

    TFiltrosLog s;
    s.relatorio = TRelatorioLog::StatusPedidos;
    s.somenteErros = true;
    // 3003's observation 'Ok.' is in the success list. 3001's NULL and 3002's refusal text are
    // not.
    EXPECT_EQ(linhas(s, "Núm. Ped Rca"), (V{"3002", "3001"})) << "a push with no observation is an error";
    s.somenteErros = false;
    s.numPedMktPlace = QStringLiteral("ML-3");
    EXPECT_EQ(linhas(s, "Núm. Ped Rca"), (V{"3003"}));
}

// "Somente processamentos com erros" on every catalogue log: RETORNOAPI empty or other than "Ok."
// is an error; RETORNOVODAVUZ, never written by a queue, makes a row an error only when it holds
// a refusal. The page lists the same rows (screenshot of the filtered categories).
TEST_F(LogProcessamentos, SomenteErrosDoCatalogo) {
    fixturaCatalogo();
    struct Linha {
        const char* api;
        const char* vodavuz;
        bool erro;
    };
    // The same six outcome pairs go into every catalogue table, and the erro flag says whether
    // errors-only must keep the row. A NULL second outcome alone never makes an error, but a
    // refusal in it does, even with API 'Ok.'.
    const Linha linhasCaso[] = {
        {"Ok.", nullptr, false}, {"Ok.", "Ok.", false}, {nullptr, nullptr, true},
        {"Erro 422", nullptr, true}, {"Ok.", "Recusado", true}, {"", nullptr, true},
    };
    struct Relatorio {
        TRelatorioLog relatorio;
        const char* tabela;
        const char* chave;    // the key column, filled with 901, 902 ...
        const char* coluna;   // its alias in the report
        const char* extra;    // other NOT NULL columns
        const char* valores;
    };
    // Products need two more NOT NULL columns. extra and valores start with ", " so they follow
    // the key column and its value inside the same lists.
    const Relatorio relatorios[] = {
        {TRelatorioLog::Categorias, "VTQTBL_LOGFILACATEGORIA_ANYMARKET", "CODFILA", "Cód. Fila", "", ""},
        {TRelatorioLog::Marcas, "VTQTBL_LOGFILAMARCA_ANYMARKET", "CODFILA", "Cód. Fila", "", ""},
        {TRelatorioLog::Variacoes, "VTQTBL_LOGFILAVARIACAO_ANYMARKET", "CODFILA", "Cód. Fila", "", ""},
        {TRelatorioLog::Produtos, "VTQTBL_LOGFILAPRODUTO_ANYMARKET", "CODPROD", "Cód. Prod", ", CODAUXILIAR, DTINCLUSAO",
         ", 7890, TIMESTAMP '2026-03-01 09:00:00'"},
        {TRelatorioLog::Precos, "VTQTBL_LOGFILAPRECO_ANYMARKET", "CODFILA", "Cód. Fila", "", ""},
        {TRelatorioLog::Estoques, "VTQTBL_LOGFILAESTOQUE_ANYMARKET", "CODFILA", "Cód. Fila", "", ""},
    };
    for (const Relatorio& r : relatorios) {
        SCOPED_TRACE(r.tabela);
        // Emptied first so only the six rows below count.
        esvaziar({r.tabela});
        std::vector<QString> esperadas;
        for (int i = 0; i < int(std::size(linhasCaso)); ++i) {
            const Linha& l = linhasCaso[i];
            const auto texto = [](const char* v) {
                return v ? QStringLiteral("'%1'").arg(QString::fromUtf8(v)) : QStringLiteral("NULL");
            };
            // For the category table and i = 0 this builds INSERT INTO its table (CODFILA,
            // RETORNOAPI, RETORNOVODAVUZ) VALUES (901, 'Ok.', NULL). For products the key list
            // becomes CODPROD, CODAUXILIAR, DTINCLUSAO with 901, 7890 and the timestamp.
            exec(QStringLiteral("INSERT INTO %1 (%2%3, RETORNOAPI, RETORNOVODAVUZ) VALUES (%4%5, %6, %7)")
                     .arg(QString::fromLatin1(r.tabela), QString::fromLatin1(r.chave), QString::fromLatin1(r.extra))
                     .arg(901 + i)
                     .arg(QString::fromLatin1(r.valores), texto(l.api), texto(l.vodavuz)));
            // With the six rows above, the expected keys are 903, 904, 905 and 906.
            if (l.erro) esperadas.push_back(QString::number(901 + i));
        }
        TFiltrosLog f;
        f.relatorio = r.relatorio;
        f.somenteErros = true;
        std::vector<QString> achadas = linhas(f, r.coluna);
        // The template sets its own order, so both sides are compared sorted. The expected list is
        // already ascending, and all keys have three digits, so text order equals numeric order.
        std::sort(achadas.begin(), achadas.end());
        EXPECT_EQ(achadas, esperadas);
    }

    // The category table was refilled by the loop above, so the page must list the same four error
    // rows, 903 to 906. Errors-only is on by default on the catalogue sub-page.
    TPaginaLogProcessamentos& p = abrir();
    p.pgcLogProcessamentos->setCurrentWidget(p.tbsCatalogo);
    p.rdgTipoRelCat.setIndice(int(TRelatorioLog::Categorias));
    ASSERT_TRUE(p.chkSomenteErroCat->isChecked());
    p.btnPesquisarLogCat->click();
    EXPECT_EQ(p.cdsLogCat.recordCount(), 4);
    const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    // This picture is optional and depends on the environment variable at run time.
    if (pasta.isEmpty()) return;
    QDir().mkpath(pasta);
    // The short wait lets queued paint events run, so the grab shows the filled grid.
    QTest::qWait(20);
    EXPECT_TRUE(p.grab().save(pasta + QStringLiteral("/log_somente_erros.png")));
}

TEST_F(LogProcessamentos, PeriodoValido) {
    const QDate a(2026, 3, 1), b(2026, 3, 2);
    struct Caso {
        std::optional<QDate> ini, fim;
        bool valido;
    };
    // An empty period and an end date alone are valid. A start date alone is refused, as is a
    // start after the end; equal dates are valid.
    const Caso casos[] = {{{}, {}, true}, {a, {}, false}, {{}, b, true}, {a, b, true}, {a, a, true}, {b, a, false}};
    for (const Caso& c : casos)
        EXPECT_EQ(vtq::ui::principal::periodoValido(c.ini, c.fim), c.valido)
            << (c.ini ? c.ini->toString().toStdString() : "-") << " " << (c.fim ? c.fim->toString().toStdString() : "-");
}

// Only a start date: refused, the grid stays empty and the start edit has the focus; only an end
// date: the search runs.
TEST_F(LogProcessamentos, ChecagemDasDatasNaPagina) {
    fixturaPedidos();
    TPaginaLogProcessamentos& p = abrir();
    p.chkUpDadosPedPlataforma->setChecked(false);
    p.chkSomenteErroPed->setChecked(false);
    p.dtaLogPedini->setData(QDate(2026, 3, 1));
    p.btnPesquisarLogPed->click();
    // The refusal comes before any query: the dataset is never opened and no processing window is
    // left open.
    EXPECT_TRUE(recebeu(kDatas));
    EXPECT_FALSE(p.cdsLogPed.isOpen());
    EXPECT_EQ(p.focusWidget(), p.dtaLogPedini);
    EXPECT_EQ(dados->FormProcessamento(), nullptr);

    mensagens.clear();
    p.dtaLogPedini->setData(std::nullopt);
    p.dtaLogPedfim->setData(QDate(2026, 3, 31));
    p.btnPesquisarLogPed->click();
    EXPECT_FALSE(recebeu(kDatas));
    // An end date alone on 31 March keeps all three orders, processed on 10 to 12 March.
    EXPECT_EQ(p.cdsLogPed.recordCount(), 3);
    EXPECT_EQ(dados->FormProcessamento(), nullptr);

    mensagens.clear();
    // The same rule on the catalogue sub-page, with its own date edits and its own focus target.
    p.pgcLogProcessamentos->setCurrentWidget(p.tbsCatalogo);
    p.rdgTipoRelCat.setIndice(int(TRelatorioLog::Produtos));
    p.dtaLogCatini->setData(QDate(2026, 3, 1));
    p.btnPesquisarLogCat->click();
    EXPECT_TRUE(recebeu(kDatas));
    EXPECT_EQ(p.focusWidget(), p.dtaLogCatini);
}

TEST_F(LogProcessamentos, TrocaDeRelatorioDoCatalogo) {
    TPaginaLogProcessamentos& p = abrir();
    // The product picker is enabled only on the Produtos report.
    EXPECT_FALSE(p.psqProdutoLog->isEnabled());
    p.rdgTipoRelCat.setIndice(int(TRelatorioLog::Produtos));
    EXPECT_TRUE(p.psqProdutoLog->isEnabled());
    p.psqProdutoLog->setCodigo(QStringLiteral("100"));
    // Each pass starts again from Produtos with code 100 filled, so every target report is reached
    // from a filled picker and must both disable it and clear its code.
    for (TRelatorioLog r : {TRelatorioLog::Categorias, TRelatorioLog::Precos, TRelatorioLog::Estoques}) {
        p.rdgTipoRelCat.setIndice(int(TRelatorioLog::Produtos));
        p.psqProdutoLog->setCodigo(QStringLiteral("100"));
        p.rdgTipoRelCat.setIndice(int(r));
        EXPECT_FALSE(p.psqProdutoLog->isEnabled()) << int(r);
        EXPECT_TRUE(p.psqProdutoLog->Codigo().isEmpty()) << int(r);
    }
}

// "Status Pagamento": no query and no processing window left behind, one message that it has no log. "Status Pedidos":
// the window is closed after the search, a double click opens nothing.
TEST_F(LogProcessamentos, RelatoriosDeStatus) {
    fixturaPedidos();
    TPaginaLogProcessamentos& p = abrir();
    int abertas = 0;
    // Both hooks only count calls, so a double click that opens any detail window shows up as
    // abertas > 0.
    TPaginaLogProcessamentos::abrirItensRejeitados = [&](QWidget*, const QString&, const QString&) { ++abertas; };
    TPaginaLogProcessamentos::abrirPedNaoImportado = [&](QWidget*, const QString&, const QString&) { ++abertas; };
    p.chkSomenteErroPed->setChecked(false);

    // Index 2 is Status Pagamento, which has no template. The page answers with one informative
    // message and opens nothing.
    p.rdgTipoRelPed.setIndice(2);
    p.btnPesquisarLogPed->click();
    ASSERT_EQ(mensagens.entries().size(), 1u) << "F3 answers even though the report has no log";
    EXPECT_EQ(mensagens.entries().front().kind, vtq::erp::MessageService::Kind::Inform);
    EXPECT_EQ(mensagens.entries().front().text,
              QStringLiteral("O relatório \"Status Pagamento\" não possui log para consulta."));
    mensagens.clear();
    EXPECT_FALSE(dados->qryLogView.isOpen());
    EXPECT_EQ(dados->FormProcessamento(), nullptr);
    // Every top-level widget is checked, so a processing window left visible anywhere fails the
    // test.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<ThrdProcessando*>(w) && w->isVisible());

    // Index 1 is Status Pedidos. Its search yields one row per status push, three in the fixture.
    p.rdgTipoRelPed.setIndice(1);
    p.btnPesquisarLogPed->click();
    ASSERT_EQ(p.cdsLogPed.recordCount(), 3);
    EXPECT_EQ(dados->FormProcessamento(), nullptr);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<ThrdProcessando*>(w) && w->isVisible());
    EXPECT_FALSE(p.grdLogPed->editing());
    const QModelIndex celula = p.grdLogPed->model()->index(0, 0);
    p.grdLogPed->setCurrentIndex(celula);
    // On the status report a double click calls neither hook.
    emit p.grdLogPed->doubleClicked(celula);
    EXPECT_EQ(abertas, 0);
}

// On "Pedidos" a double click opens the window the row's integration state calls for.
TEST_F(LogProcessamentos, JanelasDeDetalhe) {
    fixturaPedidos();
    TPaginaLogProcessamentos& p = abrir();
    QStringList abertas;
    // The hooks log each call as kind|title|number, so the sequence can be compared as a single
    // string.
    TPaginaLogProcessamentos::abrirItensRejeitados = [&](QWidget*, const QString& t, const QString& n) {
        abertas << QStringLiteral("itens|") + t + QLatin1Char('|') + n;
    };
    TPaginaLogProcessamentos::abrirPedNaoImportado = [&](QWidget*, const QString& t, const QString& n) {
        abertas << QStringLiteral("log|") + t + QLatin1Char('|') + n;
    };
    p.chkSomenteErroPed->setChecked(false);
    p.chkUpDadosPedPlataforma->setChecked(false);
    p.btnPesquisarLogPed->click();
    ASSERT_EQ(p.cdsLogPed.recordCount(), 3);
    std::printf("txopen %d\n", int(tela->login->dbLogin.transactionOpen()));
    // A double click on each of the three rows, in grid order.
    for (int r = 0; r < 3; ++r) {
        const QModelIndex celula = p.grdLogPed->model()->index(r, 1);
        p.grdLogPed->setCurrentIndex(celula);
        emit p.grdLogPed->doubleClicked(celula);
    }
    // Ordered by date, newest first: 3003 imported, 3002 rejected, 3001 never processed.
    EXPECT_EQ(abertas.join(QLatin1Char('\n')).toStdString(),
              "itens|Itens do Pedido CLI-3003|3003\nitens|Itens do Pedido CLI-3002|3002\n"
              "log|Log de Importação do Pedido 3001|3001");

    // The rejected order's import log, from the order menu.
    abertas.clear();
    // Row 1 is 3002. From the menu, the import log is titled with its NUMPEDCLI, CLI-3002.
    p.grdLogPed->setCurrentIndex(p.grdLogPed->model()->index(1, 1));
    QAction* log = entradaDoMenu(p, QStringLiteral("Log de Importação do Pedido"));
    ASSERT_NE(log, nullptr);
    log->trigger();
    // The menu opened by entradaDoMenu stays open until hidden here.
    p.pmnPedidos->hide();
    EXPECT_EQ(abertas.join(QLatin1Char('\n')).toStdString(), "log|Log de Importação do Pedido CLI-3002|3002");
}

// The order menu serves the order report only, also after another report was chosen; its
// entries follow the focused row.
TEST_F(LogProcessamentos, MenuDePedidos) {
    fixturaPedidos();
    TPaginaLogProcessamentos& p = abrir();
    p.chkSomenteErroPed->setChecked(false);
    p.chkUpDadosPedPlataforma->setChecked(false);
    // On Status Pedidos the order menu must not appear, even with rows in the grid.
    p.rdgTipoRelPed.setIndice(1);
    p.btnPesquisarLogPed->click();
    ASSERT_GT(p.cdsLogPed.recordCount(), 0);
    emit p.grdLogPed->customContextMenuRequested(QPoint(5, 5));
    EXPECT_FALSE(p.pmnPedidos->isVisible());

    p.rdgTipoRelPed.setIndice(0);
    p.btnPesquisarLogPed->click();
    ASSERT_EQ(p.cdsLogPed.recordCount(), 3);
    struct Caso {
        int linha;   // newest first: 3003 imported and invoiced, 3002 rejected, 3001 never processed
        const char* habilitadas;
    };
    const Caso casos[] = {
        {0, "Atualizar Dados Pedido Plataforma|Atualizar Dados Cliente Pedido|Log de Importação do Pedido"},
        {1, "Atualizar Dados Pedido Plataforma|Atualizar Dados Cliente Pedido|Reprocessar pedido não importado|"
            "Log de Importação do Pedido"},
        {2, "Importar novamente da plataforma|Atualizar Dados Pedido Plataforma|Atualizar Dados Cliente Pedido|"
            "Reprocessar pedido não importado|Log de Importação do Pedido"},
    };
    // Only enabled, non-separator entries are collected. Both lists are sorted so the check
    // ignores menu order, which the next test covers.
    for (const Caso& c : casos) {
        p.grdLogPed->setCurrentIndex(p.grdLogPed->model()->index(c.linha, 1));
        emit p.grdLogPed->customContextMenuRequested(QPoint(5, 5));
        QStringList ligadas;
        for (QAction* a : p.pmnPedidos->actions())
            if (a->isEnabled() && !a->isSeparator()) ligadas << a->text();
        p.pmnPedidos->hide();
        ligadas.sort();
        QStringList esperadas = QString::fromUtf8(c.habilitadas).split(QLatin1Char('|'));
        esperadas.sort();
        EXPECT_EQ(ligadas.join(QLatin1Char('|')).toStdString(), esperadas.join(QLatin1Char('|')).toStdString()) << c.linha;
        // The order the menu acts on is read from qryLogView's current record. Its NUMPEDRCA must
        // equal the one in the same row of cdsLogPed, so the menu follows the focused row.
        EXPECT_EQ(vtq::ui::TLinhaPedido::daLinhaAtual(dados->qryLogView)->numpedRca,
                  p.cdsLogPed.value(c.linha, p.cdsLogPed.indexOf(QStringLiteral("NUMPEDRCA"))).toLongLong());
    }
}

// The menu's entries are the page's named actions, in their order and groups, each with its hint;
// the block and unblock entries have no operation and stay disabled.
TEST_F(LogProcessamentos, MenuDePedidosSaoAsAcoesNomeadas) {
    TPaginaLogProcessamentos& p = pedidosListados();
    ASSERT_EQ(p.cdsLogPed.recordCount(), 3);
    ASSERT_NE(p.actPedidos, nullptr);
    EXPECT_EQ(p.actPedidos->objectName(), QStringLiteral("actPedidos"));
    struct Entrada {
        const char* nome;   // "-": a separator
        const char* texto;
        const char* dica;
    };
    // The expected menu, entry by entry. "-" stands for a separator, and an empty hint means no
    // status tip.
    const Entrada esperadas[] = {
        {"actPedidoReprocessar", "Reprocessar pedido não importado",
         "Limpa os dados gerados pela integradora e reprocessa o pedido"},
        {"-", "", ""},
        {"actPedidoResetar", "Importar novamente da plataforma", "Importa novamente o pedido direto da plataforma"},
        {"-", "", ""},
        {"actPedidoExcluir", "Excluir pedido importado manualmente",
         "Exclui pedidos que foram importados manualmente fora da integração"},
        {"-", "", ""},
        {"actAtualizarDadosPed", "Atualizar Dados Pedido Plataforma", ""},
        {"actAtualizarPagto", "Atualizar Status Pagamento Plataforma", ""},
        {"-", "", ""},
        {"actBloquearPedido", "Bloquear Pedido no Vodavuz", ""},
        {"actDesbloquearPedido", "Desbloquear Pedido no Vodavuz", ""},
        {"-", "", ""},
        {"actAtualizarDadosCli", "Atualizar Dados Cliente Pedido", ""},
        {"-", "", ""},
        {"actLogImportacaoPedido", "Log de Importação do Pedido", ""},
    };
    p.grdLogPed->setCurrentIndex(p.grdLogPed->model()->index(0, 1));
    emit p.grdLogPed->customContextMenuRequested(QPoint(5, 5));
    const QList<QAction*> menu = p.pmnPedidos->actions();
    p.pmnPedidos->hide();
    EXPECT_TRUE(p.pmnPedidos->toolTipsVisible());
    // The sizes must agree before the entries are compared by index.
    ASSERT_EQ(menu.size(), qsizetype(std::size(esperadas)));
    for (qsizetype i = 0; i < menu.size(); ++i) {
        const Entrada& e = esperadas[i];
        SCOPED_TRACE(e.nome);
        QAction* a = menu[i];
        if (QLatin1String(e.nome) == QLatin1String("-")) {
            EXPECT_TRUE(a->isSeparator());
            continue;
        }
        EXPECT_EQ(a->objectName(), QLatin1String(e.nome));
        // findChild returning the same object shows the entry is a named child of the page.
        EXPECT_EQ(a, p.findChild<QAction*>(QLatin1String(e.nome)));
        EXPECT_EQ(a->parent(), p.actPedidos);
        EXPECT_EQ(a->text(), QString::fromUtf8(e.texto));
        EXPECT_EQ(a->statusTip(), QString::fromUtf8(e.dica));
        // The tooltip is checked only when a hint is expected.
        if (*e.dica) {
            EXPECT_EQ(a->toolTip(), QString::fromUtf8(e.dica));
        }
    }
    // A paid, unblocked imported order: the block rule holds, but the entry does nothing and stays off.
    exec(QStringLiteral("UPDATE VTQTBL_FEEDORDERS_ANYMARKET SET STATUS = 'PAID_WAITING_SHIP' WHERE NUMPEDRCA = 3003"));
    // The search runs again so the grid picks up 3003's new feed status.
    p.btnPesquisarLogPed->click();
    const int numero = p.cdsLogPed.indexOf(QStringLiteral("NUMPEDRCA"));
    for (int r = 0; r < p.cdsLogPed.recordCount(); ++r) {
        if (p.cdsLogPed.value(r, numero).toLongLong() != 3003) continue;
        // rowOfRecord maps the dataset record to its grid row, because the grid's order need not
        // match the record order.
        p.grdLogPed->setCurrentIndex(p.grdLogPed->model()->index(p.grdLogPed->gridModel()->rowOfRecord(r), 1));
        emit p.grdLogPed->customContextMenuRequested(QPoint(5, 5));
        p.pmnPedidos->hide();
        ASSERT_EQ(vtq::ui::TLinhaPedido::daLinhaAtual(dados->qryLogView)->statusPedido, QStringLiteral("Pago"));
        // The row meets the block rule, yet its entry stays disabled because it has no operation.
        EXPECT_FALSE(p.findChild<QAction*>(QStringLiteral("actBloquearPedido"))->isEnabled());
        EXPECT_TRUE(p.findChild<QAction*>(QStringLiteral("actAtualizarDadosPed"))->isEnabled());
    }
}

// "Cód. Cli": an unknown code warns and leaves the cell; a known one brings the customer's
// state and name; an empty or non-positive one is refused silently.
TEST_F(LogProcessamentos, CorrecaoDoCliente) {
    fixturaPedidos();
    TPaginaLogProcessamentos& p = abrir();
    p.chkSomenteErroPed->setChecked(false);
    p.chkUpDadosPedPlataforma->setChecked(false);
    p.btnPesquisarLogPed->click();
    ASSERT_EQ(p.cdsLogPed.recordCount(), 3);
    vtq::ui::DataSetTableModel* m = p.grdLogPed->gridModel();
    // Unlike colunaCodCli, this loop keeps the last CODCLI column it finds.
    int col = -1;
    for (int i = 0; i < m->columnCountAll(); ++i)
        if (m->column(i).fieldName == QLatin1String("CODCLI")) col = i;
    ASSERT_GE(col, 0);
    EXPECT_EQ(m->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Cód. Cli"));
    EXPECT_TRUE(m->flags(m->index(0, col)) & Qt::ItemIsEditable);
    // Reads the column right after CODCLI, so CODCLI must not be the last column.
    EXPECT_FALSE(m->flags(m->index(0, col + 1)) & Qt::ItemIsEditable) << "only the customer code is editable";
    ASSERT_NE(p.grdLogPed->itemDelegateForColumn(col), nullptr);
    // The editor is built straight from the column's delegate with a default style option, and the
    // unique_ptr deletes it.
    std::unique_ptr<QWidget> editor(
        p.grdLogPed->itemDelegateForColumn(col)->createEditor(p.grdLogPed->viewport(), {}, m->index(0, col)));
    auto* linha = qobject_cast<QLineEdit*>(editor.get());
    ASSERT_NE(linha, nullptr);
    EXPECT_EQ(linha->maxLength(), 20);
    const int estent = p.cdsLogPed.indexOf(QStringLiteral("ESTENT"));
    const int cliente = p.cdsLogPed.indexOf(QStringLiteral("CLIENTE"));
    const int codcli = p.cdsLogPed.indexOf(QStringLiteral("CODCLI"));
    const QVariant antes = p.cdsLogPed.value(0, codcli);

    // An empty value, zero or a negative code is refused, and no message is raised.
    for (const char* recusado : {"", "0", "-5"}) {
        mensagens.clear();
        EXPECT_FALSE(m->setData(m->index(0, col), QString::fromLatin1(recusado), Qt::EditRole)) << recusado;
        EXPECT_TRUE(mensagens.entries().empty()) << recusado;
    }
    // Customer 999999 is not in PCCLIENT. The page warns, and the cell keeps its previous code.
    EXPECT_FALSE(m->setData(m->index(0, col), QStringLiteral("999999"), Qt::EditRole));
    EXPECT_TRUE(recebeu(kClienteDesconhecido));
    EXPECT_EQ(p.cdsLogPed.value(0, codcli), antes);

    mensagens.clear();
    // Customer 77 exists. Its state MG and name LOJA NOVA are copied from PCCLIENT into the same
    // record, with no message.
    EXPECT_TRUE(m->setData(m->index(0, col), QStringLiteral("77"), Qt::EditRole));
    EXPECT_TRUE(mensagens.entries().empty());
    EXPECT_EQ(p.cdsLogPed.value(0, codcli).toLongLong(), 77);
    EXPECT_EQ(p.cdsLogPed.value(0, estent).toString(), QStringLiteral("MG"));
    EXPECT_EQ(p.cdsLogPed.value(0, cliente).toString(), QStringLiteral("LOJA NOVA"));
}

// Each "F6 - Limpar" clears its own sub-page's filters and leaves the other sub-page alone.
TEST_F(LogProcessamentos, Limpar) {
    fixturaCatalogo();
    TPaginaLogProcessamentos& p = abrir();
    p.rdgTipoRelPed.setIndice(1);   // a report change clears the order numbers: chosen first
    p.edtLogNumpedRca->setText(QStringLiteral("5"));
    p.edtLogNumPedMktPlace->setText(QStringLiteral("X"));
    p.dtaLogPedini->setData(QDate(2026, 3, 1));
    p.chkBloqueado->setChecked(true);
    p.chkSomenteErroCat->setChecked(false);
    p.pgcLogProcessamentos->setCurrentWidget(p.tbsCatalogo);
    p.rdgTipoRelCat.setIndice(int(TRelatorioLog::Produtos));
    p.dtaLogCatfim->setData(QDate(2026, 3, 31));
    // The search opens the catalogue dataset, so the clear below must close it.
    p.btnPesquisarLogCat->click();
    ASSERT_GT(p.cdsLogCat.recordCount(), 0);
    p.psqProdutoLog->setCodigo(QStringLiteral("100"));
    p.dtaLogCatini->setData(QDate(2026, 3, 1));

    // Clearing the catalogue resets its dates, report and picker, closes its dataset and moves
    // focus to the start date. Every order filter keeps its value.
    p.btnLimparLogCat->click();
    EXPECT_EQ(p.pgcLogProcessamentos->currentWidget(), p.tbsCatalogo);
    EXPECT_FALSE(p.dtaLogCatini->Data());
    EXPECT_FALSE(p.dtaLogCatfim->Data());
    EXPECT_EQ(p.rdgTipoRelCat.indice(), int(TRelatorioLog::Categorias));
    EXPECT_TRUE(p.psqProdutoLog->Codigo().isEmpty());
    EXPECT_FALSE(p.psqProdutoLog->isEnabled());
    EXPECT_FALSE(p.cdsLogCat.isOpen());
    EXPECT_EQ(p.focusWidget(), p.dtaLogCatini);
    EXPECT_EQ(p.edtLogNumpedRca->text(), QStringLiteral("5")) << "the order filters stay";
    EXPECT_EQ(p.rdgTipoRelPed.indice(), 1);
    EXPECT_TRUE(p.chkBloqueado->isChecked());

    // The catalogue start date is set again, so the order clear can be shown to leave it alone.
    p.dtaLogCatini->setData(QDate(2026, 3, 1));
    p.pgcLogProcessamentos->setCurrentWidget(p.tbsPedido);
    p.btnLimparLogPed->click();
    EXPECT_TRUE(p.edtLogNumpedRca->text().isEmpty());
    EXPECT_TRUE(p.edtLogNumPedMktPlace->text().isEmpty());
    EXPECT_FALSE(p.dtaLogPedini->Data());
    EXPECT_FALSE(p.chkBloqueado->isChecked());
    EXPECT_FALSE(p.chkUpDadosPedPlataforma->isChecked());
    EXPECT_EQ(p.rdgTipoRelPed.indice(), 0);
    EXPECT_FALSE(p.chkSomenteErroCat->isChecked()) << "the catalogue filters stay";
    EXPECT_EQ(p.dtaLogCatini->Data(), QDate(2026, 3, 1));
    EXPECT_EQ(p.pgcLogProcessamentos->currentWidget(), p.tbsPedido);
}

// A date edit with digits that are not a whole, existing date refuses the search with a message and
// takes the focus; empty edits set no limit.
TEST_F(LogProcessamentos, DataIncompletaOuInexistenteERecusada) {
    fixturaPedidos();
    fixturaCatalogo();
    TPaginaLogProcessamentos& p = abrir();
    p.chkUpDadosPedPlataforma->setChecked(false);
    p.chkSomenteErroPed->setChecked(false);
    p.chkSomenteErroCat->setChecked(false);
    struct Caso {
        bool catalogo;
        bool final_;
        const char* texto;   // typed into that edit, the other one empty
        const char* mensagem;   // start of the message; nullptr: the search runs
    };
    // Cases: 31 February and 29 February 2025 do not exist, "12/03/2" is incomplete and 00/00/0000
    // is no date. An empty edit and a whole date let the search run.
    const Caso casos[] = {
        {false, false, "31/02/2026", "Data inicial inválida"},
        {false, true, "12/03/2", "Data final inválida"},
        {false, false, "", nullptr},
        {true, false, "29/02/2025", "Data inicial inválida"},
        {true, true, "00/00/0000", "Data final inválida"},
        {true, true, "31/12/2026", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.catalogo ? "catálogo " : "pedidos ") + (c.final_ ? "fim " : "início ") + c.texto);
        mensagens.clear();
        p.pgcLogProcessamentos->setCurrentWidget(c.catalogo ? p.tbsCatalogo : p.tbsPedido);
        vtq::ui::TDataEdit* ini = c.catalogo ? p.dtaLogCatini : p.dtaLogPedini;
        vtq::ui::TDataEdit* fim = c.catalogo ? p.dtaLogCatfim : p.dtaLogPedfim;
        // Both edits are cleared each round, so only the edit named by the case holds text.
        ini->clear();
        fim->clear();
        (c.final_ ? fim : ini)->setText(QString::fromUtf8(c.texto));
        (c.catalogo ? p.btnPesquisarLogCat : p.btnPesquisarLogPed)->click();
        const vtq::dataset::ClientDataSet& linhas = c.catalogo ? p.cdsLogCat : p.cdsLogPed;
        // Whether refused or run, the search leaves no processing window behind.
        EXPECT_EQ(dados->FormProcessamento(), nullptr);
        if (!c.mensagem) {
            EXPECT_TRUE(mensagens.entries().empty());
            EXPECT_GT(linhas.recordCount(), 0);
            continue;
        }
        // A refusal is exactly one Warn message. It starts with the text for the edit at fault,
        // and that edit takes the focus.
        ASSERT_EQ(mensagens.entries().size(), 1u);
        EXPECT_EQ(mensagens.entries().front().kind, vtq::erp::MessageService::Kind::Warn);
        EXPECT_TRUE(mensagens.entries().front().text.startsWith(QString::fromUtf8(c.mensagem)))
            << mensagens.entries().front().text.toStdString();
        EXPECT_FALSE(linhas.isOpen());
        EXPECT_EQ(p.focusWidget(), c.final_ ? fim : ini);
    }
}

// A customer written with "Atualizar Dados Cliente Pedido" is the one the grid shows after the
// search that follows, and after any later search.
TEST_F(LogProcessamentos, ClienteGravadoFicaNaGrade) {
    TPaginaLogProcessamentos& p = pedidosListados();
    ASSERT_EQ(p.cdsLogPed.recordCount(), 3);
    const int numero = p.cdsLogPed.indexOf(QStringLiteral("NUMPEDRCA"));
    const int codcli = p.cdsLogPed.indexOf(QStringLiteral("CODCLI"));
    const int cliente = p.cdsLogPed.indexOf(QStringLiteral("CLIENTE"));
    // Finds the record by NUMPEDRCA rather than by position, because a new search may reorder the
    // rows. -1 means the order is absent.
    const auto linhaDe = [&](qint64 n) {
        for (int r = 0; r < p.cdsLogPed.recordCount(); ++r)
            if (p.cdsLogPed.value(r, numero).toLongLong() == n) return r;
        return -1;
    };
    int r = linhaDe(3002);
    ASSERT_GE(r, 0);
    EXPECT_EQ(p.cdsLogPed.value(r, codcli).toLongLong(), 1) << "the customer of the document, before";
    vtq::ui::DataSetTableModel* m = p.grdLogPed->gridModel();
    const int col = colunaCodCli(p);
    ASSERT_GE(col, 0);
    p.grdLogPed->setCurrentIndex(m->index(r, col));
    // setData only changes the grid's record. The menu entry below is what writes it to PCPEDCFV,
    // checked right after.
    ASSERT_TRUE(m->setData(m->index(r, col), QStringLiteral("77"), Qt::EditRole));
    QAction* gravar = entradaDoMenu(p, QStringLiteral("Atualizar Dados Cliente Pedido"));
    ASSERT_NE(gravar, nullptr);
    gravar->trigger();
    p.pmnPedidos->hide();
    EXPECT_EQ(scalar("SELECT CODCLI FROM PCPEDCFV WHERE NUMPEDRCA = 3002").toLongLong(), 77);
    // The first pass checks the grid as the write left it. Its click at the end starts the later
    // search that the second pass checks.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez == 0 ? "the search after the write" : "a later search");
        ASSERT_EQ(p.cdsLogPed.recordCount(), 3);
        r = linhaDe(3002);
        ASSERT_GE(r, 0);
        EXPECT_EQ(p.cdsLogPed.value(r, codcli).toLongLong(), 77);
        EXPECT_EQ(p.cdsLogPed.value(r, cliente).toString(), QStringLiteral("LOJA NOVA"));
        EXPECT_EQ(p.cdsLogPed.value(linhaDe(3001), codcli).toLongLong(), 1) << "other orders keep theirs";
        p.btnPesquisarLogPed->click();
    }
}

// After a search the first row is current ("1 de N") on a shown column, on every report, also when
// the operator had moved to a column the new report lacks or hides; a double click on "Cód. Cli"
// edits the code and opens no window, elsewhere it opens the order's window.
TEST_F(LogProcessamentos, LinhaAtualEDuploCliqueNoCliente) {
    fixturaPedidos();
    fixturaCatalogo();
    TPaginaLogProcessamentos& p = abrir();
    int abertas = 0;
    TPaginaLogProcessamentos::abrirItensRejeitados = [&](QWidget*, const QString&, const QString&) { ++abertas; };
    TPaginaLogProcessamentos::abrirPedNaoImportado = [&](QWidget*, const QString&, const QString&) { ++abertas; };
    p.chkSomenteErroPed->setChecked(false);
    p.chkSomenteErroCat->setChecked(false);
    p.chkUpDadosPedPlataforma->setChecked(false);
    struct Pesquisa {
        const char* relatorio;
        vtq::ui::DataSetGridView* grade;
        vtq::ui::principal::TGrupoRadio& grupo;
        int indice;
        QPushButton* pesquisar;
    };
    // Each entry names the grid, radio group, index and button of one report. Pedidos is repeated
    // at the end so the order grid is left again from a catalogue report.
    const Pesquisa pesquisas[] = {
        {"Pedidos", p.grdLogPed, p.rdgTipoRelPed, 0, p.btnPesquisarLogPed},
        {"Status Pedidos", p.grdLogPed, p.rdgTipoRelPed, 1, p.btnPesquisarLogPed},
        {"Categorias", p.grdLogCat, p.rdgTipoRelCat, int(TRelatorioLog::Categorias), p.btnPesquisarLogCat},
        {"Marcas", p.grdLogCat, p.rdgTipoRelCat, int(TRelatorioLog::Marcas), p.btnPesquisarLogCat},
        {"Variações", p.grdLogCat, p.rdgTipoRelCat, int(TRelatorioLog::Variacoes), p.btnPesquisarLogCat},
        {"Produtos", p.grdLogCat, p.rdgTipoRelCat, int(TRelatorioLog::Produtos), p.btnPesquisarLogCat},
        {"Preços", p.grdLogCat, p.rdgTipoRelCat, int(TRelatorioLog::Precos), p.btnPesquisarLogCat},
        {"Estoques", p.grdLogCat, p.rdgTipoRelCat, int(TRelatorioLog::Estoques), p.btnPesquisarLogCat},
        {"Pedidos again", p.grdLogPed, p.rdgTipoRelPed, 0, p.btnPesquisarLogPed},
    };
    for (const Pesquisa& c : pesquisas) {
        SCOPED_TRACE(c.relatorio);
        vtq::ui::DataSetGridView* grade = c.grade;
        // The operator reads the previous report's rightmost shown column first.
        if (grade->model() && grade->model()->rowCount() > 0) {
            int ultima = grade->model()->columnCount() - 1;
            while (ultima > 0 && grade->isColumnHidden(ultima)) --ultima;
            grade->setCurrentIndex(grade->model()->index(0, ultima));
        }
        p.pgcLogProcessamentos->setCurrentWidget(grade == p.grdLogCat ? p.tbsCatalogo : p.tbsPedido);
        // The report is changed only when it differs, so repeating the same report is not a report
        // change.
        if (c.grupo.indice() != c.indice) c.grupo.setIndice(c.indice);
        c.pesquisar->click();
        ASSERT_GT(grade->model()->rowCount(), 0);
        EXPECT_EQ(grade->currentIndex().row(), 0);
        ASSERT_TRUE(grade->currentIndex().isValid());
        EXPECT_FALSE(grade->isColumnHidden(grade->currentIndex().column()));
        // The navigator is attached to the grid and refreshed, so its text reflects the new
        // current row: "1 de N" for N rows.
        vtq::ui::TNavegadorGrade* nav = vtq::ui::TNavegadorGrade::Anexar(grade);
        nav->Atualizar();
        EXPECT_EQ(nav->Texto(), QStringLiteral("1 de %1").arg(grade->model()->rowCount()));
    }

    p.pgcLogProcessamentos->setCurrentWidget(p.tbsPedido);
    vtq::ui::DataSetTableModel* m = p.grdLogPed->gridModel();
    const int cli = colunaCodCli(p);
    ASSERT_GE(cli, 0);
    // Any column but CODCLI: the current one, or the next if CODCLI is current.
    const int outra = p.grdLogPed->currentIndex().column() == cli ? cli + 1 : p.grdLogPed->currentIndex().column();
    struct Caso {
        int coluna;
        bool edita;
    };
    for (const Caso& c : {Caso{cli, true}, Caso{outra, false}}) {
        SCOPED_TRACE(m->column(c.coluna).fieldName.toStdString());
        abertas = 0;
        const QModelIndex celula = m->index(0, c.coluna);
        // Scrolled into view first, so visualRect gives a point inside the viewport.
        p.grdLogPed->scrollTo(celula);
        // As a mouse does it: a press and release, then the double click in place of the second press.
        const QPoint ponto = p.grdLogPed->visualRect(celula).center();
        QTest::mouseClick(p.grdLogPed->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(p.grdLogPed->viewport(), Qt::LeftButton, {}, ponto);
        // A double click on CODCLI opens the editor and neither window. On any other column it
        // opens exactly one window.
        EXPECT_EQ(abertas, c.edita ? 0 : 1);
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : p.grdLogPed->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible()) editor = e;
        EXPECT_EQ(editor != nullptr, c.edita);
        // Escape cancels the edit, so the next case starts with no editor open.
        if (editor) QTest::keyClick(editor, Qt::Key_Escape);
    }
}

// The database goes away under the operator's session and comes back. A search meanwhile says that
// it failed and why, in the Oracle-style line with its reason and without the server's detail,
// apart from an empty result; the first search after the return finds the rows, on both
// sub-pages. A picture of the failed search.
TEST_F(LogProcessamentos, ConsultaQueFalhaDizQueFalhou) {
    // A relay on the database port carries the traffic. The modules are rebuilt to connect through
    // it, and dados is taken again from the new modules.
    vtq::test::Relay relay(vtq::test::databaseSettings().port);
    tela.reset();
    vtq::test::OpcoesTela o;
    o.conexao = vtq::test::databaseSettings();
    o.conexao->port = relay.port();
    tela = std::make_unique<vtq::test::ModulosTela>(o);
    ASSERT_TRUE(tela->conectado()) << tela->erro.toStdString();
    dados = tela->dados;
    fixturaCatalogo();
    TPaginaLogProcessamentos& p = pedidosListados();
    ASSERT_EQ(p.cdsLogPed.recordCount(), 3);
    p.chkSomenteErroCat->setChecked(false);
    mensagens.clear();

    // Stopped: its connections end, no new one is taken.
    relay.setRefusing(true);
    // With refusing on and cut called, open connections end and no new one is accepted.
    relay.cut();
    // A failed search must give exactly one Error message, not the empty-result text. It starts
    // with the error line ending in \r, includes the accessibility reason and contains no \n.
    const auto falhou = [&](QPushButton* pBotao) {
        mensagens.clear();
        pBotao->click();
        const auto e = mensagens.entries();
        if (e.size() != 1) return ::testing::AssertionFailure() << e.size() << " messages";
        const QString t = e.front().text;
        if (e.front().kind != vtq::erp::MessageService::Kind::Error || t == kVazio ||
            !t.startsWith(QStringLiteral("Não foi possível consultar: ORA-12541: TNS:no listener\r")) ||
            !t.contains(QStringLiteral("O banco de dados não está acessível.")) || t.contains(QStringLiteral("\n")))
            return ::testing::AssertionFailure() << t.toStdString();
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(falhou(p.btnPesquisarLogPed));
    EXPECT_EQ(p.cdsLogPed.recordCount(), 0);
    // The grid is detached from its dataset, so no earlier rows stay shown as the answer.
    EXPECT_EQ(p.grdLogPed->dataSet(), nullptr) << "no rows of before stay as if they were the answer";
    p.pgcLogProcessamentos->setCurrentWidget(p.tbsCatalogo);
    EXPECT_TRUE(falhou(p.btnPesquisarLogCat));
    p.pgcLogProcessamentos->setCurrentWidget(p.tbsPedido);
    const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    if (!pasta.isEmpty()) {
        QDir().mkpath(pasta);
        // The page with the box the program's message service shows for it.
        QMessageBox caixa(QMessageBox::Critical, QCoreApplication::applicationName(), mensagens.entries().back().text,
                          QMessageBox::Ok, &p);
        caixa.show();
        QTest::qWait(20);
        QPixmap quadro = p.grab();
        QPainter pintor(&quadro);
        // The dialog's grab is centred on the page's: on a 1280-wide page a 400-wide box goes at x
        // = (1280 - 400) / 2 = 440.
        pintor.drawPixmap((quadro.width() - caixa.width()) / 2, (quadro.height() - caixa.height()) / 2, caixa.grab());
        pintor.end();
        EXPECT_TRUE(quadro.save(pasta + QStringLiteral("/log_consulta_falhou.png")));
    }

    // Back: the first search after the return lists the orders (the session took a new connection).
    relay.setRefusing(false);
    mensagens.clear();
    p.btnPesquisarLogPed->click();
    EXPECT_EQ(p.cdsLogPed.recordCount(), 3);
    // The text after << is built only when the check fails, so front() is read only when there is
    // a message.
    EXPECT_TRUE(mensagens.entries().empty()) << mensagens.entries().front().text.toStdString();

    // Restarted while nobody searched: the first search still finds the rows.
    const int encerradas = relay.serverEnded();
    relay.cut();
    ASSERT_TRUE(QTest::qWaitFor([&] { return relay.serverEnded() > encerradas; }));
    p.btnPesquisarLogPed->click();
    EXPECT_EQ(p.cdsLogPed.recordCount(), 3);
    p.pgcLogProcessamentos->setCurrentWidget(p.tbsCatalogo);
    p.btnPesquisarLogCat->click();
    EXPECT_GT(p.cdsLogCat.recordCount(), 0);
    EXPECT_TRUE(mensagens.entries().empty()) << mensagens.entries().front().text.toStdString();
}

// A picture of each report with rows.
TEST_F(LogProcessamentos, Screenshots) {
    const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    // Without the environment variable the test is skipped rather than run without pictures.
    if (pasta.isEmpty()) GTEST_SKIP() << "no VTQ_SCREENSHOT_DIR";
    QDir().mkpath(pasta);
    fixturaPedidos();
    fixturaCatalogo();
    TPaginaLogProcessamentos& p = abrir();
    p.chkSomenteErroPed->setChecked(false);
    p.chkSomenteErroCat->setChecked(false);
    p.chkUpDadosPedPlataforma->setChecked(false);
    const char* const pedidos[] = {"pedidos", "status_pedidos"};
    // Indices 0 and 1 of the order group are Pedidos and Status Pedidos, in the order of the names
    // above.
    for (int i = 0; i < 2; ++i) {
        p.pgcLogProcessamentos->setCurrentWidget(p.tbsPedido);
        p.rdgTipoRelPed.setIndice(i);
        p.btnPesquisarLogPed->click();
        EXPECT_GT(p.cdsLogPed.recordCount(), 0) << pedidos[i];
        // The order report shows its editable customer column.
        if (i == 0)
            for (int c = 0; c < p.grdLogPed->gridModel()->columnCountAll(); ++c)
                if (p.grdLogPed->gridModel()->column(c).fieldName == QLatin1String("CODCLI"))
                    p.grdLogPed->scrollTo(p.grdLogPed->model()->index(0, c), QAbstractItemView::PositionAtCenter);
        QTest::qWait(20);
        EXPECT_TRUE(p.grab().save(pasta + QStringLiteral("/log_%1.png").arg(QString::fromLatin1(pedidos[i]))));
    }
    const char* const catalogo[] = {"categorias", "marcas", "variacoes", "produtos", "precos", "estoques"};
    // Catalogue indices 0 to 5 are taken in the order of the names list, one picture per report.
    for (int i = 0; i < 6; ++i) {
        p.pgcLogProcessamentos->setCurrentWidget(p.tbsCatalogo);
        p.rdgTipoRelCat.setIndice(i);
        p.btnPesquisarLogCat->click();
        EXPECT_GT(p.cdsLogCat.recordCount(), 0) << catalogo[i];
        QTest::qWait(20);
        EXPECT_TRUE(p.grab().save(pasta + QStringLiteral("/log_%1.png").arg(QString::fromLatin1(catalogo[i]))));
    }
}

}  // namespace
