// The toolkit module on the stand-in, logged on as the demo operators: the console's search
// components run every block on the database and find what the screens rely on, the direct-find
// callback fills a row or leaves it alone, the branch, charge and permission tables follow each
// operator's releases, focus placement walks nested tab pages, and the small services' rules.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/erp/MessageService.h"
#include "platform/erp/TFormConfig.h"
#include "platform/erp/udmLogin.h"
#include "support/TestDatabase.h"
#include "ui/kit/DataSetGrid.h"
#include "ui/kit/TPesquisarEditButton.h"
#include "ui/kit/TcxGridMenu.h"
#include "ui/udmInterfaces.h"

using vtq::dataset::ClientDataSet;
using vtq::dataset::DataSetState;
using vtq::dataset::FieldDef;
using vtq::dataset::FieldType;
using vtq::erp::Credenciais;
using vtq::erp::MessageService;
using vtq::erp::TPesquisar;

namespace {

// The two demo logons the tests switch between; the permission and release cases show the
// supervisor getting more than the attendant (branches '1' and '2' against '1', control 1 allowed
// against refused).
const Credenciais kSupervisor{QStringLiteral("vtq_supervisor"), QStringLiteral("supervisor")};
const Credenciais kAtendente{QStringLiteral("vtq_atendente"), QStringLiteral("atendente")};

// Rows the lookups search; the demo rows of the schema stay besides them.
void fixture() {
    // The static flag runs the inserts once per test process, so rows added here persist across
    // every test in the run.
    static bool feito = false;
    if (feito) return;
    feito = true;
    // Branches are replaced wholesale, so the lists built from PCFILIAL see exactly the codes '1',
    // '2', '3' and '99'; the other tables only gain rows.
    vtq::test::exec("DELETE FROM PCFILIAL");
    // '3' carries an exclusion date, and '99' shares the trade name ALFA with '1', so a search by
    // name shows whether '99' is filtered out. '2' has a doubled quote in its name.
    vtq::test::exec("INSERT INTO PCFILIAL (CODIGO, RAZAOSOCIAL, FANTASIA, CGC, DTEXCLUSAO) VALUES "
                    "('1', 'ALFA COMÉRCIO', 'ALFA', '11.111.111/0001-11', NULL), "
                    "('2', 'BETA D''OESTE', 'BETA', '22.222.222/0001-22', NULL), "
                    "('3', 'ANTIGA', 'ANTIGA', NULL, LOCALTIMESTAMP(0)), "
                    "('99', 'ALFA TODAS', 'ALFA', NULL, NULL)");
    // 500 stores its CNPJ with punctuation and 501 as bare digits, so the CNPJ cases cover both
    // storage forms. Both rows have CODCLIPRINC 500, so a main-customer search for 500 returns
    // both.
    vtq::test::exec("INSERT INTO PCCLIENT (CODCLI, CLIENTE, CGCENT, ESTENT, MUNICENT, FANTASIA, CODCLIPRINC) VALUES "
                    "(500, 'CLIENTE PONTUADO', '12.345.678/0001-90', 'SP', 'SÃO PAULO', 'PONTO', 500), "
                    "(501, 'CLIENTE DÍGITOS', '98765432000110', 'PR', 'CURITIBA', 'DIGITO', 500)");
    // 701 is a child of 700 through CODPRODPRINC, and 702 is excluded. All three barcodes start
    // with 789000000070, so a barcode prefix search reaches every one of them before exclusion
    // filtering.
    vtq::test::exec("INSERT INTO PCPRODUT (CODPROD, CODPRODPRINC, DESCRICAO, CODAUXILIAR, DTEXCLUSAO) VALUES "
                    "(700, 700, 'PROD PRINCIPAL', 7890000000700, NULL), "
                    "(701, 700, 'PROD FILHO', 7890000000701, NULL), "
                    "(702, 702, 'PROD EXCLUIDO', 7890000000702, LOCALTIMESTAMP(0))");
    // 'O''K' puts a quote inside a charge code so the quoted lists must escape it. '9999' is the
    // code that must never be offered.
    vtq::test::exec("INSERT INTO PCCOB (CODCOB, COBRANCA) VALUES ('O''K', 'COM ASPA'), ('9999', 'TODAS')");
}

// Each test starts logged on as the supervisor with routine 7052 and records every message shown.
// TearDown puts the global dmLogin back to what it was before the test.
class Interfaces : public ::testing::Test {
protected:
    void SetUp() override {
        fixture();
        // The recorder is installed before the logon, so messages raised while the module is built
        // are captured as well.
        vtq::erp::setMessageService(&mensagens);
        anterior = dmLogin;
        logar(kSupervisor);
    }
    void TearDown() override {
        // The module is destroyed first, while the logon it was built against still exists; the
        // global pointer is restored before that logon is freed.
        modulo.reset();
        dmLogin = anterior;
        login.reset();
        vtq::erp::setMessageService(nullptr);
    }
    // This rebuilds the logon and a fresh module. The routine number is set on the login before
    // TdmInterfaces is constructed. A failed connection ends only this helper and leaves modulo
    // empty.
    void logar(const Credenciais& c, int pCodRotina = 7052) {
        modulo.reset();
        login = std::make_unique<TdmLogin>(QStringList{}, vtq::test::databaseSettings());
        QString erro;
        ASSERT_TRUE(login->Conectar(c, &erro)) << erro.toStdString();
        login->CodRotina = pCodRotina;
        dmLogin = login.get();
        modulo = std::make_unique<TdmInterfaces>();
    }
    // Returns the recorded texts of one kind, in the order they were shown.
    QStringList textos(MessageService::Kind k) const {
        QStringList t;
        for (const auto& e : mensagens.entries())
            if (e.kind == k) t << e.text;
        return t;
    }
    // The values of a column over the rows a search left on the component's dataset.
    static std::set<QString> coluna(TPesquisar& p, const QString& pCampo) {
        // A null or closed dataset yields an empty set, so a search that opened nothing compares
        // equal to an expected {}. The loop moves the dataset's cursor to eof. Duplicate values
        // collapse into one entry.
        std::set<QString> v;
        if (!p.DataSet || !p.DataSet->isOpen()) return v;
        for (p.DataSet->first(); !p.DataSet->eof(); p.DataSet->next()) v.insert(p.DataSet->fieldByName(pCampo).asString());
        return v;
    }

