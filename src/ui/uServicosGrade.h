#pragma once
// Grid services of the toolkit module:
//  - printing a grid, its print preview ("Relatório", maximised) and the page set-up, all on one
//    printer page (Letter, landscape, 12.7 mm margins, a page header with a left title and the date
//    and time on the right, in 10 pt bold);
//  - the seven grid actions (category "Grids") and the complementary grid menu; the three printing
//    actions act on the grid the grid menu points at, the other four have no handler and stay off;
//  - a CSV file in the spool directory that lists a grid's columns (with their band chain for a
//    banded grid), resetting saved grid layouts to the layout the grid was built with, walking a
//    grid's records, creating grid columns from a dataset, marking records, zeroing the numeric
//    fields of a record, and the editable or read-only look of controls and grid columns.
// Dialogs, the file opener and the clock are replaceable. Failures of the printer, the file system
// and the message service reach the caller; the walks put the dataset's position and controls back
// first. User-interface thread only.

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPageLayout>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QPrinter;
class QPrintPreviewDialog;
class QTableView;
class QWidget;

namespace vtq::dataset {
class ClientDataSet;
}

namespace vtq::ui {
class DataSetBandedGridView;
class DataSetGridView;
struct GridColumn;
}   // namespace vtq::ui

// The printer page every grid print uses. Distances of the page header and footer from the paper's
// edge are kept in thousandths of a millimetre.
struct TPaginaImpressao {
    QPageLayout Layout;   // paper, orientation and margins
    int Cabecalho = 2540;
    int Rodape = 5080;
    bool SombreamentoCinza = true;   // column headings on a grey ground
    QFont FonteCabecalho;
    QString TituloEsquerdo;
    QString TituloDireito;

    TPaginaImpressao();
};

class TServicosGrade : public QObject {
public:
    // pGradeDoMenu: the grid the toolkit's grid menu points at (may give nullptr).
    explicit TServicosGrade(std::function<QTableView*()> pGradeDoMenu, QObject* parent = nullptr);
    ~TServicosGrade() override;

    static constexpr const char* CategoriaAcoes = "Grids";

    TPaginaImpressao PaginaImpressao;

    QAction* actGridImprimir;
    QAction* actGridVisualizar;
    QAction* actGridLayout;
    QAction* actGridExpandir;
    QAction* actGridContrair;
    QAction* actGridSalvar;
    QAction* actGridRestaurar;
    // sem chamador: actAcoes, pmnComplementoGrid
    QList<QAction*> actAcoes() const;
    QMenu* pmnComplementoGrid() const { return pmnComplementoGrid_.get(); }

    // Set the page header (left pTitulo, right the date and time), then print through the print
    // dialog, or show the preview. Nothing happens without a grid.
    void ImprimirGrid(QTableView* pGrid, const QString& pTitulo);
    void VisualizarGrid(QTableView* pGrid, const QString& pTitulo);
    // The page set-up dialog; what it accepts becomes the printer page. pTitulo is not used.
    void EditarImpressaoGrid(QTableView* pGrid, const QString& pTitulo);

    // Writes the column list into <spool directory><grid name>.csv and returns that path. A table
    // grid then asks whether to open the file; a banded grid (also one passed as a plain grid)
    // gets the banded list and an information instead.
    QString GridDocumentar(QWidget* pForm, vtq::ui::DataSetGridView* pTableView);
    QString GridDocumentar(QWidget* pForm, vtq::ui::DataSetBandedGridView* pTableView);

    // Deletes a grid's saved layout in the grid-settings store, by the grid's name.
    using ApagarLayoutSalvo = std::function<void(const QString& grade)>;
    // With pPerguntar, asks first (No leaves everything); then deletes each grid's saved layout,
    // gives it back the column order, widths and visibility it was built with, and informs.
    void GridRestaurar(const std::vector<vtq::ui::DataSetGridView*>& pTableView, bool pPerguntar,
                       const ApagarLayoutSalvo& pApagar);
    void GridRestaurar(vtq::ui::DataSetGridView* pTableView, bool pPerguntar, const ApagarLayoutSalvo& pApagar);

