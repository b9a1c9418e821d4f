/*
 * Builds the shared interface module that the operator screens use: branch and billing lists on
 * the login module's session, search components, editor repositories, grid services, permissions,
 * focus handling and small formatting helpers. The constructor opens the list queries, gives each
 * search component a query of its own, loads the routine's permission rows, sets up the currency
 * repositories and goods types, and may install an F1 filter for help. Objects such as grid
 * services, form configuration, numeric format and code lists are built on first use and cached.
 * Most database work goes through the TdmLogin reference held in login_, so that module must exist
 * first.
 */
#include "ui/udmInterfaces.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <QPixmap>
#include <QSet>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolTip>
#include <QUrl>

#include <cmath>
#include <stdexcept>

#include "core/funcao/uFuncao.h"
#include "core/udmRotina.h"
#include "platform/dataset/FilterExpression.h"
#include "platform/erp/MessageService.h"
#include "platform/erp/udmLogin.h"
#include "ui/kit/TPesquisarEditButton.h"
#include "ui/uPesquisasInterfaces.h"

using vtq::db::OraQuery;
using vtq::erp::TPesquisar;

namespace {

// The edit repositories' items: the editable ones ("rep"), and those of them without a read-only
// twin ("red" + the same name); the read-only repository has one item of its own.
constexpr const char* kItensEditaveis[] = {
    "repValorPadrao2", "repValorPadrao4", "repValorPadrao6", "repValorPadraoCusto", "repValorPadraoCusto2",
    "repValorPadraoVenda", "repValorPadraoEstoque", "repValorPadraoEstoque2", "repPercentualPadrao2",
    "repPercentualPadrao4", "repPercentualPadrao6", "repPercentualPadrao4Positivo", "repInteiro",
    "repInteiroPositivo", "repSimNaoComboBox", "repSimNaoTodosCombox", "repCalculoSTComboBox", "repIsentoSTComboBox",
    "repTipodeCargaComboBox", "repTipoDescargaComboBox", "repTipoDescargaComboBoxTodas",
    "repTipoDescargaPedidoCombobox", "repTipoPedidoComboBox", "repObsProdutoComboBox", "repTipoFornecComboBox",
    "repPISCOFINSRetidoComboBox", "repRevendaFornecedorComboBox", "repTipoFreteCombBox", "repTipoFreteComboBox",
    "repTipoPessoaComboBox", "repTipoEmbalagemPedidoComboBox", "repVerbaTipoPagamento", "repVerbaTipo",
    "repCodSitTribPISCOFINSEntradaCombobox", "repCodSitTribPISCOFINSSaidaCombobox", "repCodSitTribSTComboBox",
    "repSugVendaComboBox", "repGTIN", "repCondVendaComboBox", "repTipoMedicamento", "repGrupoFaturamento",
    "repTipoInfAdicionais", "repTiposInfAdicionaisComboBox", "repTipoPoliticaComboBox", "repStatusSucataComboBox",
    "repTipoParceiroComboBox", "repTipoMercComboBox", "repCodCobSEFAZ", "repSimNaoCheckbox", "repPesquisar",
    "repPesquisarResultado", "repPesquisarProdutoPedido", "repPesquisarProdutoPedidoCheck", "repDataSimples",
    "repFone", "repCEP", "repListaUF",
};
// Editable items listed here get no "red" twin in ItemRepositorioExiste; each name must also
// appear in kItensEditaveis to be known at all.
constexpr const char* kItensSemGemeo[] = {
    "repCodSitTribPISCOFINSEntradaCombobox", "repCodSitTribPISCOFINSSaidaCombobox", "repCodSitTribSTComboBox",
    "repCondVendaComboBox", "repGTIN", "repGrupoFaturamento", "repListaUF", "repPercentualPadrao4Positivo",
    "repPesquisarProdutoPedidoCheck", "repSugVendaComboBox", "repTipoInfAdicionais", "repTipoMedicamento",
    "repTipoPoliticaComboBox", "repTiposInfAdicionaisComboBox",
};
// Read-only items that have no "rep" counterpart; they are added as they stand.
constexpr const char* kItensSoLeitura[] = {"redStatusPreentradaComboBox"};

// ---------------------------------------------------------------- module queries

// Branch columns the branch lists share; a branch outside the warehouse system reads version 12.
const char* const kColunasFilial =
    "SELECT F.CODIGO, F.CODIGO || ' - ' || F.RAZAOSOCIAL AS FILIAL, F.RAZAOSOCIAL, F.FANTASIA, F.CGC, F.IE, "
    "F.ENDERECO, NVL(F.NUMERO2, TO_CHAR(F.NUMERO)) AS NUMERO, F.BAIRRO, F.CIDADE, F.UF, F.CEP, F.TELEFONE, "
    "F.EMAIL, F.CODMUN, F.NUMREGIAOPADRAO, NVL(F.USAWMS, 'N') AS USAWMS, "
    "CASE WHEN NVL(F.USAWMS, 'N') = 'S' THEN F.VERSAOWMS ELSE 12 END AS VERSAOWMS, "
    "NVL(F.UTILIZANFE, 'N') AS UTILIZANFE, NVL(F.INDUSTRIA, 'N') AS INDUSTRIA, "
    "NVL(F.DUDEZUDIVARWMS, 'N') AS DUDEZUDIVARWMS "
    "FROM PCFILIAL F ";
// The operator (bound twice) has the branch released, or branch '99' (every branch).
const char* const kFilialLiberada =
    "AND (F.CODIGO IN (SELECT L.CODIGOA FROM PCLIB L WHERE L.CODTABELA = 1 AND L.CODFUNC = ?) "
    "OR EXISTS (SELECT 1 FROM PCLIB L WHERE L.CODTABELA = 1 AND L.CODFUNC = ? AND L.CODIGOA = '99')) ";
// LPAD makes one-digit codes sort as two digits, so '2' ('02') comes before '10' instead of after
// it.
const char* const kOrdemFilial = "ORDER BY LPAD(F.CODIGO, 2, '0')";

// Branches the operator may use, with branch '99' and deleted branches left out; the two '?' in
// kFilialLiberada take the operator's number, bound in the constructor.
QString sqlFiliaisPermitidas() {
    return QString::fromLatin1(kColunasFilial) + QStringLiteral("WHERE F.CODIGO <> '99' AND F.DTEXCLUSAO IS NULL ") +
           QString::fromLatin1(kFilialLiberada) + QString::fromLatin1(kOrdemFilial);
}
// Same list as sqlFiliaisPermitidas, keeping only branches whose PCPARAMFILIAL row
// UTILIZACENTROCUSTO is 'S'.
QString sqlFiliaisCentroCusto() {
    return QString::fromLatin1(kColunasFilial) + QStringLiteral("WHERE F.CODIGO <> '99' AND F.DTEXCLUSAO IS NULL ") +
           QString::fromLatin1(kFilialLiberada) +
           QStringLiteral("AND EXISTS (SELECT 1 FROM PCPARAMFILIAL P WHERE P.CODFILIAL = F.CODIGO "
                          "AND P.NOME = 'UTILIZACENTROCUSTO' AND P.VALOR = 'S') ") +
           QString::fromLatin1(kOrdemFilial);
}
// Every branch not deleted, including '99', with no operator filter and so no bind parameters.
QString sqlFiliais() {
    return QString::fromLatin1(kColunasFilial) + QStringLiteral("WHERE F.DTEXCLUSAO IS NULL ") +
           QString::fromLatin1(kOrdemFilial);
}
// Billing codes released to the operator (table 8 in PCLIB), or all of them when '9999' is
// released; both '?' take the operator's number.
const char* const kSqlCobrancasPermitidas =
    "SELECT C.CODCOB, C.CODCOB || ' - ' || C.COBRANCA AS DESCCOBRANCA, C.COBRANCA FROM PCCOB C "
    "WHERE C.CODCOB <> '9999' "
    "AND (C.CODCOB IN (SELECT L.CODIGOA FROM PCLIB L WHERE L.CODTABELA = 8 AND L.CODFUNC = ?) "
    "OR EXISTS (SELECT 1 FROM PCLIB L WHERE L.CODTABELA = 8 AND L.CODFUNC = ? AND L.CODIGOA = '9999')) "
    "ORDER BY LPAD(C.CODCOB, 2, '0')";
// The condition 1 = 2 makes the query return the columns with no rows; it is the search
// components' first dataset until each gets its own query at the end of the constructor.
const char* const kSqlPesquisar = "SELECT CODVEICULO, DESCRICAO, PLACA FROM PCVEICUL WHERE 0 = 0 AND 1 = 2";
// Fixed curve classes A, B and C, built from DUAL without reading any table.
const char* const kSqlClasse =
    "SELECT 'A' AS CLASSE, 'CURVA' AS DESCRICAO FROM DUAL UNION ALL "
    "SELECT 'B' AS CLASSE, 'CURVA' AS DESCRICAO FROM DUAL UNION ALL "
    "SELECT 'C' AS CLASSE, 'CURVA' AS DESCRICAO FROM DUAL";
// Permission rows of one routine for every user; TemPermissao(int, int) filters them in memory by
// control and user.
const char* const kSqlPermissoes = "SELECT CODCONTROLE, ACESSO, CODUSUARIO FROM PCCONTROI WHERE CODROTINA = ?";
// Label items of the goods-type list; carregarTiposMercadoria turns each row into a combo item.
const char* const kSqlTiposMercadoria = "SELECT DESCRICAO, VALOR FROM PCROTULOITEM WHERE ID = 'TIPOMERCADORIA'";

// Doubles each single quote and wraps the text in quotes so it can go into an SQL IN list: O'BRIEN
// becomes 'O''BRIEN', and 1 becomes '1'.
QString entreAspas(QString pTexto) {
    pTexto.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + pTexto + QLatin1Char('\'');
}

// F1 anywhere in the application opens the routine's help.
class FiltroAjuda : public QObject {
public:
    // Holds a reference, so the login module must outlive the filter; the destructor removes the
    // filter before it is destroyed.
    explicit FiltroAjuda(TdmLogin& pLogin) : login_(pLogin) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(event);
            // F1 is consumed only when pressed without modifiers and ChamaHelp reports it handled
            // the key; Shift+F1 or a failed help call passes on to the normal event handling.
            if (k->key() == Qt::Key_F1 && k->modifiers() == Qt::NoModifier && login_.ChamaHelp()) return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TdmLogin& login_;
};

// The search components of the module and the names their definitions go by.
const std::pair<const char*, TPesquisar TdmInterfaces::*> kComponentes[] = {
    {"psqFilial", &TdmInterfaces::psqFilial},
    {"psqRegiao", &TdmInterfaces::psqRegiao},
    {"psqPcpraca", &TdmInterfaces::psqPcpraca},
    {"psqPlPag", &TdmInterfaces::psqPlPag},
    {"psqCodCobranca", &TdmInterfaces::psqCodCobranca},
    {"psqRCA", &TdmInterfaces::psqRCA},
    {"psqRamoAtiv", &TdmInterfaces::psqRamoAtiv},
    {"psqProduto", &TdmInterfaces::psqProduto},
    {"psqProdutoPrincNivel0", &TdmInterfaces::psqProdutoPrincNivel0},
    {"psqCliente", &TdmInterfaces::psqCliente},
};

// Used by the default constructor to reach the global login module.
TdmLogin& loginGlobal() {
    // Fails early instead of dereferencing a null module pointer in the member initialisers.
    if (!dmLogin) throw std::logic_error("TdmInterfaces needs the login module");
    return *dmLogin;
}

}  // namespace

