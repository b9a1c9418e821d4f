#pragma once
// The window of automatic mode. Right after it is created it starts the nine workers, one per
// queue, and shows each worker's progress in one row of a grid; each row can be stopped and started
// again from its action cell. Minimised, it hides in the notification area where there is one.
// Closing it (its buttons, F4, Ctrl+F4, the session's end) stops every worker and waits, under the
// processing window, for the row each one is on; a start after a stop waits for the old worker of
// that row to end, so a queue never has two workers. The window never holds a worker that ended.
// Each grid column is as wide as its title and texts need; the design widths hold where the window
// has room for them.

#include <QMainWindow>
#include <QPointer>
#include <QRect>

#include <array>
#include <functional>

#include "sync/Filas.h"

class QPushButton;
class QScrollArea;
class QSystemTrayIcon;
class QTableWidget;
class TControleObj;
class TWallpaperIntegrador;

class TfrmSincronizador : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmSincronizador(QWidget* parent = nullptr);
    ~TfrmSincronizador() override;

    static constexpr int kLinhas = vtq::sync::kQuantidadeFilas;   // a row per registered queue
    static constexpr int kColunaAcao = 8;

    // Replaceable in tests: the worker of a row (1 to 9), the waits of the deferred start, and
    // whether the desktop has a notification area.
    static std::function<vtq::sync::TSyncWorker*(int pLinha)> criarWorker;
    static std::function<void(int pMs)> esperar;
    static std::function<bool()> bandejaDisponivel;
    // Replaceable in tests: where the tray icon stands on the screen (empty when the tray does not
    // say), and the balloon beside it.
    static std::function<QRect(const QSystemTrayIcon& pIcone)> lugarDoIcone;
    static std::function<void(QSystemTrayIcon& pIcone, const QString& pTitulo, const QString& pTexto)> mostrarBalao;

    // sem chamador: stgAndamento, wallpaper, trayIcon
    QTableWidget* stgAndamento() const { return stgAndamento_; }
    TWallpaperIntegrador* wallpaper() const { return WallpaperIntegrador1; }
    QSystemTrayIcon* trayIcon() const { return TrayIcon1; }
    // The worker row pLinha runs now (none when stopped and ended).
    // sem chamador: worker
    vtq::sync::TSyncWorker* worker(int pLinha) const;
    // The row's hidden start and stop buttons: their enabled state is what the row offers.
    // sem chamador: botaoIniciar, botaoParar
    QPushButton* botaoIniciar(int pLinha) const;
    QPushButton* botaoParar(int pLinha) const;
    // Focus colouring with Enter as Tab, made and attached on first use; nothing here reads it.
    // sem chamador: ControlaForm
    TControleObj* ControlaForm();
    bool botaoPressionado() const { return FButtonDown; }
    int linhaPressionada() const { return FDownRow; }

    // The row's start and stop actions (the hidden buttons' clicks).
    void iniciar(int pLinha);
    void parar(int pLinha);

protected:
    bool eventFilter(QObject* pObjeto, QEvent* pEvento) override;
    void changeEvent(QEvent* pEvento) override;
    void closeEvent(QCloseEvent* pEvento) override;

private:
    struct Linha {
        QPointer<vtq::sync::TSyncWorker> worker;
        QPushButton* iniciar = nullptr;
        QPushButton* parar = nullptr;
        bool inicioAguardando = false;   // started while its old worker was still ending
    };

    void montarGrade();
    void ajustarColunas();   // every column at least as wide as its texts
    void iniciarSincronizador();   // the deferred start
    void criarWorkerDaLinha(int pLinha);
    void aoProgresso(const vtq::sync::TProgressoLinha& pLinha);
    void minimizarNaBandeja();
    void restaurarDaBandeja();
    // The balloon, once the tray host has put the icon in its place (for a few seconds at most).
    void mostrarBalaoAoLadoDoIcone(int pTentativas);
    // Stops every worker and waits for each to end, under the processing window when asked.
    void encerrarWorkers(bool pMostrarEspera);
    void texto(int pLinha, int pColuna, const QString& pTexto);

    TWallpaperIntegrador* WallpaperIntegrador1 = nullptr;
    QScrollArea* rolagem_ = nullptr;
    QTableWidget* stgAndamento_ = nullptr;
    QPushButton* btnFechar = nullptr;
    QSystemTrayIcon* TrayIcon1 = nullptr;
    std::array<Linha, kLinhas> linhas_;
    TControleObj* FControlaForm = nullptr;
    bool FButtonDown = false;
    int FDownRow = -1;
    bool encerrando_ = false;
    bool balaoPendente_ = false;
    std::array<int, kColunaAcao + 1> larguraTextos_{};   // per column, the widest text shown so far
};

extern TfrmSincronizador* frmSincronizador;
