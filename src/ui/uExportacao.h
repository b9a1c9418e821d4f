#pragma once
// Export of a dataset, or of what a grid shows, to a file: CSV, text, HTML table, XML, spreadsheet
// (.xlsx, typed cells), word-processor document (RTF table) and OpenDocument spreadsheet (.ods,
// typed cells); and the dataset's own binary and XML packets. Text files are UTF-8 with CR LF line
// ends. A text holding the format's separators, quotes, markup characters or line breaks is
// escaped, so it reads back equal (the RTF and .ods formats know only one kind of line break).
// Which fields, headings and texts each export takes is said at each operation.
//
// The save dialog, the message service and the program that opens a written file are
// replaceable. A proposed file name is made safe first. Write failures reach the caller (as
// std::runtime_error), except in ExportacaoXLS, which reports its own through the error message.

#include <QDate>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

#include "platform/dataset/ClientDataSet.h"
#include "platform/erp/MessageService.h"

class QWidget;

namespace vtq::ui {

class DataSetGridView;

class TExportacao {
public:
    struct PedidoArquivo {
        QString titulo;
        QString filtro;           // "Description|*.ext|Description|*.ext|..."
        QString extensaoPadrao;   // without the dot
        QString nomeProposto;     // already safe
    };
    struct ArquivoEscolhido {
        QString arquivo;
        int filtro = 1;   // the chosen filter, counting from 1
    };
    // Answers the chosen file, or nothing when the operator cancels.
    using DialogoSalvar = std::function<std::optional<ArquivoEscolhido>(const PedidoArquivo&)>;

    DialogoSalvar dialogoSalvar;                                // default: a file dialog
    std::function<void(const QString& arquivo)> abrirArquivo;   // default: the desktop's program
    vtq::erp::MessageService* mensagens = nullptr;              // nullptr: vtq::erp::messages()

    TExportacao();

    // Refuses a closed or empty dataset with a warning. Otherwise asks for a type and a name
    // (proposed: pNomeProposto, else the dataset's name) and exports by the chosen filter:
    // 1 binary packet, 2 XML packet, 3 XML, 4 spreadsheet, 5 and 6 document, 7 HTML, 8 text,
    // 9 OpenDocument spreadsheet, 10 CSV.
    void SalvarDataSet(vtq::dataset::ClientDataSet& vDataSet, const QString& pNomeProposto = {});

    // Visible fields: name heading, values as text, from the current record on (no rewind); ";"
    // after each field that is not the dataset's last. Written to sArquivo with extension ".CSV";
    // answers that name.
    QString ExportacaoCSV(vtq::dataset::ClientDataSet& vDataSet, const QString& sArquivo);
    // Every field, each text followed by ";": display labels, then every record's display texts.
    void ExportacaoTXT(vtq::dataset::ClientDataSet& vDataSet, const QString& sArquivo);
    // Table (border 1) of the visible fields: display labels, display texts.
    void ExportacaoHTM(vtq::dataset::ClientDataSet& vDataSet, const QString& sArquivo);
    // <cds>, a <row> per record, in it an element per field named by the field holding its display
    // text. Throws for a field name that is no XML name.
    void ExportacaoXML(vtq::dataset::ClientDataSet& vDataSet, const QString& sArquivo);
    // Spreadsheet of the visible fields, row 1 display labels, then every record's values. Written
    // to sArquivo with extension ".xlsx" (empty: a temporary file); offers to open it. Answers the
    // name, empty after a failure.
    QString ExportacaoXLS(vtq::dataset::ClientDataSet& vDataSet, const QString& sArquivo = {});
    // RTF table of the visible fields: field names, then every record's display texts. Offers to
    // open it.
    void ExportacaoDOC(vtq::dataset::ClientDataSet& vDataSet, const QString& sArquivo);
    // OpenDocument spreadsheet of every field: names, then every record's values. Written to
    // sArquivo with extension ".ods" (empty: a temporary file); offers to open it; answers the name.
    QString ExportacaoSXC(vtq::dataset::ClientDataSet& vDataSet, const QString& sArquivo = {});

    // What the grid shows (shown columns in their order, captions, shown texts, the records its
    // filter lets through), to the format of the chosen name's extension, compared in lower case:
    // .xls (written as .xlsx) or .xlsx, .xml, .txt, .html. A name with another extension, or none,
    // gets the extension of the type chosen in the dialog ("emb.csv" as Excel is "emb.csv.xlsx");
    // a name changed so is confirmed before it replaces a file. Then asks whether to open the file
    // written. Proposed name: pNomeProposto, else NomePropostoDaGrade for today.
    void Exportar_TcxGrid(DataSetGridView* pCxGrid, const QString& pNomeProposto = {});
    // The grid on pForm named like the grid that holds pCxGridSite (a grid or one of its children).
    void Exportar_TcxGrid(QWidget* pForm, QWidget* pCxGridSite);

    // Every character a file name cannot hold (\ / : * ? " < > | and control characters) becomes "_".
    static QString NomeArquivoSeguro(const QString& pNome);
    // The titles of the tab pages that hold the widget, outermost first, joined by " - "
    // ("Log Processamentos - Pedidos"); empty when no page holds it.
    static QString TituloDaPagina(const QWidget* pWidget);
    // The name proposed for a grid's export: its page's title (else its window's, else
    // "Exportacao") and the day as dd-MM-yyyy, made safe ("Log Processamentos - Pedidos 17-12-2025").
    static QString NomePropostoDaGrade(const QWidget* pGrade, const QDate& pDia);
    // The name with its last extension replaced (or added); pExtensao with its dot.
    static QString TrocarExtensao(const QString& pArquivo, const QString& pExtensao);

    static const QString kFiltroDataSet;
    static const QString kFiltroGrade;

private:
    vtq::erp::MessageService& msg() const { return mensagens ? *mensagens : vtq::erp::messages(); }
    void oferecerAbrir(const QString& arquivo);
};

}  // namespace vtq::ui