// ---------------------------------------------------------------- creation and destruction

TdmInterfaces::TdmInterfaces() : TdmInterfaces(loginGlobal()) {}

// The list queries are bound to the login module's dbLogin session, so they share its connection
// and transaction.
TdmInterfaces::TdmInterfaces(TdmLogin& pLogin)
    : TDataModule(QStringLiteral("TdmInterfaces")),
      cxsCabecalhoColuna(Estilo(QStringLiteral("cxsCabecalhoColuna"))),
      cxsDestaque1(Estilo(QStringLiteral("cxsDestaque1"))),
      cxsEditavel(Estilo(QStringLiteral("cxsEditavel"))),
      qryPesquisar(&pLogin.dbLogin, QStringLiteral("qryPesquisar"), QString::fromLatin1(kSqlPesquisar)),
      qryFiliaisPermitidas(&pLogin.dbLogin, QStringLiteral("qryFiliaisPermitidas"), sqlFiliaisPermitidas()),
      qryFiliais(&pLogin.dbLogin, QStringLiteral("qryFiliais"), sqlFiliais()),
      qryFiliaisPermitidas_CentroCusto(&pLogin.dbLogin, QStringLiteral("qryFiliaisPermitidas_CentroCusto"),
                                       sqlFiliaisCentroCusto()),
      qryCobrancasPermitidas(&pLogin.dbLogin, QStringLiteral("qryCobrancasPermitidas"),
                             QString::fromLatin1(kSqlCobrancasPermitidas)),
      qryClasse(&pLogin.dbLogin, QStringLiteral("qryClasse"), QString::fromLatin1(kSqlClasse)),
      login_(pLogin) {
    // Dialog titles and the default period (today, last 15 days) for the shared date pickers.
    opnArquivo.Titulo = QStringLiteral("Localizar arquivo");
    savArquivo.Titulo = QStringLiteral("Salvar arquivo");
    ppdtPeriodo.DataPadrao = QDate::currentDate();
    ppdtPeriodo.UltimosDias = 15;
    PopupDate1.UltimosDias = 15;
    tmrTempoHint.setInterval(2000);
    // The timer repeats, so tmrTempoHintTimer has to stop it after hiding the hint.
    tmrTempoHint.setSingleShot(false);
    QObject::connect(&tmrTempoHint, &QTimer::timeout, &tmrTempoHint, [this] { tmrTempoHintTimer(); });

    // Applies each component's stored definition when one exists, then points it at qryPesquisar
    // for now.
    for (const auto& [nome, membro] : kComponentes) {
        TPesquisar& p = this->*membro;
        if (const vtq::ui::DefinicaoPesquisa* d = vtq::ui::definicaoPesquisa(QString::fromLatin1(nome)))
            vtq::ui::aplicarDefinicao(*d, p);
        p.DataSet = &qryPesquisar;
    }
    // Only psqProduto gets an after-find handler here; it warns on an empty result in one routine.
    psqProduto.AfterFindExec = [this](TPesquisar& s, OraQuery& d) { psqProdutoAfterFindExec(s, d); };

    const QVariantList operador{login_.MMatricula, login_.MMatricula};
    for (OraQuery* q : {&qryFiliaisPermitidas, &qryFiliais, &qryFiliaisPermitidas_CentroCusto, &qryCobrancasPermitidas}) {
        // qryFiliais has no '?' in its text, so it gets no values; the other three take the
        // operator's number twice, once per '?'.
        q->setParams(q == &qryFiliais ? QVariantList{} : operador);
        login_.QueryAbrir(*q);
    }
    // The routine number comes from the executable's file name; a name that does not fit
    // NumeroRotina's pattern gives 0 and no permissions are loaded.
    CarregarPermissoes(NumeroRotina(NomeExecutavel(QCoreApplication::applicationFilePath())));
    configurarMoedas();
    carregarTiposMercadoria();
    savArquivo.PastaInicial = DiretorioModulo();
    opnArquivo.PastaInicial = savArquivo.PastaInicial;
    login_.PCLinguas1.TraduzirComponente(nullptr);
    ConfigurarHelp();
    // The help filter goes on the whole application, so F1 works in every window; it is skipped
    // for routine 2076 and when no QApplication exists.
    if (InstalaGanchoAjuda(login_.CodRotina) && qApp) {
        // A file opener set earlier is kept; otherwise help files open with the desktop's default
        // handler.
        if (!login_.AbrirArquivo)
            login_.AbrirArquivo = [](const QString& f) { return QDesktopServices::openUrl(QUrl::fromLocalFile(f)); };
        gancho_ = std::make_unique<FiltroAjuda>(login_);
        qApp->installEventFilter(gancho_.get());
    }
    // Must run after the definitions are applied, because it writes into each named search's
    // parameters.
    PreparaPesquisasPCLib();
    // Each search component gets its own query named "qry" plus its name, replacing qryPesquisar,
    // so searches no longer share one result set.
    for (TPesquisar* p : Pesquisas()) {
        consultas_.push_back(std::make_unique<OraQuery>(&login_.dbLogin, QStringLiteral("qry") + p->Name));
        p->DataSet = consultas_.back().get();
    }
}