    // Records every message and, in the grid test, supplies the answer to confirmation questions
    // through its answer member.
    vtq::erp::RecordingMessageService mensagens;
    // The dmLogin that was current before SetUp, restored in TearDown.
    TdmLogin* anterior = nullptr;
    std::unique_ptr<TdmLogin> login;
    std::unique_ptr<TdmInterfaces> modulo;
};

}  // namespace

// Each case picks a search component through a pointer to member, then runs one index with one
// value. Pesquisar must return true exactly when the expected code set is non-empty.
TEST_F(Interfaces, PesquisasEncontramOQueAsTelasEsperam) {
    struct Caso {
        const char* nome;
        TPesquisar TdmInterfaces::*pesquisa;
        int indice;
        QVariant valor;
        const char* campo;
        std::set<QString> esperado;
    };
    // Worked cases: "12345678" finds 500 although its CNPJ is stored with dots. "cliente p" in
    // lower case finds only 500, not 501. ALFA matches branches '1' and '99' by name, but only '1'
    // may come back. The prefix 789000000070 matches 700, 701 and 702, and the excluded 702 drops
    // out.
    const Caso casos[] = {
        {"CNPJ typed with punctuation, stored with it", &TdmInterfaces::psqCliente, 2, "12.345.678/0001-90", "CODCLI", {"500"}},
        {"CNPJ typed as digits, stored with punctuation", &TdmInterfaces::psqCliente, 2, "12345678", "CODCLI", {"500"}},
        {"CNPJ typed with punctuation, stored as digits", &TdmInterfaces::psqCliente, 2, "98.765.432/0001-10", "CODCLI", {"501"}},
        {"CNPJ of nobody", &TdmInterfaces::psqCliente, 2, "55.555", "CODCLI", {}},
        {"customer code as a number", &TdmInterfaces::psqCliente, 0, 501, "CODCLI", {"501"}},
        {"main customer", &TdmInterfaces::psqCliente, 3, "500", "CODCLI", {"500", "501"}},
        {"customer name upper-cased", &TdmInterfaces::psqCliente, 1, "cliente p", "CODCLI", {"500"}},
        {"branch '99' is never offered by name", &TdmInterfaces::psqFilial, 1, "ALFA", "CODIGO", {"1"}},
        {"branch '99' is never offered by code", &TdmInterfaces::psqFilial, 0, "99", "CODIGO", {}},
        {"branch by trade name", &TdmInterfaces::psqFilial, 2, "beta", "CODIGO", {"2"}},
        {"main products only", &TdmInterfaces::psqProdutoPrincNivel0, 1, "PROD", "CODPROD", {"700", "702"}},
        {"a grade child is no main product", &TdmInterfaces::psqProdutoPrincNivel0, 0, "701", "CODPROD", {}},
        {"excluded products are never offered", &TdmInterfaces::psqProduto, 1, "prod", "CODPROD", {"700", "701"}},
        {"excluded product by code", &TdmInterfaces::psqProduto, 0, 702, "CODPROD", {}},
        {"product by barcode", &TdmInterfaces::psqProduto, 2, "789000000070", "CODPROD", {"700", "701"}},
        {"charge code '9999' is never offered", &TdmInterfaces::psqCodCobranca, 0, "9", "CODCOB", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Binds the member pointer to the live module, so every case works on the same component
        // objects.
        TPesquisar& p = (*modulo).*(c.pesquisa);
        EXPECT_EQ(p.Pesquisar(c.indice, c.valor), !c.esperado.empty());
        EXPECT_EQ(coluna(p, QString::fromLatin1(c.campo)), c.esperado);
    }
    // Checked once after the whole table, so every case runs before an error text fails the test.
    EXPECT_TRUE(textos(MessageService::Kind::Error).isEmpty()) << textos(MessageService::Kind::Error).join('\n').toStdString();
}

// Runs every index of every component with the value "1". Each query must open without an error
// message, so each one actually executes against the database. The empty state is then checked
// against the set of components that show rows in it.
TEST_F(Interfaces, CadaBlocoDeCadaPesquisaRodaNoBanco) {
    // Squares and branches show every row in the empty state; the others none.
    const std::set<QString> vazioComLinhas = {"psqFilial", "psqPcpraca"};
    for (TPesquisar* p : modulo->Pesquisas()) {
        SCOPED_TRACE(p->Name.toStdString());
        // psqRamoAtiv is the only component expected to default to index 0.
        EXPECT_EQ(p->IndiceDefault, p == &modulo->psqRamoAtiv ? 0 : 1);
        ASSERT_GT(p->QuantidadeIndices(), 1);
        // IndiceCompleto must hold one entry per index.
        EXPECT_EQ(size_t(p->QuantidadeIndices()), p->IndiceCompleto.size());
        ASSERT_NE(p->DataSet, nullptr);
        EXPECT_NE(p->DataSet, &modulo->qryPesquisar) << "each component runs on a query of its own";
        for (int i = 0; i < p->QuantidadeIndices(); ++i) {
            SCOPED_TRACE(i);
            // Cleared per index, so any error is tied to the index in the trace.
            mensagens.clear();
            p->Pesquisar(i, QStringLiteral("1"));
            EXPECT_TRUE(p->DataSet->isOpen());
            EXPECT_TRUE(textos(MessageService::Kind::Error).isEmpty())
                << textos(MessageService::Kind::Error).join('\n').toStdString();
        }
        mensagens.clear();
        p->AbrirVazio();
        EXPECT_TRUE(p->DataSet->isOpen()) << textos(MessageService::Kind::Error).join('\n').toStdString();
        // count is 0 or 1; a name not in the set must leave the empty state with no rows.
        EXPECT_EQ(p->DataSet->isEmpty(), !vazioComLinhas.count(p->Name));
    }
}

// Each default code in the first active configuration row, ordered by CODCONFIG, must be found
// through index 0 of the matching component. A null column ends the test at that column.
TEST_F(Interfaces, CodigosPadraoDaConfiguracaoExistemNasPesquisas) {
    // The main window shows each default code of the active configuration row through index 0.
    const std::pair<const char*, TPesquisar TdmInterfaces::*> codigos[] = {
        {"CODFILIAL", &TdmInterfaces::psqFilial}, {"NUMREGIAO", &TdmInterfaces::psqRegiao},
        {"CODUSUR", &TdmInterfaces::psqRCA},      {"CODPLPAG", &TdmInterfaces::psqPlPag},
        {"CODCOB", &TdmInterfaces::psqCodCobranca}, {"CODATIV1", &TdmInterfaces::psqRamoAtiv},
        {"CODPRACA", &TdmInterfaces::psqPcpraca}};
    // Inside this loop the binding coluna hides the fixture's static coluna helper.
    for (const auto& [coluna, pesquisa] : codigos) {
        SCOPED_TRACE(coluna);
        const QVariant codigo = vtq::test::scalar(
            QStringLiteral("SELECT %1 FROM VTQTBL_ROTINACONFIG_ANYMARKET WHERE ATIVO = 'S' ORDER BY CODCONFIG").arg(coluna));
        ASSERT_FALSE(codigo.isNull());
        EXPECT_TRUE(((*modulo).*pesquisa).Pesquisar(0, codigo.toString()));
    }
}

// The log has one row (1, XX, ANTIGO). An empty value skips the search and leaves IndiceDefault at
// 1. Any non-empty value, found or not, leaves IndiceDefault at the passed index 0. Only a found
// code puts the row in Edit and copies the fields.
TEST_F(Interfaces, AoLocalizarCopiaOsCamposSoQuandoAcha) {
    ClientDataSet log(QStringLiteral("cdsLog"));
    log.fieldDefs = {FieldDef{QStringLiteral("CODCLI"), FieldType::Integer},
                     FieldDef{QStringLiteral("ESTENT"), FieldType::String, 2},
                     FieldDef{QStringLiteral("CLIENTE"), FieldType::String, 200}};
    log.createDataSet();
    log.appendRecord({1, QStringLiteral("XX"), QStringLiteral("ANTIGO")});
    const QStringList campos{QStringLiteral("CODCLI"), QStringLiteral("ESTENT"), QStringLiteral("CLIENTE")};
    auto linha = [&log] {
        return QStringList{log.fieldByName("CODCLI").asString(), log.fieldByName("ESTENT").asString(),
                           log.fieldByName("CLIENTE").asString()};
    };
    struct Caso {
        const char* nome;
        QVariant valor;
        DataSetState estado;
        QStringList valores;
    };
    // The known code comes last, so the earlier cases each start from an unedited row in Browse;
    // its Edit state carries on to the cancel below.
    const Caso casos[] = {
        {"empty value: no search", QVariant(), DataSetState::Browse, {"1", "XX", "ANTIGO"}},
        {"empty text: no search", QString(), DataSetState::Browse, {"1", "XX", "ANTIGO"}},
        {"unknown code", 999999, DataSetState::Browse, {"1", "XX", "ANTIGO"}},
        {"known code", 500, DataSetState::Edit, {"500", "SP", "CLIENTE PONTUADO"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Reset on every case, so the check on IndiceDefault sees only this call's effect.
        modulo->psqCliente.IndiceDefault = 1;
        QVariant valor = c.valor;
        modulo->aoLocalizar(modulo->psqCliente, log, campos, valor, 0);
        EXPECT_EQ(log.state(), c.estado);
        EXPECT_EQ(linha(), c.valores);
        EXPECT_EQ(modulo->psqCliente.IndiceDefault, c.valor.toString().isEmpty() ? 1 : 0);
    }
    // Cancelling brings back (1, XX, ANTIGO), which shows that aoLocalizar edited the row without
    // posting it.
    log.cancel();
    EXPECT_EQ(linha(), (QStringList{"1", "XX", "ANTIGO"})) << "the caller decides to post or cancel";

    // Names paired by position: the row's ESTENT takes the customer's name.
    QVariant valor = 501;
    // This overload takes destination and source name lists by position; with ESTENT on both
    // sides, customer 501's state PR lands in the row.
    modulo->aoLocalizar(modulo->psqCliente, log, {QStringLiteral("ESTENT")}, {QStringLiteral("ESTENT")}, valor, 0);
    EXPECT_EQ(log.fieldByName("ESTENT").asString(), QStringLiteral("PR"));
}

// A lookup dialog that "picks" the row of a fixed code, or is cancelled.
struct DialogoRoteiro : vtq::erp::DialogoPesquisa {
    QVariant codigo;   // invalid: the operator cancels
    int indice = -1;
    // Records the index it was called with, then fills the component through Consultar on index 0.
    // It returns false when cancelled or when the code is not found.
    bool executar(TPesquisar& p, int pIndice, const QString&, bool, std::vector<std::map<QString, QVariant>>*) override {
        indice = pIndice;
        return codigo.isValid() && p.Consultar(0, codigo);
    }
};

// A confirmed dialog copies CODCLI and CLIENTE into CODIGO and NOME and leaves the row in Edit. A
// cancelled dialog leaves the row in Browse and closes the component's dataset.
TEST_F(Interfaces, AoPesquisarCopiaAoConfirmarEFechaAoCancelar) {
    DialogoRoteiro dialogo;
    // The dialog is a local object, so the global pointer is cleared again at the end of the test.
    vtq::erp::setDialogoPesquisa(&dialogo);
    ClientDataSet log(QStringLiteral("cdsLog"));
    log.fieldDefs = {FieldDef{QStringLiteral("CODIGO"), FieldType::Integer},
                     FieldDef{QStringLiteral("NOME"), FieldType::String, 200}};
    log.createDataSet();
    log.appendRecord({1, QStringLiteral("ANTIGO")});

    dialogo.codigo = 501;
    modulo->aoPesquisar(modulo->psqCliente, log, {QStringLiteral("CODIGO"), QStringLiteral("NOME")},
                        {QStringLiteral("CODCLI"), QStringLiteral("CLIENTE")}, 2);
    EXPECT_EQ(dialogo.indice, 2);
    EXPECT_EQ(log.state(), DataSetState::Edit);
    EXPECT_EQ(log.fieldByName("NOME").asString(), QString::fromUtf8("CLIENTE DÍGITOS"));
    // Posting commits 501, so the cancelled call starts from Browse with CODIGO 501 already
    // stored.
    log.post();

    dialogo.codigo = QVariant();
    modulo->aoPesquisar(modulo->psqCliente, log, {QStringLiteral("CODIGO")}, 1);
    EXPECT_EQ(log.state(), DataSetState::Browse);
    EXPECT_EQ(log.fieldByName("CODIGO").asString(), QStringLiteral("501"));
    EXPECT_FALSE(modulo->psqCliente.DataSet->isOpen()) << "a cancelled dialog closes the component's dataset";
    vtq::erp::setDialogoPesquisa(nullptr);
}

// A warning is expected only under routine 266 with a missing code (123456). Product 700 exists,
// so it raises none, and routine 7052 never warns.
TEST_F(Interfaces, AvisoDeProdutoNaoEncontradoSoNaRotina266) {
    struct Caso {
        int rotina;
        QVariant codigo;
        bool aviso;
    };
    const Caso casos[] = {{7052, 123456, false}, {266, 123456, true}, {266, 700, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.rotina);
        // A fresh logon and a fresh module per case, built with that case's routine number.
        logar(kSupervisor, c.rotina);
        mensagens.clear();
        modulo->psqProduto.Pesquisar(0, c.codigo);
        EXPECT_EQ(textos(MessageService::Kind::Warn),
                  c.aviso ? QStringList{QStringLiteral("Valor informado não encontrado!")} : QStringList{});
    }
}

TEST_F(Interfaces, ListasDeFiliaisECobrancasSeguemAsLiberacoes) {
    // Releases charge code O'K under table 8 to operator 9002 and marks branch '2' as using cost
    // centres. ON CONFLICT DO NOTHING lets reruns against the same database succeed.
    vtq::test::exec("INSERT INTO PCLIB (CODFUNC, CODTABELA, CODIGOA) VALUES (9002, 8, 'O''K') ON CONFLICT DO NOTHING");
    vtq::test::exec("INSERT INTO PCPARAMFILIAL (CODFILIAL, NOME, VALOR) VALUES ('2', 'UTILIZACENTROCUSTO', 'S') "
                    "ON CONFLICT DO NOTHING");
    struct Caso {
        Credenciais operador;
        QStringList filiais;
        QStringList cobrancas;
        int centroCusto;
    };
    // Each charge list is one string of comma-joined quoted codes. The cost-centre count is 1 when
    // branch '2', the one with the parameter, is among the operator's branches, and 0 otherwise.
    const Caso casos[] = {
        // Every branch ('99') and every charge code ('9999') released; '3' is excluded.
        {kSupervisor, {"'1'", "'2'"}, {"'D','BK','CAR','O''K'"}, 1},
        {kAtendente, {"'1'"}, {"'D','BK','O''K'"}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.operador.usuario.toStdString());
        logar(c.operador);
        EXPECT_EQ(modulo->FiliaisPermitidas(), c.filiais);
        // The same object must come back on every call.
        EXPECT_EQ(&modulo->FiliaisPermitidas(), &modulo->FiliaisPermitidas()) << "built once";
        // Filiais lists every non-excluded branch, whoever is logged on.
        EXPECT_EQ(modulo->Filiais(), (QStringList{"'1'", "'2'", "'99'"}));
        EXPECT_EQ(modulo->CobrancasPermitidas(), c.cobrancas);
        EXPECT_EQ(modulo->qryFiliaisPermitidas_CentroCusto.recordCount(), c.centroCusto);
        // The fragment must carry the operator's code as a bound parameter, never as literal text.
        // ANDed onto a count of active branches other than '99', it must count as many branches as
        // FiliaisPermitidas lists.
        const BoundSql b = modulo->FiliaisPermitidasSQL(QStringLiteral("F.CODIGO"));
        EXPECT_FALSE(b.sql.contains(QString::number(login->MMatricula)));
        EXPECT_EQ(vtq::test::scalar("SELECT COUNT(*) FROM PCFILIAL F WHERE F.DTEXCLUSAO IS NULL AND F.CODIGO <> '99' AND " +
                                        b.sql,
                                    b.params)
                      .toInt(),
                  c.filiais.size());
    }

    // QueryAbrir returns whether rows came back, not whether the query opened: qryPesquisar ends
    // open and empty, yet returns false.
    EXPECT_TRUE(modulo->QueryAbrir(modulo->qryClasse));
    EXPECT_EQ(modulo->qryClasse.recordCount(), 3);
    EXPECT_FALSE(modulo->QueryAbrir(modulo->qryPesquisar)) << "the scratch query's own text finds nothing";
    EXPECT_TRUE(modulo->qryPesquisar.isOpen());

    // No charge code released: one entry of two quotes.
    vtq::test::exec("UPDATE PCLIB SET CODTABELA = 80 WHERE CODFUNC = 9002 AND CODTABELA = 8");
    logar(kAtendente);
    // With nothing released, the list is one empty quoted literal instead of an empty list.
    EXPECT_EQ(modulo->CobrancasPermitidas(), QStringList{"''"});
    vtq::test::exec("UPDATE PCLIB SET CODTABELA = 8 WHERE CODFUNC = 9002 AND CODTABELA = 80");
}

// Before CarregarPermissoes nothing is loaded. After loading routine 7052, user 9001 holds
// controls 1 and 2 but not 3, and user 9002 holds none. The one-argument TemPermissao uses the
// logged-on operator.
TEST_F(Interfaces, TabelaDePermissoesPorOperador) {
    // The test binary's name carries no routine number: nothing is loaded, every check is false.
    EXPECT_FALSE(modulo->TemPermissao(1, 9001));
    modulo->CarregarPermissoes(7052);
    struct Caso {
        int controle, usuario;
        bool permitido;
    };
    const Caso casos[] = {{1, 9001, true}, {2, 9001, true}, {2, 9002, false}, {1, 9002, false}, {3, 9001, false}};
    for (const Caso& c : casos) {
        // Labels the trace as control/user, for example "2/9002".
        SCOPED_TRACE(testing::Message() << c.controle << "/" << c.usuario);
        EXPECT_EQ(modulo->TemPermissao(c.controle, c.usuario), c.permitido);
    }
    // The operator's own codes come from the logon.
    EXPECT_TRUE(modulo->TemPermissao(1));
    logar(kAtendente);
    EXPECT_FALSE(modulo->TemPermissao(1));
    EXPECT_FALSE(modulo->TemPermissao(2));
}

TEST_F(Interfaces, RepositoriosComAsCasasDoLogin) {
    // The stand-in's cost has 4 places, stock 3, sale price 2.
    EXPECT_EQ(modulo->repValorPadraoCusto.TextoVazio, QStringLiteral("0,0000"));
    EXPECT_EQ(modulo->repValorPadraoCusto.FormatoExibicao, QStringLiteral(",0.0000; -,0.0000"));
    EXPECT_EQ(modulo->redValorPadraoCusto.TextoVazio, modulo->repValorPadraoCusto.TextoVazio);
    // redValorPadraoEstoque2 must take 3 decimal places from the logon.
    EXPECT_EQ(modulo->redValorPadraoEstoque2.CasasDecimais, 3);
    EXPECT_EQ(modulo->redValorPadraoVenda.FormatoExibicao, QStringLiteral(",0.00; -,0.00"));
    struct Caso {
        int casas;
        const char* texto;
    };
    // Zero places gives a bare "0" with no separator; each further place adds one zero after the
    // comma.
    for (const Caso& c : {Caso{0, "0"}, Caso{2, "0,00"}, Caso{3, "0,000"}})
        EXPECT_EQ(TdmInterfaces::TextoVazioMoeda(c.casas), QString::fromLatin1(c.texto)) << c.casas;

    ASSERT_EQ(modulo->repTipoMercComboBox.size(), 3u);
    std::set<QString> itens;
    // Each combo item is flattened to "Descricao=Valor" so a single set lookup checks the text and
    // the value together.
    for (const TItemCombo& i : modulo->redTipoMercComboBox) itens.insert(i.Descricao + "=" + i.Valor.toString());
    EXPECT_TRUE(itens.count(QString::fromUtf8("MATÉRIA-PRIMA - (MP)=MP")));
    // Building the module must leave the logon's qryPCExec closed.
    EXPECT_FALSE(login->qryPCExec.isOpen());
}

// Only VTQKR followed by three or four digits and .exe, matched case-insensitively, yields a
// number. A missing extension, five digits, a letter, a sign or an empty name all give 0.
TEST(InterfacesRegras, NumeroDaRotinaPeloNomeDoExecutavel) {
    struct Caso {
        const char* nome;
        int numero;
    };
    const Caso casos[] = {
        {"VTQKR7052.exe", 7052}, {"VTQKR7052.EXE", 7052}, {"VTQKR316.exe", 316}, {"VTQKR7052", 0},
        {"VTQKR70521.exe", 0},   {"VTQKRA052.exe", 0},    {"VTQKR-052.exe", 0},  {"", 0},
    };
    for (const Caso& c : casos) EXPECT_EQ(TdmInterfaces::NumeroRotina(QString::fromLatin1(c.nome)), c.numero) << c.nome;
    // On Linux the program has no extension: the rule reads the name it carries on Windows.
    EXPECT_EQ(TdmInterfaces::NomeExecutavel("/opt/vtq/VTQKR7052"), QStringLiteral("VTQKR7052.exe"));
    EXPECT_EQ(TdmInterfaces::NomeExecutavel("C:/VTQ/VTQKR7052.exe"), QStringLiteral("VTQKR7052.exe"));
    EXPECT_EQ(TdmInterfaces::NumeroRotina(TdmInterfaces::NomeExecutavel("/opt/vtq/VTQKR7052")), 7052);
}

// A numeric string is read as an integer whose lowest byte is red, the next green and the next
// blue; any higher byte is ignored. Named cl constants map to fixed colours, clInfoBk follows the
// application palette, and an unknown name gives an invalid QColor.
TEST(InterfacesRegras, CoresWindowsEmAzulVerdeVermelho) {
    struct Caso {
        const char* cor;
        QColor esperada;
    };
    const Caso casos[] = {
        {"14083324", QColor(0xFC, 0xE4, 0xD6)},
        {"547602228", QColor(0x34, 0xBF, 0xA3)},   // the byte above the colour is not part of it
        {"clRed", QColor(255, 0, 0)},
        {"clBlue", QColor(0, 0, 255)},
        {"clMoneyGreen", QColor(192, 220, 192)},
        {"clInfoBk", QGuiApplication::palette().color(QPalette::Active, QPalette::ToolTipBase)},
        {"clVerdeQualquer", QColor()},
    };
    for (const Caso& c : casos) EXPECT_EQ(TdmInterfaces::CorWindows(QString::fromLatin1(c.cor)), c.esperada) << c.cor;
    // Estilo looks a style up by name and returns its background, weight and font family.
    EXPECT_EQ(TdmInterfaces::Estilo("cxsEditavel").Fundo, QColor(Qt::white));
    EXPECT_TRUE(TdmInterfaces::Estilo("cxStyle7").Negrito);
    EXPECT_EQ(TdmInterfaces::Estilo("cxStyle7").Fonte, QStringLiteral("MS Sans Serif"));
}

TEST(InterfacesRegras, PrefixoDaAjudaEVersao) {
    struct Ajuda {
        int rotina;
        const char* prefixo;
        bool gancho;
    };
    // The help prefix is the routine divided by 100, as text: 1402 gives "14" and 316 gives "3".
    // The hook is installed for every routine listed except 2076.
    for (const Ajuda& a : {Ajuda{316, "3", true}, Ajuda{1402, "14", true}, Ajuda{7052, "70", true}, Ajuda{2076, "20", false}}) {
        EXPECT_EQ(TdmInterfaces::PrefixoAjuda(a.rotina), QString::fromLatin1(a.prefixo)) << a.rotina;
        EXPECT_EQ(TdmInterfaces::InstalaGanchoAjuda(a.rotina), a.gancho) << a.rotina;
    }
    struct Versao {
        const char* versao;
        const char* texto;
    };
    const Versao versoes[] = {{"1.2.3.4", "versão: 01.03.04"},
                              {"10.0.12.345", "versão: 10.12.345"},
                              {"", ""},
                              {"1.2.x.4", ""},
                              {"1.2.3.4.5", ""}};
    for (const Versao& v : versoes)
        EXPECT_EQ(TdmInterfaces::VersaoDe(QString::fromLatin1(v.versao)), QString::fromUtf8(v.texto)) << v.versao;
}

// F1 pressed on any widget must open the routine's help file through the logon, but only when the
// hook is installed; routine 2076 opens nothing.
TEST_F(Interfaces, GanchoDaAjudaAbreOArquivoDaRotina) {
    QStringList abertos;
    for (int rotina : {1402, 2076}) {
        SCOPED_TRACE(rotina);
        logar(kSupervisor, rotina);
        // Set after logar, because logar replaces the login. The lambda records the file name and
        // reports success instead of opening anything.
        login->AbrirArquivo = [&abertos](const QString& f) {
            abertos << f;
            return true;
        };
        abertos.clear();
        QLineEdit campo;
        campo.show();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        // sendEvent delivers synchronously, so the opened files can be counted right after it
        // returns.
        QApplication::sendEvent(&campo, &f1);
        EXPECT_EQ(modulo->GanchoAjudaInstalado(), rotina != 2076);
        EXPECT_EQ(abertos.size(), rotina != 2076 ? 1 : 0);
        EXPECT_TRUE(modulo->ArquivoAjuda().endsWith(QStringLiteral("AJUDA%100.CHM").arg(rotina / 100)))
            << modulo->ArquivoAjuda().toStdString();
    }
}

TEST_F(Interfaces, ValidarPeriodo) {
    struct Caso {
        const char* nome;
        bool inicial, final;
        const char* de;
        const char* ate;
        const char* mensagem;   // nullptr: passes
    };
    // The cases follow the order of the checks: start editor, end editor, start value, end value,
    // then order of dates. Equal dates pass. A failing case produces exactly one warning.
    const Caso casos[] = {
        {"no start editor", false, true, "01/02/2024", "01/02/2024", "Componente para data inicial não associado!"},
        {"no end editor", true, false, "01/02/2024", "01/02/2024", "Componente para data final não associado!"},
        {"start empty", true, true, "", "01/02/2024", "Data inicial não informada!"},
        {"end empty", true, true, "01/02/2024", "", "Data final não informada!"},
        {"start after end", true, true, "02/02/2024", "01/02/2024", "Data inicial não pode ser posterior a Data final!"},
        {"equal dates", true, true, "01/02/2024", "01/02/2024", nullptr},
        {"in order", true, true, "31/01/2024", "01/02/2024", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        vtq::ui::TDataEdit de, ate;
        // Empty text means an editor with no date; anything else is parsed as dd/MM/yyyy.
        auto data = [](const char* t) {
            return *t ? std::optional<QDate>(QDate::fromString(QString::fromLatin1(t), "dd/MM/yyyy")) : std::nullopt;
        };
        de.setData(data(c.de));
        ate.setData(data(c.ate));
        // Declared after the two editors, so it is destroyed before the pointers it holds go out
        // of scope.
        vtq::ui::TPopupDate periodo;
        periodo.DataInicial = c.inicial ? &de : nullptr;
        periodo.DataFinal = c.final ? &ate : nullptr;
        mensagens.clear();
        EXPECT_EQ(modulo->ValidarPeriodo(periodo), c.mensagem == nullptr);
        EXPECT_EQ(textos(MessageService::Kind::Warn),
                  c.mensagem ? QStringList{QString::fromUtf8(c.mensagem)} : QStringList{});
    }
}

// The form holds a direct edit and outer tabs A and B. Page A holds codcli, bound to CODCLI. Page
// B holds inner tabs: C with a disabled edit and a lookup editor bound to CODFILIAL, and D with
// the target. Focus can only be checked once the window is active.
TEST_F(Interfaces, ColocarFocoAtivaAsAbasDoCaminho) {
    QWidget form;
    form.setObjectName("frmTeste");
    auto* layout = new QVBoxLayout(&form);
    auto* direto = new QLineEdit(&form);
    layout->addWidget(direto);
    auto* externo = new QTabWidget(&form);
    layout->addWidget(externo);
    auto* paginaA = new QWidget;
    auto* codcli = new QLineEdit(paginaA);
    codcli->setProperty("DataField", "CODCLI");
    auto* paginaB = new QWidget;
    // addTab and the layouts reparent the pages and editors, so deleting form frees them all.
    externo->addTab(paginaA, "A");
    externo->addTab(paginaB, "B");
    auto* interno = new QTabWidget(paginaB);
    auto* paginaC = new QWidget;
    auto* paginaCLayout = new QVBoxLayout(paginaC);
    auto* desabilitado = new QLineEdit;
    desabilitado->setEnabled(false);
    paginaCLayout->addWidget(desabilitado);
    auto* filial = new vtq::ui::TPesquisarEditButton;
    filial->Propriedades.Field1 = QStringLiteral("CODFILIAL");
    paginaCLayout->addWidget(filial);
    auto* paginaD = new QWidget;
    auto* alvo = new QLineEdit(paginaD);
    interno->addTab(paginaC, "C");
    interno->addTab(paginaD, "D");
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    direto->setFocus();

    // The target sits two levels down, so the outer tabs switch to B and the inner tabs to D
    // before it takes focus.
    modulo->ColocarFoco(alvo, false);
    EXPECT_EQ(externo->currentWidget(), paginaB);
    EXPECT_EQ(interno->currentWidget(), paginaD);
    EXPECT_EQ(QApplication::focusWidget(), alvo);

    modulo->ColocarFoco(direto, false);
    EXPECT_EQ(QApplication::focusWidget(), direto);

    externo->setCurrentWidget(paginaA);
    // The pages on the way to a disabled control are still switched, but the focus does not move.
    modulo->ColocarFoco(desabilitado, false);
    EXPECT_EQ(externo->currentWidget(), paginaB);
    EXPECT_EQ(interno->currentWidget(), paginaC);
    EXPECT_EQ(QApplication::focusWidget(), direto) << "a disabled control leaves the focus where it was";

    // codcli has no object name; it is found by its DataField property, and the lower-case name
    // still matches CODCLI.
    modulo->ColocarFoco(QStringLiteral("codcli"), &form, false);
    EXPECT_EQ(externo->currentWidget(), paginaA);
    EXPECT_EQ(QApplication::focusWidget(), codcli);

    // A lookup editor bound to the field takes the focus in its code edit, two pages down.
    modulo->ColocarFoco(QStringLiteral("CODFILIAL"), &form, false);
    EXPECT_EQ(externo->currentWidget(), paginaB);
    EXPECT_EQ(interno->currentWidget(), paginaC);
    EXPECT_EQ(QApplication::focusWidget(), filial->edtCodigo());

    // The error count is cumulative, since mensagens is not cleared: a null control shows one
    // error only when messages are requested.
    modulo->ColocarFoco(nullptr, true);
    EXPECT_EQ(textos(MessageService::Kind::Error).size(), 1);
    modulo->ColocarFoco(nullptr, false);
    EXPECT_EQ(textos(MessageService::Kind::Error).size(), 1) << "without pMostraMensagem nothing is shown";
}

TEST_F(Interfaces, FormConfigGuardaLayoutsPorRotinaEUsuario) {
    // Redirects QStandardPaths to test locations; the setting stays on for the rest of the
    // process.
    QStandardPaths::setTestModeEnabled(true);
    vtq::erp::TFormConfig& cfg = modulo->FormConfig();
    // Removing the file first makes Layouts() return only the layout saved here.
    QFile::remove(cfg.Arquivo());
    EXPECT_EQ(&cfg, &modulo->FormConfig());
    // The matrícula and the routine come from the supervisor logon and routine 7052.
    EXPECT_EQ(cfg.Matricula, 9001);
    EXPECT_EQ(cfg.Rotina, QStringLiteral("7052"));
    // The layout name mixes a slash, a non-ASCII letter and a percent sign, and must survive the
    // round trip.
    const QString nome = QString::fromUtf8("grade/Pedidos ç %");
    ASSERT_TRUE(cfg.SalvarLayout(nome, QStringLiteral("CODCLI=50;CLIENTE=250")));
    EXPECT_EQ(cfg.CarregarLayout(nome), QStringLiteral("CODCLI=50;CLIENTE=250"));
    EXPECT_EQ(cfg.Layouts(), QStringList{nome});

    // The same routine under user 9002, and the same user under routine 316, must both not see the
    // saved layout.
    vtq::erp::TFormConfig outroUsuario(cfg.NomeRotina(), 9002, nullptr, nullptr);
    outroUsuario.Rotina = cfg.Rotina;
    EXPECT_TRUE(outroUsuario.CarregarLayout(nome).isEmpty());
    vtq::erp::TFormConfig outraRotina(cfg.NomeRotina(), 9001, nullptr, nullptr);
    outraRotina.Rotina = QStringLiteral("316");
    EXPECT_TRUE(outraRotina.CarregarLayout(nome).isEmpty());

    EXPECT_TRUE(cfg.RemoverLayout(nome));
    // Removing again returns false once the layout is gone.
    EXPECT_FALSE(cfg.RemoverLayout(nome));
    EXPECT_TRUE(cfg.CarregarLayout(nome).isEmpty());
}

// Each name is checked on its own. A rep item can exist without its red twin (repGTIN, redGTIN),
// and the reverse also happens (the StatusPreentrada pair).
TEST(InterfacesRegras, GemeosDosRepositorios) {
    const std::vector<std::pair<const char*, bool>> casos = {
        {"repValorPadraoCusto", true},           {"redValorPadraoCusto", true},
        {"redSimNaoComboBox", true},             {"redGTIN", false},
        {"repGTIN", true},                       {"redStatusPreentradaComboBox", true},
        {"repStatusPreentradaComboBox", false},  {"redListaUF", false},
        {"repNaoExiste", false},                 {"", false},
    };
    for (const auto& [nome, existe] : casos)
        EXPECT_EQ(TdmInterfaces::ItemRepositorioExiste(QString::fromLatin1(nome)), existe) << nome;
}

// The header is moved so that B shows first, matching the saved layout "B;A". The recorder's
// answer stands for the operator's reply to the confirmation: No keeps the saved layout. Yes
// deletes it, puts column 0 back in visual position 0 and shows one notice.
TEST_F(Interfaces, GridRestaurarApagaOLayoutDoOperadorEVoltaAoDesenho) {
    QStandardPaths::setTestModeEnabled(true);
    vtq::dataset::ClientDataSet ds;
    ds.fieldDefs = {{QStringLiteral("A"), vtq::dataset::FieldType::Integer},
                      {QStringLiteral("B"), vtq::dataset::FieldType::String, 20}};
    ds.createDataSet();
    vtq::ui::DataSetGridView grade;
    grade.setObjectName(QStringLiteral("tblLogPed"));
    grade.setDataSet(&ds);
    for (const char* campo : {"A", "B"}) {
        vtq::ui::GridColumn c;
        c.fieldName = c.caption = QString::fromLatin1(campo);
        grade.addColumn(c);
    }
    grade.horizontalHeader()->moveSection(1, 0);
    ASSERT_TRUE(modulo->FormConfig().SalvarLayout(QStringLiteral("tblLogPed"), QStringLiteral("B;A")));

    mensagens.answer = false;
    modulo->GridRestaurar(&grade, true);
    EXPECT_TRUE(modulo->FormConfig().ExisteLayout(QStringLiteral("tblLogPed"))) << "No keeps the saved layout";

    mensagens.answer = true;
    modulo->GridRestaurar(&grade, true);
    EXPECT_FALSE(modulo->FormConfig().ExisteLayout(QStringLiteral("tblLogPed")));
    EXPECT_EQ(grade.horizontalHeader()->visualIndex(0), 0);
    EXPECT_EQ(textos(MessageService::Kind::Inform).size(), 1);
}

// The menu works on a plain QTableView. Sorting reorders the model itself: ascending on the values
// 3, 1, 2 puts L1 first, and descending puts L0 first.
TEST(InterfacesGrade, MenuDaGradeOrdenaOcultaEResume) {
    QStandardItemModel modelo(3, 2);
    const double valores[] = {3, 1, 2};
    for (int l = 0; l < 3; ++l) {
        modelo.setItem(l, 0, new QStandardItem(QStringLiteral("L%1").arg(l)));
        auto* v = new QStandardItem;
        v->setData(valores[l], Qt::EditRole);
        modelo.setItem(l, 1, v);
    }
    QTableView grade;
    grade.setModel(&modelo);
    vtq::ui::TcxGridMenu menu;
    menu.setGrid(&grade);
    // Attaching the grid switches its header to a custom context menu.
    EXPECT_EQ(grade.horizontalHeader()->contextMenuPolicy(), Qt::CustomContextMenu);

    menu.Ordenar(1, Qt::AscendingOrder);
    EXPECT_EQ(modelo.item(0, 0)->text(), QStringLiteral("L1"));
    menu.Ordenar(1, Qt::DescendingOrder);
    EXPECT_EQ(modelo.item(0, 0)->text(), QStringLiteral("L0"));

    EXPECT_TRUE(menu.MostrarColuna(0, false));
    // Once column 0 is hidden, hiding column 1 is refused, so one column always stays visible.
    EXPECT_FALSE(menu.MostrarColuna(1, false)) << "the last visible column stays";
    EXPECT_FALSE(grade.isColumnHidden(1));
    // The caller owns the returned menu, and unique_ptr deletes it.
    std::unique_ptr<QMenu> cabecalho(menu.MenuCabecalho(1));
    ASSERT_NE(cabecalho, nullptr);

    struct Caso {
        vtq::ui::TcxGridMenu::Resumo resumo;
        QString texto;
    };
    // The default locale, so the expected texts follow whatever locale the run uses.
    const QLocale loc;
    // Over the values 3, 1, 2: sum 6, minimum 1, maximum 3, average 2, each with two decimals; the
    // count shows a plain 3, and no summary gives an empty text.
    for (const Caso& c : {Caso{vtq::ui::TcxGridMenu::Resumo::Nenhum, {}},
                          Caso{vtq::ui::TcxGridMenu::Resumo::Soma, loc.toString(6.0, 'f', 2)},
                          Caso{vtq::ui::TcxGridMenu::Resumo::Minimo, loc.toString(1.0, 'f', 2)},
                          Caso{vtq::ui::TcxGridMenu::Resumo::Maximo, loc.toString(3.0, 'f', 2)},
                          Caso{vtq::ui::TcxGridMenu::Resumo::Contagem, QStringLiteral("3")},
                          Caso{vtq::ui::TcxGridMenu::Resumo::Media, loc.toString(2.0, 'f', 2)}}) {
        menu.setResumo(1, c.resumo);
        EXPECT_EQ(menu.TextoRodape(1), c.texto) << vtq::ui::TcxGridMenu::Legenda(c.resumo).toStdString();
    }
    // Another grid starts with its own summaries; a grid that is gone leaves no menu.
    {
        QTableView outra;
        outra.setModel(&modelo);
        // Switching grids starts the new grid with no summaries.
        menu.setGrid(&outra);
        EXPECT_EQ(menu.ResumoDe(1), vtq::ui::TcxGridMenu::Resumo::Nenhum);
    }
    // Once outra is destroyed at the end of its block, the menu no longer reports a grid and
    // builds no footer menu.
    EXPECT_EQ(menu.Grid(), nullptr);
    EXPECT_EQ(menu.MenuRodape(1), nullptr);
}
