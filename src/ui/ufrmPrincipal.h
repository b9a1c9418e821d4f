#pragma once
// Main window of the operator console (interactive mode). The branded frame holds the page control
// of the seven pages (log, packaging, configuration, queue management, administration, manual
// synchronisation, web orders; each page is its own unit under ui/principal/) above a control bar
// with "F4 - Fechar". The window sees every key of its controls first (keys below), focuses a
// page's first filter when its tab is clicked, points the toolkit's grid menu at the log and
// packaging grids when they take the focus and copies their focused cell on Ctrl+C.
//
// Start-up is deferred: right after creation the user line, application title, help context,
// translation and tool-tip timing; on the first show the default codes of the active
// configuration row (none shown without one), the ERP session's record and the hiding of
// "Administração" and "Pedidos".
//
// Keys. Ctrl+Shift+Alt+A shows or hides "Administração", Ctrl+Shift+Alt+S and Ctrl+F2
// "Sincronismo Manual" (hiding activates "Log Processamentos", showing the page itself); Ctrl+F4
// ends every copy of the program, this one too, without asking; Ctrl+E presses "F8 - Exportar
// Excel"; any other Ctrl key does nothing here. Under any other modifiers: Enter moves the focus on
// (the control still gets the key), F3 and F6 press the enabled search and clear buttons of the log
// sub-page in front or of the packaging page, F4 presses "F4 - Fechar", F8 "F8 - Exportar Excel"
// (the grid the page in front shows, wherever the focus is, through the toolkit's export).
//
// Every way of closing asks "Deseja realmente sair?" (No is the default); Yes ends the program.

#include <QMainWindow>
#include <QString>
#include <functional>

class QProgressBar;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTableView;
class TControleObj;
class TPaginaAdmin;
class TPaginaConfiguracao;
class TPaginaEmbalagem;
class TPaginaFilas;
class TPaginaLogProcessamentos;
class TPaginaPedidos;
class TPaginaSincronismoManual;
class TWallpaperIntegrador;

class TfrmPrincipal : public QMainWindow {
    Q_OBJECT
public:
    // pEmpresa: the installation's company name, the frame's subtitle.
    explicit TfrmPrincipal(const QString& pEmpresa = {}, QWidget* parent = nullptr);
    ~TfrmPrincipal() override;

    // Page indexes of pgcPrincipal.
    enum Pagina {
        pgLogProcessamentos, pgEmbalagem, pgConfiguracao, pgFilas, pgAdmin, pgSincronismoManual, pgPedidos
    };

    // Replaceable in tests: what Ctrl+F4 runs to end the other copies of the program, and how a
    // confirmed close ends this one.
    static std::function<void()> encerrarCopias;
    static std::function<void()> encerrarAplicacao;
    // Closes as a confirmed close does, without asking (the session or the system ends it).
    void fecharSemPerguntar();

    // sem chamador: wallpaper, pgcPrincipal, paginaLog, paginaEmbalagem, paginaConfiguracao, paginaFilas,
    //     paginaAdmin, paginaSincronismo, paginaPedidos, btnFechar, btnExportarExcel, pgbProgresso
    TWallpaperIntegrador* wallpaper() const { return WallpaperIntegrador1; }
    QTabWidget* pgcPrincipal() const { return pgcPrincipal_; }
    TPaginaLogProcessamentos* paginaLog() const { return log_; }
    TPaginaEmbalagem* paginaEmbalagem() const { return embalagem_; }
    TPaginaConfiguracao* paginaConfiguracao() const { return configuracao_; }
    TPaginaFilas* paginaFilas() const { return filas_; }
    TPaginaAdmin* paginaAdmin() const { return admin_; }
    TPaginaSincronismoManual* paginaSincronismo() const { return sincronismo_; }
    TPaginaPedidos* paginaPedidos() const { return pedidos_; }
    QPushButton* btnFechar() const { return btnFechar_; }
    QPushButton* btnExportarExcel() const { return btnExportarExcel_; }
    QProgressBar* pgbProgresso() const { return pgbProgresso_; }

    // Whether the page's tab is shown.
    bool paginaVisivel(Pagina pPagina) const;

    // Focus colouring with Enter as Tab, made and attached on first use; nothing here reads it.
    // sem chamador: ControlaForm
    TControleObj* ControlaForm();

    // sem chamador: HelpContext
    int HelpContext() const { return helpContext_; }
    // Both parts of the deferred start-up have run.
    // sem chamador: iniciada
    bool iniciada() const { return parte1_ && parte2_; }

    // The ERP session's record, read on the first show.
    QString FequipamentoSO, FusuarioSO, FprogramaSO;
    QString FversaoApp;   // the login module's version text
    QString FrotinaLanc;  // upper-case program file name, a blank, the version text

protected:
    bool eventFilter(QObject* pObjeto, QEvent* pEvento) override;
    void showEvent(QShowEvent* pEvento) override;
    void resizeEvent(QResizeEvent* pEvento) override;
    void closeEvent(QCloseEvent* pEvento) override;

private:
    void montarPaginas();
    void inicializarParte1();
    void inicializarParte2();
    // True when the key was handled here and goes no further.
    bool FormKeyDown(QKeyEvent* pTecla);
    void alternarPagina(Pagina pPagina);
    void focarPagina(int pIndice);
    // sem chamador: prepararGradeDoMenu
    void prepararGradeDoMenu(QTableView* pGrade);
    bool teclaNaGrade(QTableView* pGrade, QEvent* pEvento);

    TWallpaperIntegrador* WallpaperIntegrador1 = nullptr;
    QScrollArea* ScrollBox1 = nullptr;
    QSplitter* Splitter1 = nullptr;
    QTabWidget* pgcPrincipal_ = nullptr;
    QPushButton* btnFechar_ = nullptr;
    QPushButton* btnExportarExcel_ = nullptr;
    QProgressBar* pgbProgresso_ = nullptr;
    TPaginaLogProcessamentos* log_ = nullptr;
    TPaginaEmbalagem* embalagem_ = nullptr;
    TPaginaConfiguracao* configuracao_ = nullptr;
    TPaginaFilas* filas_ = nullptr;
    TPaginaAdmin* admin_ = nullptr;
    TPaginaSincronismoManual* sincronismo_ = nullptr;
    TPaginaPedidos* pedidos_ = nullptr;
    QTableView* gradesDoMenu_[3] = {};
    TControleObj* FControlaForm = nullptr;
    int helpContext_ = 1;
    bool parte1_ = false;
    bool parte2_ = false;
    bool mostrada_ = false;
    bool saindo_ = false;   // the operator confirmed (or Ctrl+F4): closes without asking
};

extern TfrmPrincipal* frmPrincipal;