// Answers from a set built once on first call: every editable name, its "red" twin
// (repValorPadrao2 gives redValorPadrao2) unless listed in kItensSemGemeo (repGTIN has no
// redGTIN), and the read-only items.
bool TdmInterfaces::ItemRepositorioExiste(const QString& pNome) {
    static const QSet<QString> itens = [] {
        QSet<QString> r;
        QSet<QString> semGemeo;
        for (const char* n : kItensSemGemeo) semGemeo.insert(QString::fromLatin1(n));
        for (const char* n : kItensEditaveis) {
            const QString nome = QString::fromLatin1(n);
            r.insert(nome);
            // mid(3) drops the "rep" prefix before "red" is put in front.
            if (!semGemeo.contains(nome)) r.insert(QStringLiteral("red") + nome.mid(3));
        }
        for (const char* n : kItensSoLeitura) r.insert(QString::fromLatin1(n));
        return r;
    }();
    return itens.contains(pNome);
}

// Built on first use and kept for the module's lifetime; the grid getter is a lambda, so the
// current menu grid is read on each call, not at creation.
TServicosGrade& TdmInterfaces::ServicosGrade() {
    if (!FServicosGrade) {
        FServicosGrade = std::make_unique<TServicosGrade>([this] { return cxGridMenu.Grid(); });
        FServicosGrade->cxsEditavel = {cxsEditavel.Fundo, cxsEditavel.Texto};
        // The disabled style is read here once; later changes to it do not reach existing grid
        // services.
        const TcxStyle desabilitado = Estilo(QStringLiteral("cxsDesabilitado"));
        FServicosGrade->cxsDesabilitado = {desabilitado.Fundo, desabilitado.Texto};
        FServicosGrade->ItemRepositorioExiste = [](const QString& pItem) { return ItemRepositorioExiste(pItem); };
        FServicosGrade->Traduzir = [this](const QString& pTexto) { return login_.PCLinguas1.Traduzir(pTexto); };
    }
    return *FServicosGrade;
}

void TdmInterfaces::GridRestaurar(vtq::ui::DataSetGridView* pTableView, bool pPerguntar) {
    // Restores the grid's default layout and removes its saved layout through FormConfig, which
    // this call may create.
    ServicosGrade().GridRestaurar(pTableView, pPerguntar, [this](const QString& pGrade) { FormConfig().RemoverLayout(pGrade); });
}

