#pragma once
// Toolkit module of the operator console, one per interactive run, created after the logon and
// before the main window: grid styles, the search components of the screens and their callbacks,
// the branches and charge codes the operator may see, the routine's permission table, focus
// placement, and small services (help file, version text, period check, timed hint, tone).
// Everything about the operator comes from the login module it is created with; the branch,
// charge and permission tables are read once, at creation, with the operator bound as a value.
// Nothing here throws to its caller from a focus or search callback.

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

#include "core/uhelOraQuery.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/db/OraQuery.h"
#include "platform/erp/TFormConfig.h"
#include "platform/erp/TPesquisar.h"
#include "platform/vcl/TDataModule.h"
#include "ui/kit/TPopupDate.h"
#include "ui/kit/TcxGridMenu.h"
#include "ui/kit/uEstilosGrade.h"
#include "ui/uExportacao.h"
#include "ui/uFiltrosCheckCombo.h"
#include "ui/uFormatoNumerico.h"
#include "ui/uServicosGrade.h"

class QDoubleSpinBox;
class QLabel;
class QPixmap;
class TdmLogin;
class TFuncao;

// A currency repository item: decimal places, display and edit formats, the text of no value.
struct TItemMoeda {
    int CasasDecimais = 2;
    QString FormatoExibicao;
    QString FormatoEdicao;
    QString TextoVazio;
};

// An item of an image combo: the text shown and the value stored.
struct TItemCombo {
    QString Descricao;
    QVariant Valor;
};

// Settings of a file dialog the screens open (the dialog itself is made where it is shown).
struct TDialogoArquivo {
    QString Titulo;
    QString PastaInicial;
    QString ExtensaoPadrao;
    QString Filtro;
};

struct TOrigemCasaDecimal {};

class TdmInterfaces : public TDataModule {
public:
    // On the process-wide login module; throws std::logic_error when there is none.
    TdmInterfaces();
    explicit TdmInterfaces(TdmLogin& pLogin);
    ~TdmInterfaces() override;

    // ---- styles ------------------------------------------------------------------------------

    // Styles every grid of the screens uses.
    TcxStyle cxsCabecalhoColuna;   // content
    TcxStyle cxsDestaque1;         // selection
    TcxStyle cxsEditavel;          // editable columns

    // The style repository (ui/kit/uEstilosGrade.h).
    static const std::map<QString, TcxStyle>& Estilos() { return vtq::ui::EstilosGrade(); }
    static TcxStyle Estilo(const QString& pNome) { return vtq::ui::EstiloGrade(pNome); }
    static QColor CorWindows(const QString& pCor) { return vtq::ui::CorWindows(pCor); }
    // sem chamador: EstiloDaFolha, ControladoresEstilo
    static QString EstiloDaFolha(const QString& pFolha, const QString& pParte) {
        return vtq::ui::EstiloDaFolha(pFolha, pParte);
    }
    static const std::vector<TControladorEstilo>& ControladoresEstilo() { return vtq::ui::ControladoresEstilo(); }

    vtq::ui::TcxGridMenu cxGridMenu;

    // ---- queries, repositories, dialogs --------------------------------------------------------

    vtq::db::OraQuery qryPesquisar;
    vtq::db::OraQuery qryFiliaisPermitidas;
    vtq::db::OraQuery qryFiliais;
    vtq::db::OraQuery qryFiliaisPermitidas_CentroCusto;
    vtq::db::OraQuery qryCobrancasPermitidas;
    vtq::db::OraQuery qryClasse;

    TItemMoeda repValorPadraoCusto;
    TItemMoeda redValorPadraoCusto;
    TItemMoeda repValorPadraoVenda;
    TItemMoeda redValorPadraoVenda;
    TItemMoeda repValorPadraoEstoque;
    TItemMoeda repValorPadraoEstoque2;
    TItemMoeda redValorPadraoEstoque;
    TItemMoeda redValorPadraoEstoque2;
    // "0", then a comma and one zero per decimal place.
    static QString TextoVazioMoeda(int pCasasDecimais);

    std::vector<TItemCombo> repTipoMercComboBox;
    std::vector<TItemCombo> redTipoMercComboBox;

    TDialogoArquivo opnArquivo;
    TDialogoArquivo savArquivo;
    vtq::ui::TPopupDate ppdtPeriodo;
    vtq::ui::TPopupDate PopupDate1;
    QTimer tmrTempoHint;
    TOrigemCasaDecimal OrigemCasaDecimal;

    // The ERP registry's application type and mode, as the background blade reads them.
    int TipoAplicativo = 0;
    int ModoAplicacao = 0;

    // ---- search components ---------------------------------------------------------------------

