#pragma once
// The shape both order-detail windows share: a borderless modal window in the program's frame, a
// read-only grid over one query of dmDados for one order (NUMPEDRCA, bound), made from the query's
// fields, and "F10 - Exportar Excel" / "F4 - Fechar" under it.
//  - Every opening starts the query from its design text; a query that fails or has no row
//    leaves the grid without data and columns; a window that has a text for it says so in the
//    grid's footer (a failure as such), no message box.
//  - The grid: indicator column, 50-pixel header, a footer strip, the toolkit's styles, the
//    toolkit's grid menu pointed at it when it takes the focus, columns shown or hidden from the
//    indicator's corner button, Ctrl+C copying the focused cell's text.
//  - A window that names a long-text field shows that field of the focused row whole, wrapped,
//    in a read-only box under the grid.
//  - Export writes the rows the grid shows, its visible columns in their order, to an xlsx
//    workbook with typed cells (numbers, dates, texts), after a save dialog that proposes the
//    title as a safe file name; then offers to open the file.
// Closing detaches the grid and closes the query; nothing is committed by closing.

#include <QDialog>
#include <QSize>
#include <functional>

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/OraQuery.h"
#include "platform/erp/PCLinguas.h"
#include "ui/kit/DataSetGrid.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class TdmDados;
class TWallpaperIntegrador;

// What differs between the windows.
struct TFormaDetalhePedido {
    const char* nomeJanela;
    QSize tamanho;                       // client size
    quint32 corFonteTitulo;              // 0x00BBGGRR
    quint32 corRolagem;                  // scroll box
    const char* nomeGrade;
    const char* nomeTabela;
    vtq::db::OraQuery TdmDados::*consulta;
    bool edicao;                         // whether the view lets any column be edited
    // What the footer says when the order has no rows; nullptr: nothing (nor when the query fails).
    const char* semRegistros = nullptr;
    // The field whose whole text, of the focused row, a read-only box under the grid shows (the
    // grid cuts long texts); nullptr: no box.
    const char* campoInteiro = nullptr;
};

// No Q_OBJECT of its own (it adds no signals or slots): the object is linked only where a window
// is used, so binaries that never open one need not provide the screen modules.
class TfrmDetalhePedido : public QDialog {
public:
    ~TfrmDetalhePedido() override;

    // The save dialog: answers the chosen file, empty when cancelled. `pProposta` is the proposed
    // path. Replaceable in tests.
    static std::function<QString(QWidget* pJanela, const QString& pProposta)> escolherArquivo;
    // Opens the exported file with the desktop's handler. Replaceable in tests.
    static std::function<void(const QString& pArquivo)> abrirArquivo;
    // The folder export proposals start in (the user's documents unless set).
    static QString pastaInicial();
    // sem chamador: setPastaInicial
    static void setPastaInicial(const QString& pPasta);

    // The file name the export proposes for a title: ":" dropped, every other character a file
    // name cannot hold replaced by "_", with the extension "xlsx".
    static QString NomeArquivoProposto(const QString& pTitulo);
    // The chosen name with the extension "xlsx" when it has neither "xlsx" nor "xls".
    static QString ComExtensaoXlsx(const QString& pArquivo);

    void Exportar();   // F10
    void Fechar();     // F4: detach, close the query, end with "cancel"

    vtq::db::OraQuery& consulta() const;
    vtq::dataset::ClientDataSet& dados() { return dados_; }
    vtq::ui::DataSetGridView* grade() const { return grade_; }
    QLabel* lblSemRegistros() const { return semRegistros_; }
    QPlainTextEdit* textoInteiro() const { return textoInteiro_; }   // nullptr when the window has none

    TWallpaperIntegrador* WallpaperIntegrador1 = nullptr;
    QPushButton* btnExpGridsGeral = nullptr;
    QPushButton* btnFechar = nullptr;

protected:
    TfrmDetalhePedido(QWidget* parent, const TFormaDetalhePedido& pForma, const QString& pTituloRel);
    // Runs the query for the order and builds the grid; the windows call it at the end of their
    // constructors, so configurarColunas reaches theirs.
    void carregar(const QString& pNumpedRca);
    // After the columns are made from the fields and before they are sized.
    virtual void configurarColunas() {}
    // Sizes every column to its content again.
    void ajustarColunas();

    // The framework's message service (the login module's when there is one).
    static const vtq::erp::TPCLinguas& linguas();

    template <class TJanela>
    static int executarModal(QWidget* parent, const QString& pTituloRel, const QString& pNumpedRca) {
        TJanela janela(parent, pTituloRel, pNumpedRca);
        return janela.exec();
    }

    void done(int r) override;
    bool eventFilter(QObject* pObjeto, QEvent* pEvento) override;

private:
    void montarGrade(const TFormaDetalhePedido& pForma);
    void copiarCelula();
    void personalizarColunas();
    void desligar();
    // The footer's text; empty: nothing to say.
    void dizerSemRegistros(const QString& pTexto);
    // The long-text box follows the focused row.
    void mostrarTextoInteiro(const QModelIndex& pAtual);

    TFormaDetalhePedido forma_;
    vtq::dataset::ClientDataSet dados_;
    vtq::ui::DataSetGridView* grade_ = nullptr;
    QScrollArea* rolagem_ = nullptr;
    QLabel* semRegistros_ = nullptr;
    QPlainTextEdit* textoInteiro_ = nullptr;
};