void TdmInterfaces::GridRestaurar(const std::vector<vtq::ui::DataSetGridView*>& pTableView, bool pPerguntar) {
    ServicosGrade().GridRestaurar(pTableView, pPerguntar,
                                  [this](const QString& pGrade) { FormConfig().RemoverLayout(pGrade); });
}

// Runs before members are destroyed, so the filter leaves the application while gancho_ still
// exists.
TdmInterfaces::~TdmInterfaces() {
    if (gancho_ && qApp) qApp->removeEventFilter(gancho_.get());
    tmrTempoHint.stop();
    qryFiliaisPermitidas.close();
    qryCobrancasPermitidas.close();
    qryPesquisar.close();
    // Clears every search component's dataset pointer, so none keeps pointing at a query this
    // module owns.
    for (TPesquisar* p : Pesquisas()) p->DataSet = nullptr;
}

// ---------------------------------------------------------------- repositories

QString TdmInterfaces::TextoVazioMoeda(int pCasasDecimais) {
    // Empty-value text for a currency editor: 2 decimals gives "0,00", 0 or fewer gives "0".
    QString t = QStringLiteral("0");
    if (pCasasDecimais > 0) t += QLatin1Char(',') + QString(pCasasDecimais, QLatin1Char('0'));
    return t;
}

void TdmInterfaces::configurarMoedas() {
    // Positive and negative sections share the mask: "#,##0.00" becomes "#,##0.00; -#,##0.00".
    auto formato = [](const QString& m) { return m + QStringLiteral("; -") + m; };
    // Only the cost item gets an edit format and empty text; the sale and stock items get decimals
    // and display format only.
    repValorPadraoCusto.CasasDecimais = login_.NumCasasDecCusto;
    repValorPadraoCusto.FormatoExibicao = formato(login_.MascaraCusto);
    repValorPadraoCusto.FormatoEdicao = repValorPadraoCusto.FormatoExibicao;
    repValorPadraoCusto.TextoVazio = TextoVazioMoeda(login_.NumCasasDecCusto);
    redValorPadraoCusto.CasasDecimais = repValorPadraoCusto.CasasDecimais;
    redValorPadraoCusto.FormatoExibicao = repValorPadraoCusto.FormatoExibicao;
    redValorPadraoCusto.TextoVazio = repValorPadraoCusto.TextoVazio;

    repValorPadraoVenda.CasasDecimais = login_.NumCasasDecPrVenda;
    repValorPadraoVenda.FormatoExibicao = formato(login_.MascaraPrVenda);
    for (TItemMoeda* e : {&repValorPadraoEstoque, &repValorPadraoEstoque2}) {
        e->CasasDecimais = login_.NumCasasDecEstoque;
        e->FormatoExibicao = formato(login_.MascaraEstoque);
    }
    // Each read-only twin copies decimals and display format from its editable item, so it must
    // run after those items are set.
    const std::pair<TItemMoeda*, const TItemMoeda*> gemeos[] = {{&redValorPadraoVenda, &repValorPadraoVenda},
                                                                {&redValorPadraoEstoque, &repValorPadraoEstoque},
                                                                {&redValorPadraoEstoque2, &repValorPadraoEstoque2}};
    for (const auto& [red, rep] : gemeos) {
        red->CasasDecimais = rep->CasasDecimais;
        red->FormatoExibicao = rep->FormatoExibicao;
    }
}

// Both combos are cleared first, so calling it again reloads the list instead of adding
// duplicates.
void TdmInterfaces::carregarTiposMercadoria() {
    repTipoMercComboBox.clear();
    redTipoMercComboBox.clear();
    // Borrows the login module's shared query and replaces its text and parameters, so callers
    // must not rely on qryPCExec's previous contents.
    OraQuery& q = login_.qryPCExec;
    try {
        q.close();
        q.setSqlText(QString::fromLatin1(kSqlTiposMercadoria));
        q.clearParams();
        q.open();
        for (; !q.eof(); q.next()) {
            const QString valor = q.fieldByName(QStringLiteral("VALOR")).asString();
            // Caption is description then value in parentheses; the stored value is VALOR alone.
            const TItemCombo item{QStringLiteral("%1 - (%2)").arg(q.fieldByName(QStringLiteral("DESCRICAO")).asString(), valor),
                                  valor};
            repTipoMercComboBox.push_back(item);
            redTipoMercComboBox.push_back(item);
        }
    } catch (const std::exception& e) {
        // A failure is reported to the operator and not rethrown; the combos keep whatever rows
        // were read before it.
        vtq::erp::messages().erro(falhaParaOperador(QStringLiteral("TdmInterfaces.carregarTiposMercadoria"), e));
    }
    // Closes the shared query on success and failure alike.
    q.close();
}

// ---------------------------------------------------------------- search components

std::vector<TPesquisar*> TdmInterfaces::Pesquisas() {
    // Order follows kComponentes; the pointers stay valid while the module lives.
    std::vector<TPesquisar*> v;
    for (const auto& c : kComponentes) v.push_back(&(this->*c.second));
    return v;
}

// Name comparison ignores case; returns null when no component matches, which callers must check.
TPesquisar* TdmInterfaces::Pesquisa(const QString& pNome) {
    for (TPesquisar* p : Pesquisas())
        if (p->Name.compare(pNome, Qt::CaseInsensitive) == 0) return p;
    return nullptr;
}

// Searches that take the operator's number as :CODFUNC; names with no matching component are
// skipped by PreparaPesquisasPCLib.
const QStringList& TdmInterfaces::PesquisasPCLib() {
    static const QStringList nomes = {
        QStringLiteral("psqPCCob_PCLib"),      QStringLiteral("psqBancoUsaLib"),     QStringLiteral("psqCaixaBancoUsaLib"),
        QStringLiteral("psqMoedaUsaLib"),      QStringLiteral("psqCodCobrancaPCLIB"), QStringLiteral("psqFornecedorUsaLib"),
        QStringLiteral("psqFilial"),           QStringLiteral("psqFilialWMS"),       QStringLiteral("psqCentroCusto"),
        QStringLiteral("psqRateioPadraoCC")};
    return nomes;
}

void TdmInterfaces::PreparaPesquisasPCLib() {
    // The operator's number is bound to :CODFUNC, not written into the script.
    for (const QString& nome : PesquisasPCLib())
        if (TPesquisar* p = Pesquisa(nome)) p->Parametros[QStringLiteral("CODFUNC")] = login_.MMatricula;
}