    vtq::erp::TPesquisar psqFilial;
    vtq::erp::TPesquisar psqRegiao;
    vtq::erp::TPesquisar psqPcpraca;
    vtq::erp::TPesquisar psqPlPag;
    vtq::erp::TPesquisar psqCodCobranca;
    vtq::erp::TPesquisar psqRCA;
    vtq::erp::TPesquisar psqRamoAtiv;
    vtq::erp::TPesquisar psqProduto;
    vtq::erp::TPesquisar psqProdutoPrincNivel0;
    vtq::erp::TPesquisar psqCliente;
    // The ten above, in that order.
    std::vector<vtq::erp::TPesquisar*> Pesquisas();
    // nullptr for a name this program has no component for.
    vtq::erp::TPesquisar* Pesquisa(const QString& pNome);

    // Direct find (no dialog): when found, the fields of pDataSet named in Parametros receive, as
    // text, the same-named fields of the found row, and pDataSet is left in edit mode.
    void aoLocalizar(vtq::erp::TPesquisar& pPesquisa, vtq::dataset::ClientDataSet& pDataSet,
                     const QStringList& Parametros, QVariant& pValor, int pIndiceDefault);
    // The same with the names paired by position: CampoDataSet[i] receives CampoPesquisa[i].
    void aoLocalizar(vtq::erp::TPesquisar& pPesquisa, vtq::dataset::ClientDataSet& pDataSet,
                     const QStringList& CampoDataSet, const QStringList& CampoPesquisa, QVariant& pValor,
                     int pIndiceDefault);
    // The lookup dialog; on confirmation the fields are copied as by aoLocalizar, on cancel the
    // component's dataset is closed.
    void aoPesquisar(vtq::erp::TPesquisar& pPesquisa, vtq::dataset::ClientDataSet& pDataSet,
                     const QStringList& Parametros, int pIndiceDefault);
    void aoPesquisar(vtq::erp::TPesquisar& pPesquisa, vtq::dataset::ClientDataSet& pDataSet,
                     const QStringList& CampoDataSet, const QStringList& CampoPesquisa, int pIndiceDefault);

    // Binds the operator's number to :CODFUNC of the search scripts that read the ERP's releases
    // (those of them this program has).
    void PreparaPesquisasPCLib();
    static const QStringList& PesquisasPCLib();

    // After-find handlers: warn when a search came back empty in the routine they belong to.
    void psqProdutoAfterFindExec(vtq::erp::TPesquisar& pSender, vtq::db::OraQuery& pDataSet);
    // sem chamador: psqCompradorAfterFindExec, psqMotivoBloqueioAfterFindExec, psqBonusFechadosAfterFindExec,
    //     psqDeptoAfterFindExec, psqGrupoNestleAfterFindExec, psqSubGrupoNestleAfterFindExec
    void psqCompradorAfterFindExec(vtq::erp::TPesquisar& pSender, vtq::db::OraQuery& pDataSet);
    void psqMotivoBloqueioAfterFindExec(vtq::erp::TPesquisar& pSender, vtq::db::OraQuery& pDataSet);
    void psqBonusFechadosAfterFindExec(vtq::erp::TPesquisar& pSender, vtq::db::OraQuery& pDataSet);
    void psqDeptoAfterFindExec(vtq::erp::TPesquisar& pSender, vtq::db::OraQuery& pDataSet);
    void psqGrupoNestleAfterFindExec(vtq::erp::TPesquisar& pSender, vtq::db::OraQuery& pDataSet);
    void psqSubGrupoNestleAfterFindExec(vtq::erp::TPesquisar& pSender, vtq::db::OraQuery& pDataSet);

    // ---- shared lists and objects (made on first use, kept) ------------------------------------

    QString DiretorioModulo();
    vtq::erp::TFormConfig& FormConfig();
    // Each permitted branch code quoted ('01'), sorted, no duplicates.
    // sem chamador: FiliaisPermitidas, Filiais
    const QStringList& FiliaisPermitidas();
    const QStringList& Filiais();
    // One entry: the permitted charge codes quoted and joined by commas ('' when none).
    // sem chamador: CobrancasPermitidas
    const QStringList& CobrancasPermitidas();
    TFormatoNumerico& FormatoNumerico();
    // sem chamador: Funcao
    TFuncao& Funcao();

    // ---- permissions ---------------------------------------------------------------------------

    // Whether the logged-in operator holds the control code (asks the login module).
    bool TemPermissao(int pnCodControle) const;
    // From the routine's permission table: the row of that control code and user grants it.
    bool TemPermissao(int pnCodControle, int pnCodUsuario);
    // Reads the permission table of a routine (every user); a number of 0 or less reads nothing.
    void CarregarPermissoes(int pRotina);
    // The routine number an executable's file name carries: 12 characters give the 3 digits from
    // position 6, 13 characters the 4 digits from there; anything else 0.
    static int NumeroRotina(const QString& pNomeArquivo);
    // The name the executable carries on Windows: the file name, with ".exe" when it has none.
    static QString NomeExecutavel(const QString& pCaminho);