    // Moves over every record of each grid's open dataset (others are skipped) and back to the
    // record that was current, controls frozen meanwhile; with pUsaTag the dataset's tag is 1
    // until the walk is over (still 1 when the controls thaw) and 0 afterwards.
    // sem chamador: AtualizarGrids
    static void AtualizarGrids(const QList<QObject*>& pTableView, bool pUsaTag);
    static void AtualizarGridsEx(vtq::ui::DataSetGridView* pTableView, bool pUsaTag);

    // A grid without columns gets one per field of DataSource, named <grid name>Col<field name>
    // ("." dropped, " " and "-" as "_"); the widths are then fitted to the contents. A grid with
    // columns only gets its widths fitted.
    // sem chamador: CriarColunasDinamicas
    static void CriarColunasDinamicas(vtq::ui::DataSetGridView& cxGrid1DBTableView,
                                      vtq::dataset::ClientDataSet* DataSource);
    static QString NomeColunaDinamica(const QString& pGrade, const QString& pCampo);

    // Sets the integer field SELECIONADO of every record (an empty dataset stays as it is), the
    // first rule that applies deciding: pEspecifica not empty: 1 where the text of pCampoVerifica
    // equals it, else 0; bAlterados: records with PREVENDA "S" get bMarcar, the others keep their
    // value; bInverter: 1 becomes 0 and anything else 1; otherwise bMarcar. The position and the
    // controls are put back also after a failure.
    // sem chamador: MarcacaoRegistros
    static void MarcacaoRegistros(vtq::dataset::ClientDataSet& pDataSet, bool bMarcar, bool bInverter, bool bAlterados,
                                  const QString& pCampoVerifica, const QString& pEspecifica);
    // Every integer, large integer, float, currency and BCD field of the record being edited gets 0.
    // sem chamador: ZerarCamposNumericos
    static void ZerarCamposNumericos(vtq::dataset::ClientDataSet& vDataSet);

    // Editable look: window colours, tab stop, not read-only; read-only look: inactive caption
    // colours, no tab stop, read-only (buttons and combo boxes disabled instead).
    void EstadoComponente(QWidget* pComponente, bool pHabilitar);
    // A grid column: read-only as pHabilitar says, the editable or disabled content style, and
    // the twin of its shared editor settings ("rep..." editable, "red..." read-only) when the
    // toolkit has one.
    void EstadoComponente(vtq::ui::GridColumn& pComponente, bool pHabilitar);
    // Gives every read-only control of the form the read-only look.
    void EstadoFormulario(QWidget* pForm);

    static QColor CorHabilitado();          // the window colour
    static QColor CorTextoHabilitado();     // the window text colour
    static QColor CorDesabilitado();        // the inactive caption colour
    static QColor CorTextoDesabilitado();   // the inactive caption text colour

    struct EstiloConteudo {
        QColor Fundo;   // invalid: the grid's own
        QColor Texto;
    };
    EstiloConteudo cxsEditavel;
    EstiloConteudo cxsDesabilitado{CorDesabilitado(), CorTextoDesabilitado()};
    // Whether the toolkit holds shared editor settings of that name; unset: none exist.
    std::function<bool(const QString& item)> ItemRepositorioExiste;

    // Replaceable for tests and other front ends. The dialogs return whether they were accepted.
    std::function<bool(QPrinter& printer, QWidget* parent)> DialogoImpressao;
    std::function<void(QPrintPreviewDialog& previa)> ExibirPrevia;
    std::function<bool(QPrinter& printer, QWidget* parent)> DialogoLayout;
    std::function<void(const QString& arquivo)> AbrirArquivo;
    std::function<QDateTime()> Agora;
    // Translation of the documentation's labels; unset: the labels as written.
    std::function<QString(const QString& texto)> Traduzir;

    // Draws the grid's shown columns and rows on the printer's pages under the page header.
    static void DesenharGrade(QPrinter& printer, QTableView& pGrid, const TPaginaImpressao& pPagina);

private:
    void prepararPagina(const QString& pTitulo);
    void configurar(QPrinter& printer) const;
    QString t(const QString& texto) const;
    QString documentar(QWidget* pForm, vtq::ui::DataSetGridView& view, const vtq::ui::DataSetBandedGridView* banded);

    std::function<QTableView*()> gradeDoMenu_;
    std::unique_ptr<QMenu> pmnComplementoGrid_;
};