// Copies the found row into the client record pair by pair: CampoDataSet[i] receives
// CampoPesquisa[i] as text. The record is left in edit state; posting is the caller's job.
void TdmInterfaces::localizado(TPesquisar& pPesquisa, vtq::dataset::ClientDataSet& pDataSet,
                               const QStringList& CampoDataSet, const QStringList& CampoPesquisa) {
    try {
        pDataSet.edit();
        for (qsizetype i = 0; i < CampoDataSet.size(); ++i)
            pDataSet.fieldByName(CampoDataSet[i]).setValue(pPesquisa.DataSet->fieldByName(CampoPesquisa.value(i)).asString());
    } catch (const std::exception& e) {
        // Any error while editing or copying is shown and swallowed, so the caller cannot tell a
        // partial copy from a full one.
        vtq::erp::messages().erro(QString::fromUtf8(e.what()));
    }
}

// One field list serves both sides when client and search columns share names.
void TdmInterfaces::aoLocalizar(TPesquisar& pPesquisa, vtq::dataset::ClientDataSet& pDataSet,
                                const QStringList& Parametros, QVariant& pValor, int pIndiceDefault) {
    aoLocalizar(pPesquisa, pDataSet, Parametros, Parametros, pValor, pIndiceDefault);
}

void TdmInterfaces::aoLocalizar(TPesquisar& pPesquisa, vtq::dataset::ClientDataSet& pDataSet,
                                const QStringList& CampoDataSet, const QStringList& CampoPesquisa, QVariant& pValor,
                                int pIndiceDefault) {
    // An empty typed value does no search and leaves the record unchanged.
    if (pValor.toString().isEmpty()) return;
    pPesquisa.IndiceDefault = pIndiceDefault;
    // A value not found leaves the record as it was.
    if (!pPesquisa.Find(pValor)) return;
    localizado(pPesquisa, pDataSet, CampoDataSet, CampoPesquisa);
}

// One field list for both sides, as in the aoLocalizar overload.
void TdmInterfaces::aoPesquisar(TPesquisar& pPesquisa, vtq::dataset::ClientDataSet& pDataSet,
                                const QStringList& Parametros, int pIndiceDefault) {
    aoPesquisar(pPesquisa, pDataSet, Parametros, Parametros, pIndiceDefault);
}

void TdmInterfaces::aoPesquisar(TPesquisar& pPesquisa, vtq::dataset::ClientDataSet& pDataSet,
                                const QStringList& CampoDataSet, const QStringList& CampoPesquisa, int pIndiceDefault) {
    // IndiceDefault must be set before Exec so the dialog opens on that index.
    pPesquisa.IndiceDefault = pIndiceDefault;
    if (pPesquisa.Exec()) {
        localizado(pPesquisa, pDataSet, CampoDataSet, CampoPesquisa);
    } else if (pPesquisa.DataSet) {
        pPesquisa.DataSet->close();
    }
}

// Warns only when the result is empty and the running routine is pRotina; other routines stay
// silent.
void TdmInterfaces::avisarSeVazio(const OraQuery& pDataSet, int pRotina, const QString& pAviso) const {
    if (pDataSet.isEmpty() && login_.CodRotina == pRotina) login_.PCLinguas1.Atencao(pAviso);
}

// The after-find handlers differ only in routine number and message, all going through
// avisarSeVazio.
void TdmInterfaces::psqProdutoAfterFindExec(TPesquisar&, OraQuery& pDataSet) {
    avisarSeVazio(pDataSet, 266, QStringLiteral("Valor informado não encontrado!"));
}
void TdmInterfaces::psqCompradorAfterFindExec(TPesquisar&, OraQuery& pDataSet) {
    avisarSeVazio(pDataSet, 266, QStringLiteral("Valor informado não encontrado!"));
}
void TdmInterfaces::psqMotivoBloqueioAfterFindExec(TPesquisar&, OraQuery& pDataSet) {
    avisarSeVazio(pDataSet, 266, QStringLiteral("Valor informado não encontrado!"));
}
void TdmInterfaces::psqBonusFechadosAfterFindExec(TPesquisar&, OraQuery& pDataSet) {
    avisarSeVazio(pDataSet, 266, QStringLiteral("Valor informado não encontrado!"));
}
void TdmInterfaces::psqDeptoAfterFindExec(TPesquisar&, OraQuery& pDataSet) {
    avisarSeVazio(pDataSet, 201,
                  QStringLiteral("Departamento não cadastrado ou usuário\rnão possui permissão na rotina 131!"));
}
void TdmInterfaces::psqGrupoNestleAfterFindExec(TPesquisar&, OraQuery& pDataSet) {
    avisarSeVazio(pDataSet, 2428, QStringLiteral("Grupo Nestlé não cadastrado!"));
}
void TdmInterfaces::psqSubGrupoNestleAfterFindExec(TPesquisar&, OraQuery& pDataSet) {
    avisarSeVazio(pDataSet, 2429, QStringLiteral("Subgrupo Nestlé não cadastrado!"));
}

// ---------------------------------------------------------------- shared lists and objects

QStringList& TdmInterfaces::listaCodigos(std::unique_ptr<QStringList>& pLista, OraQuery& pQuery, const QString& pCampo,
                                        bool pOrdenada) {
    // The list is built once; later calls return the cached one even if the query has reopened
    // with other rows.
    if (pLista) return *pLista;
    pLista = std::make_unique<QStringList>();
    // A query not yet open caches an empty list, and that empty list stays for later calls.
    if (!pQuery.isOpen()) return *pLista;
    // Controls are detached so moving through the rows does not repaint bound grids; they are
    // attached again after the cursor is back on the first row.
    pQuery.disableControls();
    try {
        for (pQuery.first(); !pQuery.eof(); pQuery.next()) *pLista << entreAspas(pQuery.fieldByName(pCampo).asString());
    } catch (const std::exception& e) {
        vtq::erp::messages().erro(QString::fromUtf8(e.what()));
    }
    pQuery.first();
    pQuery.enableControls();
    // Sorted lists also lose duplicates; unsorted ones keep the query's order and any repeats.
    if (pOrdenada) {
        pLista->sort();
        pLista->removeDuplicates();
    }
    return *pLista;
}

const QStringList& TdmInterfaces::FiliaisPermitidas() {
    return listaCodigos(FFiliaisPermitidas, qryFiliaisPermitidas, QStringLiteral("CODIGO"), true);
}