    // ---- focus ---------------------------------------------------------------------------------

    // Brings every tab page that holds the control to the front and focuses it. Never throws;
    // with pMostraMensagem a failure is shown.
    void ColocarFoco(QWidget* pComponente, bool pMostraMensagem);
    // Focuses the first editor on the form bound to the field: dynamic property "DataField", or a
    // lookup editor whose Propriedades.Field1 names it. Without a form every window is searched.
    void ColocarFoco(const QString& pCampo, QWidget* pFormulario, bool pMostraMensagem);

    // ---- forwarders ----------------------------------------------------------------------------

    // sem chamador: CarregarMascaraNumerica, CarregarMascaraString
    void CarregarMascaraNumerica(const QList<QObject*>& pcComponentes, QChar peOrigemCasaDecimal);
    void CarregarMascaraNumerica(const QList<QObject*>& pcComponentes, int pnQtdCasasDecimais);
    void CarregarMascaraString(QStringList& psStrings, QChar peOrigemCasaDecimal);
    void CarregarMascaraString(QStringList& psStrings, int pnQtdCasasDecimais);
    // Starting another ERP routine is not available here: says so and answers false.
    // sem chamador: ExecutarRotina
    bool ExecutarRotina(bool pbVersao29, int pRotina, const QString& pParametroAdicional = {});
    bool QueryAbrir(vtq::db::OraQuery& pQuery, bool bMsgQueryVazia = false, bool bAuditar = false);
    // A condition limiting the branch column to the operator's branches, the operator bound.
    // `pCampoFilial` is a column name from the code, never operator input.
    // sem chamador: FiliaisPermitidasSQL
    BoundSql FiliaisPermitidasSQL(const QString& pCampoFilial) const;

    // ---- small services ------------------------------------------------------------------------

    // The application's help file: the production folder, "HELP", "AJUDA<prefix>00.CHM".
    void ConfigurarHelp();
    // sem chamador: ArquivoAjuda
    QString ArquivoAjuda() const { return arquivoAjuda_; }
    // The prefix of the help file: the routine code's first digit for 3 digits, else its first two.
    static QString PrefixoAjuda(int pCodRotina);
    // Whether the routine installs the F1 help hook (every routine but 2076).
    static bool InstalaGanchoAjuda(int pCodRotina);
    // sem chamador: GanchoAjudaInstalado
    bool GanchoAjudaInstalado() const { return gancho_ != nullptr; }
    // The ERP's production folder, with a trailing separator.
    static QString DiretorioProducao();
    // sem chamador: ConfigurarDialogoRelatorio
    void ConfigurarDialogoRelatorio();
    // "versão: 01.03.04" from the application version "1.2.3.4" (major, release, build); empty
    // without a version.
    // sem chamador: VersaoRotina
    QString VersaoRotina() const;
    static QString VersaoDe(const QString& pVersao, const QString& pPalavra = QStringLiteral("versão"));
    // sem chamador: ValidarPeriodo, MostrarHint
    bool ValidarPeriodo(vtq::ui::TPopupDate& PopupDate);
    void MostrarHint(QWidget* sender, double pTempoEmSegundos);
    void tmrTempoHintTimer();
    // sem chamador: EmitirAvisoSonoroSpeaker
    void EmitirAvisoSonoroSpeaker(int aFreq, int aDelay);
    // The background blade for the registry's application type (the kit's own art here).
    static QString ImagemLamina(int pTipoAplicativo);
    void AlterarLamina(QLabel* pImage);
    void AlterarLamina(QPixmap& pPictureLamina);
    // sem chamador: Propriedade_Existe
    static bool Propriedade_Existe(const QObject* Componente, const QString& Propriedade);
    // Whether an edit repository holds an item of that name ("rep..." editable, "red..." read-only).
    static bool ItemRepositorioExiste(const QString& pNome);
    // Positive integers: a value of 0 or less is refused with pErro set, and the value replaced by
    // its absolute value. True when accepted.
    // sem chamador: repInteiroPositivoPropertiesValidate
    static bool repInteiroPositivoPropertiesValidate(QVariant& pValor, QString& pErro);
    // A currency editor with a blank text gets the value 0.
    // sem chamador: aoKeyUp
    static void aoKeyUp(QDoubleSpinBox* pEditor);

    // ---- export (dataset and grid to files) ----------------------------------------------------