const QStringList& TdmInterfaces::Filiais() { return listaCodigos(FFiliais, qryFiliais, QStringLiteral("CODIGO"), true); }

// Returns a one-element list holding every code joined by commas, such as "'1','5','7'", ready for
// an IN clause.
const QStringList& TdmInterfaces::CobrancasPermitidas() {
    if (FCobrancasPermitidas) return *FCobrancasPermitidas;
    // A local list is used so the joined form, not the per-code list, is what gets cached.
    std::unique_ptr<QStringList> codigos;
    const QString unica = listaCodigos(codigos, qryCobrancasPermitidas, QStringLiteral("CODCOB"), false).join(QLatin1Char(','));
    // With no codes the element is "''", so IN ('') stays valid SQL and matches nothing.
    FCobrancasPermitidas = std::make_unique<QStringList>(QStringList{unica.isEmpty() ? QStringLiteral("''") : unica});
    return *FCobrancasPermitidas;
}

QString TdmInterfaces::DiretorioModulo() {
    // Cached with a trailing slash; a blank value is recomputed from the application's folder.
    if (FDiretorioModulo.trimmed().isEmpty()) FDiretorioModulo = QCoreApplication::applicationDirPath() + QLatin1Char('/');
    return FDiretorioModulo;
}

// Built on first use with the executable name minus its extension ("app.exe" gives "app") and the
// operator's number.
vtq::erp::TFormConfig& TdmInterfaces::FormConfig() {
    if (!FFormConfig) {
        const QFileInfo exe(QCoreApplication::applicationFilePath());
        QString nome = exe.fileName();
        if (!exe.suffix().isEmpty()) nome.chop(exe.suffix().size() + 1);
        // The first top-level QMainWindow becomes the owner; with none open the configuration is
        // created without one.
        QObject* principal = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow*>(w)) {
                principal = w;
                break;
            }
        FFormConfig = std::make_unique<vtq::erp::TFormConfig>(nome, login_.MMatricula, &login_.PCLinguas1, principal);
        FFormConfig->Matricula = login_.MMatricula;
        FFormConfig->Rotina = QString::number(login_.CodRotina);
    }
    return *FFormConfig;
}

// Decimal places are copied from the login module once; later changes there do not reach the
// cached formatter.
TFormatoNumerico& TdmInterfaces::FormatoNumerico() {
    if (!FFormatoNumerico) {
        FFormatoNumerico = std::make_unique<TFormatoNumerico>();
        TNumCasasDecimais& n = FFormatoNumerico->NumCasasDecimais();
        n.fPrecoVenda = login_.NumCasasDecPrVenda;
        n.fEstoque = login_.NumCasasDecEstoque;
        n.fCusto = login_.NumCasasDecCusto;
        n.fInventario = login_.NumCasasDecInventario;
    }
    return *FFormatoNumerico;
}

TFuncao& TdmInterfaces::Funcao() {
    if (!fFuncao) fFuncao = std::make_unique<TFuncao>();
    return *fFuncao;
}

// ---------------------------------------------------------------- permissions

bool TdmInterfaces::TemPermissao(int pnCodControle) const { return login_.TemPermissao(pnCodControle); }

// Only names of 12 or 13 characters qualify; the digits start at index 5: "XXXXX123.exe" gives 123
// and "XXXXX1234.exe" gives 1234. Any other length, or a non-digit in that slice, gives 0.
int TdmInterfaces::NumeroRotina(const QString& pNomeArquivo) {
    qsizetype tamanho = 0;
    if (pNomeArquivo.size() == 12) tamanho = 3;
    else if (pNomeArquivo.size() == 13) tamanho = 4;
    else return 0;
    const QString digitos = pNomeArquivo.mid(5, tamanho);
    for (QChar c : digitos)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    return digitos.toInt();
}

// Adds ".exe" when there is no extension, so NumeroRotina's length rule applies the same way on
// every platform.
QString TdmInterfaces::NomeExecutavel(const QString& pCaminho) {
    const QFileInfo f(pCaminho);
    return f.suffix().isEmpty() ? f.fileName() + QStringLiteral(".exe") : f.fileName();
}

// Routine 0 or less loads nothing, so TemPermissao(int, int) then answers false for every control.
void TdmInterfaces::CarregarPermissoes(int pRotina) {
    if (pRotina <= 0) return;
    // The query is created once and reused, with its text and parameter reset on each load.
    if (!FqryPermissoesAcessoUsuario)
        FqryPermissoesAcessoUsuario = std::make_unique<OraQuery>(&login_.dbLogin, QStringLiteral("FqryPermissoesAcessoUsuario"));
    FqryPermissoesAcessoUsuario->setSqlText(QString::fromLatin1(kSqlPermissoes));
    FqryPermissoesAcessoUsuario->setParams({pRotina});
    login_.QueryAbrir(*FqryPermissoesAcessoUsuario);
}

// The filter is set on the query and left on, but rows are also checked here one by one through
// FilterExpression; the first matching row decides, and only ACESSO = 'S' grants access.
bool TdmInterfaces::TemPermissao(int pnCodControle, int pnCodUsuario) {
    OraQuery* q = FqryPermissoesAcessoUsuario.get();
    // Unloaded or closed permissions deny every control.
    if (!q || !q->isOpen()) return false;
    q->filtered = false;
    q->filter = QStringLiteral("CODCONTROLE = %1 AND CODUSUARIO = %2").arg(pnCodControle).arg(pnCodUsuario);
    q->filtered = true;
    bool permitido = false;
    try {
        const auto filtro = vtq::dataset::FilterExpression::parse(q->filter, q->columnNames());
        const int acesso = q->fields().indexOf(QStringLiteral("ACESSO"));
        for (int linha = 0; linha < q->recordCount(); ++linha) {
            if (!filtro.matches([&](int col) { return q->value(linha, col); })) continue;
            permitido = q->value(linha, acesso).toString() == QLatin1String("S");
            break;
        }
    } catch (const std::exception& e) {
        vtq::erp::messages().erro(QString::fromUtf8(e.what()));
    }
    return permitido;
}

// ---------------------------------------------------------------- focus

void TdmInterfaces::ColocarFoco(QWidget* pComponente, bool pMostraMensagem) {
    try {
        if (!pComponente) throw std::invalid_argument("no control");
        // Walks from the control up to its window, selecting on each stack or tab widget the page
        // that holds the control, so it is visible before it takes focus.
        for (QWidget* filho = pComponente, *pai = pComponente->parentWidget(); pai && !filho->isWindow();
             filho = pai, pai = pai->parentWidget()) {
            if (auto* pilha = qobject_cast<QStackedWidget*>(pai)) {
                // A QTabWidget keeps its pages in an inner stacked widget, so the tab widget is
                // switched to keep its tab bar in step.
                if (auto* abas = qobject_cast<QTabWidget*>(pilha->parentWidget())) abas->setCurrentWidget(filho);
                else pilha->setCurrentWidget(filho);
            }
        }
        // Focus is set only on an enabled control that accepts focus or forwards it through a
        // proxy; otherwise only the pages change.
        if (pComponente->isEnabled() && (pComponente->focusPolicy() != Qt::NoFocus || pComponente->focusProxy()))
            pComponente->setFocus();
    } catch (const std::exception&) {
        if (pMostraMensagem)
            vtq::erp::messages().erro(QStringLiteral("Não foi possível posicionar o foco no componente: %1")
                                          .arg(pComponente ? pComponente->objectName() : QString()));
    }
}

void TdmInterfaces::ColocarFoco(const QString& pCampo, QWidget* pFormulario, bool pMostraMensagem) {
    // The control to focus when the widget is bound to the field, else nullptr; a lookup editor
    // takes the focus in its code edit.
    auto ligado = [&pCampo](QWidget* w) -> QWidget* {
        if (auto* b = qobject_cast<vtq::ui::TPesquisarEditButton*>(w))
            return b->Propriedades.Field1.compare(pCampo, Qt::CaseInsensitive) == 0 ? b->edtCodigo() : nullptr;
        const QVariant campo = w->property("DataField");
        return campo.isValid() && campo.toString().compare(pCampo, Qt::CaseInsensitive) == 0 ? w : nullptr;
    };
    // Looks only in the given form, or in every top-level window when none is given; the first
    // bound control found is focused and the search stops.
    const QList<QWidget*> formularios = pFormulario ? QList<QWidget*>{pFormulario} : QApplication::topLevelWidgets();
    for (QWidget* f : formularios)
        for (QWidget* w : f->findChildren<QWidget*>())
            if (QWidget* alvo = ligado(w)) {
                ColocarFoco(alvo, pMostraMensagem);
                return;
            }
}

// ---------------------------------------------------------------- forwarders

void TdmInterfaces::CarregarMascaraNumerica(const QList<QObject*>& pcComponentes, QChar peOrigemCasaDecimal) {
    // Uses the cached formatter with the login module's decimal places for the source the
    // character names.
    FormatoNumerico().FormatarComponentes(pcComponentes, peOrigemCasaDecimal);
}
void TdmInterfaces::CarregarMascaraNumerica(const QList<QObject*>& pcComponentes, int pnQtdCasasDecimais) {
    // Static form with an explicit decimal count; it does not need the cached formatter.
    TFormatoNumerico::FormatarComponentesEx(pcComponentes, pnQtdCasasDecimais);
}
void TdmInterfaces::CarregarMascaraString(QStringList& psStrings, QChar peOrigemCasaDecimal) {
    FormatoNumerico().FormatarStrings(psStrings, peOrigemCasaDecimal);
}
void TdmInterfaces::CarregarMascaraString(QStringList& psStrings, int pnQtdCasasDecimais) {
    TFormatoNumerico::FormatarStringsEx(psStrings, pnQtdCasasDecimais);
}

// Always refuses: it shows a message naming the routine and returns false, whatever the arguments.
bool TdmInterfaces::ExecutarRotina(bool, int pRotina, const QString&) {
    login_.PCLinguas1.Exclamar(
        QStringLiteral("Não é possível iniciar a rotina %1 a partir desta rotina.\rAbra-a pelo menu do ERP.").arg(pRotina));
    return false;
}

bool TdmInterfaces::QueryAbrir(OraQuery& pQuery, bool bMsgQueryVazia, bool bAuditar) {
    // Forwards to the login module with its third argument fixed to false.
    return login_.QueryAbrir(pQuery, bMsgQueryVazia, false, bAuditar);
}

// Returns a condition with two '?' and the operator's number bound to each; for pCampoFilial
// "P.CODFILIAL" it keeps rows whose branch is released or when branch '99' is released.
BoundSql TdmInterfaces::FiliaisPermitidasSQL(const QString& pCampoFilial) const {
    return {QStringLiteral("(%1 IN (SELECT L.CODIGOA FROM PCLIB L WHERE L.CODTABELA = 1 AND L.CODFUNC = ?) "
                           "OR EXISTS (SELECT 1 FROM PCLIB L WHERE L.CODTABELA = 1 AND L.CODFUNC = ? "
                           "AND L.CODIGOA = '99'))")
                .arg(pCampoFilial),
            {login_.MMatricula, login_.MMatricula}};
}

// ---------------------------------------------------------------- small services

QString TdmInterfaces::PrefixoAjuda(int pCodRotina) {
    // A three-digit routine gives its first digit, any other length its first two: 266 gives "2",
    // 2428 gives "24".
    const QString codigo = QString::number(pCodRotina);
    return codigo.left(codigo.size() == 3 ? 1 : 2);
}

// Every routine except 2076 gets the F1 filter.
bool TdmInterfaces::InstalaGanchoAjuda(int pCodRotina) { return pCodRotina != 2076; }

QString TdmInterfaces::DiretorioProducao() {
    // The DirInstalacao environment variable wins; the fallback depends on the platform, and a
    // separator is added when the path does not end in one.
    QString dir = qEnvironmentVariable("DirInstalacao");
#ifdef Q_OS_WIN
    if (dir.isEmpty()) dir = QStringLiteral("C:\\Vodavuz\\");
#else
    if (dir.isEmpty()) dir = QCoreApplication::applicationDirPath();
#endif
    if (!dir.endsWith(QLatin1Char('/')) && !dir.endsWith(QLatin1Char('\\'))) dir += QDir::separator();
    return dir;
}

void TdmInterfaces::ConfigurarHelp() {
    // The help file name takes PrefixoAjuda's digits for the running routine; the login module
    // gets the same path so ChamaHelp opens it.
    arquivoAjuda_ = DiretorioProducao() + QStringLiteral("HELP") + QDir::separator() +
                    QStringLiteral("AJUDA%100.CHM").arg(PrefixoAjuda(login_.CodRotina));
    login_.ArquivoAjuda = arquivoAjuda_;
}