    vtq::ui::TExportacao Exportacao;   // its save dialog and opener stand for the module's
    // sem chamador: SalvarDataSet
    void SalvarDataSet(vtq::dataset::ClientDataSet& vDataSet) { Exportacao.SalvarDataSet(vDataSet); }
    QString ExportacaoCSV(vtq::dataset::ClientDataSet& v, const QString& s) { return Exportacao.ExportacaoCSV(v, s); }
    void ExportacaoTXT(vtq::dataset::ClientDataSet& v, const QString& s) { Exportacao.ExportacaoTXT(v, s); }
    void ExportacaoHTM(vtq::dataset::ClientDataSet& v, const QString& s) { Exportacao.ExportacaoHTM(v, s); }
    void ExportacaoXML(vtq::dataset::ClientDataSet& v, const QString& s) { Exportacao.ExportacaoXML(v, s); }
    QString ExportacaoXLS(vtq::dataset::ClientDataSet& v, const QString& s = {}) { return Exportacao.ExportacaoXLS(v, s); }
    void ExportacaoDOC(vtq::dataset::ClientDataSet& v, const QString& s) { Exportacao.ExportacaoDOC(v, s); }
    QString ExportacaoSXC(vtq::dataset::ClientDataSet& v, const QString& s = {}) { return Exportacao.ExportacaoSXC(v, s); }
    void Exportar_TcxGrid(vtq::ui::DataSetGridView* pCxGrid) { Exportacao.Exportar_TcxGrid(pCxGrid); }
    void Exportar_TcxGrid(QWidget* pForm, QWidget* pCxGridSite) { Exportacao.Exportar_TcxGrid(pForm, pCxGridSite); }

    // ---- grid printing, layout and record services ---------------------------------------------

    // Acts on the grid the grid menu points at; column looks use the module's styles and twins.
    TServicosGrade& ServicosGrade();
    void ImprimirGrid(QTableView* pGrid, const QString& pTitulo) { ServicosGrade().ImprimirGrid(pGrid, pTitulo); }
    void VisualizarGrid(QTableView* pGrid, const QString& pTitulo) { ServicosGrade().VisualizarGrid(pGrid, pTitulo); }
    void EditarImpressaoGrid(QTableView* pGrid, const QString& pTitulo) { ServicosGrade().EditarImpressaoGrid(pGrid, pTitulo); }
    QString GridDocumentar(QWidget* pForm, vtq::ui::DataSetGridView* pView) { return ServicosGrade().GridDocumentar(pForm, pView); }
    QString GridDocumentar(QWidget* pForm, vtq::ui::DataSetBandedGridView* pView) {
        return ServicosGrade().GridDocumentar(pForm, pView);
    }
    // Removes the view's saved layout from the operator's grid settings and restores its design.
    void GridRestaurar(vtq::ui::DataSetGridView* pTableView, bool pPerguntar);
    void GridRestaurar(const std::vector<vtq::ui::DataSetGridView*>& pTableView, bool pPerguntar);
    void EstadoComponente(QWidget* pComponente, bool pHabilitar) { ServicosGrade().EstadoComponente(pComponente, pHabilitar); }
    void EstadoComponente(vtq::ui::GridColumn& pColuna, bool pHabilitar) { ServicosGrade().EstadoComponente(pColuna, pHabilitar); }
    // sem chamador: EstadoFormulario
    void EstadoFormulario(QWidget* pForm) { ServicosGrade().EstadoFormulario(pForm); }

private:
    void carregarTiposMercadoria();
    void configurarMoedas();
    // Walks the query once into a new list of quoted codes; later calls return that list.
    QStringList& listaCodigos(std::unique_ptr<QStringList>& pLista, vtq::db::OraQuery& pQuery, const QString& pCampo,
                              bool pOrdenada);
    void localizado(vtq::erp::TPesquisar& pPesquisa, vtq::dataset::ClientDataSet& pDataSet,
                    const QStringList& CampoDataSet, const QStringList& CampoPesquisa);
    void avisarSeVazio(const vtq::db::OraQuery& pDataSet, int pRotina, const QString& pAviso) const;

    TdmLogin& login_;
    std::unique_ptr<vtq::db::OraQuery> FqryPermissoesAcessoUsuario;
    std::unique_ptr<QStringList> FFiliaisPermitidas;
    std::unique_ptr<QStringList> FFiliais;
    std::unique_ptr<QStringList> FCobrancasPermitidas;
    QString FDiretorioModulo;
    std::unique_ptr<vtq::erp::TFormConfig> FFormConfig;
    std::unique_ptr<TFormatoNumerico> FFormatoNumerico;
    std::unique_ptr<TFuncao> fFuncao;
    std::vector<std::unique_ptr<vtq::db::OraQuery>> consultas_;   // one per search component
    QString arquivoAjuda_;
    std::unique_ptr<QObject> gancho_;                              // the F1 filter on the application
    QPointer<QWidget> hint_;
    std::unique_ptr<TServicosGrade> FServicosGrade;
};

extern TdmInterfaces* dmInterfaces;