void TdmInterfaces::ConfigurarDialogoRelatorio() {
    savArquivo.ExtensaoPadrao = QStringLiteral(".rtm");
    // The save dialog's filter limits reports to names starting with REL and the routine number:
    // routine 266 gives REL266*.rtm.
    savArquivo.Filtro = QStringLiteral("Relatório Report Builder (.rtm)|REL%1*.rtm").arg(login_.CodRotina);
}

QString TdmInterfaces::VersaoDe(const QString& pVersao, const QString& pPalavra) {
    // Empty text, more than four parts, or a part that is not a non-negative integer gives an
    // empty result; missing parts count as 0.
    const QStringList partes = pVersao.trimmed().split(QLatin1Char('.'));
    int n[4] = {0, 0, 0, 0};
    if (pVersao.trimmed().isEmpty() || partes.size() > 4) return {};
    for (qsizetype i = 0; i < partes.size(); ++i) {
        bool ok = false;
        n[i] = partes[i].toInt(&ok);
        if (!ok || n[i] < 0) return {};
    }
    return pPalavra + QStringLiteral(": %1.%2.%3")
                          .arg(n[0], 2, 10, QLatin1Char('0'))
                          .arg(n[2], 2, 10, QLatin1Char('0'))
                          .arg(n[3], 2, 10, QLatin1Char('0'));
}

QString TdmInterfaces::VersaoRotina() const {
    // Reads the application's version and labels it with the translated word.
    return VersaoDe(QCoreApplication::applicationVersion(), login_.PCLinguas1.Traduzir(QStringLiteral("versão")));
}

bool TdmInterfaces::ValidarPeriodo(vtq::ui::TPopupDate& PopupDate) {
    // Shows the offending edit, if any, and the message, then returns false.
    auto falha = [this](const QString& pTexto, QWidget* pMostrar) {
        if (pMostrar) pMostrar->setVisible(true);
        login_.PCLinguas1.Exclamar(pTexto);
        return false;
    };
    vtq::ui::TDataEdit* inicio = PopupDate.DataInicial;
    vtq::ui::TDataEdit* fim = PopupDate.DataFinal;
    // Checks run in order and stop at the first failure: both edits bound, start date set, end
    // date set, and start not after end.
    if (!inicio) return falha(QStringLiteral("Componente para data inicial não associado!"), nullptr);
    if (!fim) return falha(QStringLiteral("Componente para data final não associado!"), nullptr);
    if (inicio->Vazio() || !inicio->Data()) return falha(QStringLiteral("Data inicial não informada!"), inicio);
    if (fim->Vazio() || !fim->Data()) return falha(QStringLiteral("Data final não informada!"), fim);
    if (*inicio->Data() > *fim->Data())
        return falha(QStringLiteral("Data inicial não pode ser posterior a Data final!"), inicio);
    return true;
}

// Shows the control's tooltip and starts the timer that hides it: 1.5 seconds becomes 1500 ms.
void TdmInterfaces::MostrarHint(QWidget* sender, double pTempoEmSegundos) {
    if (!sender) return;
    hint_ = sender;
    QToolTip::showText(sender->mapToGlobal(sender->pos()), sender->toolTip(), sender);
    // Rounded, not truncated, so 0.0004 seconds gives 0 ms.
    tmrTempoHint.setInterval(int(std::lround(pTempoEmSegundos * 1000)));
    tmrTempoHint.start();
}

// Hides the tooltip and stops the repeating timer so it fires once per MostrarHint.
void TdmInterfaces::tmrTempoHintTimer() {
    QToolTip::hideText();
    tmrTempoHint.stop();
}

// Both arguments are ignored; the platform's default beep sounds.
void TdmInterfaces::EmitirAvisoSonoroSpeaker(int, int) { QApplication::beep(); }

// Application types 4 and 6 get the theme image, all others the plain one.
QString TdmInterfaces::ImagemLamina(int pTipoAplicativo) {
    // The ERP's blades are not part of this program: its own art stands in for them.
    return pTipoAplicativo == 4 || pTipoAplicativo == 6 ? QStringLiteral(":/vtq/kit/INTEGRADORTHEME.png")
                                                        : QStringLiteral(":/vtq/kit/INTEGRADOR.png");
}

void TdmInterfaces::AlterarLamina(QPixmap& pPictureLamina) {
    // Mode 0 loads the image, mode 1 clears it; any other mode leaves the pixmap as it was.
    if (ModoAplicacao == 0) pPictureLamina = QPixmap(ImagemLamina(TipoAplicativo));
    else if (ModoAplicacao == 1) pPictureLamina = QPixmap();
}

void TdmInterfaces::AlterarLamina(QLabel* pImage) {
    if (!pImage) return;
    // Works on a copy of the label's pixmap and sets it back, so the label changes only as far as
    // AlterarLamina(QPixmap&) changes the copy.
    QPixmap p = pImage->pixmap();
    AlterarLamina(p);
    pImage->setPixmap(p);
    if (QWidget* pai = pImage->parentWidget()) pai->update();
}

bool TdmInterfaces::Propriedade_Existe(const QObject* Componente, const QString& Propriedade) {
    // indexOfProperty finds only properties declared in the class's meta-object, not dynamic ones
    // set with setProperty; a null object gives false.
    return Componente && Componente->metaObject()->indexOfProperty(Propriedade.toLatin1().constData()) >= 0;
}

bool TdmInterfaces::repInteiroPositivoPropertiesValidate(QVariant& pValor, QString& pErro) {
    bool ok = false;
    const double v = pValor.toDouble(&ok);
    // Values above 0 pass; zero, negatives and non-numbers fail with the message below.
    if (ok && v > 0) return true;
    pErro = QStringLiteral("Operação não permitida!\rNão é permitido informar valor menor ou igual a 0.");
    // A numeric value is replaced by its absolute value, keeping a double a double: -5 becomes 5
    // and 0 stays 0, but the call still returns false.
    if (ok) pValor = pValor.typeId() == QMetaType::Double ? QVariant(std::fabs(v)) : QVariant(qAbs(pValor.toLongLong()));
    return false;
}

void TdmInterfaces::aoKeyUp(QDoubleSpinBox* pEditor) {
    // An editor whose text was cleared is set to 0 so it does not keep its last value.
    if (pEditor && pEditor->cleanText().trimmed().isEmpty()) pEditor->setValue(0);
}
