#pragma once
// The "Aguarde, processando..." window: tells the operator what a running action is doing, with an
// activity animation, an optional count and progress bar, and keeps the screen repainting (every
// update processes pending events). An operator action holds its window through
// TProcessamentoAcao for its whole run; input to the other windows is blocked meanwhile and no
// other code can end that window.

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QScrollArea;
class QTimer;
class TWallpaperIntegrador;

// The 48 x 48 activity animation: a painted spinner turned by a timer.
class TAnimacaoProcessando : public QWidget {
    Q_OBJECT
public:
    explicit TAnimacaoProcessando(QWidget* parent = nullptr);
    void Iniciar();
    void Parar();
    // sem chamador: Animando, Passo
    bool Animando() const;
    int Passo() const { return fPasso; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* fTimer;
    int fPasso = 0;
};

class ThrdProcessando : public QWidget {
    Q_OBJECT
public:
    // A new window owned by pcProprietario (may be null), shown (not modally, but blocking input to
    // the other windows) with "Inicializando...". The caller closes and frees it; it is not the
    // shared instance. Operator actions use TProcessamentoAcao instead.
    static ThrdProcessando* CriarFormulario(QWidget* pcProprietario);

    // Message, optional count text (hidden when empty), then pending events and a pause of piTempo ms.
    void ExibirMensagem(const QString& psMensagem, qint16 piTempo, const QString& pAndamento);
    // As above with a new title and no pause.
    void ExibirMensagem(const QString& psMensagem, const QString& psTitulo, const QString& pAndamento);
    // sem chamador: ExibirProgresso
    void ExibirProgresso(int piPosicao, int piMaximo, bool bExibir);

    // Reports on the shared instance (created on first use): bar and count shown by
    // pExibirProgresso ("3 / 10"), message pTexto, centred over pFormularioBloqueio, which is
    // disabled until the shared instance closes. Returns the shared instance.
    // sem chamador: InformarProgresso
    static ThrdProcessando* InformarProgresso(bool pExibirProgresso, int pMax, int pAndamento, const QString& pTexto,
                                              QWidget* pFormularioBloqueio);
    // The shared instance of InformarProgresso; null while there is none.
    // sem chamador: hrdProcessando
    static ThrdProcessando* hrdProcessando();
    // Closes and frees pInstancia; nothing when it is null or held by a TProcessamentoAcao.
    static void Finalizar(ThrdProcessando* pInstancia);

    TWallpaperIntegrador* WallpaperIntegrador1() const { return fWallpaper; }
    // sem chamador: ScrollBox1, gifProcessando, lblVerificando, lblAndamentoItens, prbRegistros, FormularioBloqueio
    QScrollArea* ScrollBox1() const { return fScrollBox; }
    TAnimacaoProcessando* gifProcessando() const { return fAnimacao; }
    QLabel* lblVerificando() const { return fLblVerificando; }
    QLabel* lblAndamentoItens() const { return fLblAndamentoItens; }
    QProgressBar* prbRegistros() const { return fPrbRegistros; }
    QWidget* FormularioBloqueio() const { return fFormularioBloqueio; }

    ~ThrdProcessando() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TProcessamentoAcao;
    explicit ThrdProcessando(QWidget* pcProprietario);

    TWallpaperIntegrador* fWallpaper = nullptr;
    QScrollArea* fScrollBox = nullptr;
    TAnimacaoProcessando* fAnimacao = nullptr;
    QLabel* fLblVerificando = nullptr;
    QLabel* fLblAndamentoItens = nullptr;
    QProgressBar* fPrbRegistros = nullptr;
    QPointer<QWidget> fFormularioBloqueio;
    bool fDono = false;   // held by a TProcessamentoAcao
};

// The processing window of one operator action, for the lifetime of this object: created and
// shown on construction, closed and freed on destruction, in every outcome of the action. Not
// copyable, so a second action (even one started from an event processed meanwhile) has its own
// window and cannot end this one.
class TProcessamentoAcao {
public:
    explicit TProcessamentoAcao(QWidget* pProprietario, const QString& psMensagem = QString());
    ~TProcessamentoAcao();
    TProcessamentoAcao(const TProcessamentoAcao&) = delete;
    TProcessamentoAcao& operator=(const TProcessamentoAcao&) = delete;

    ThrdProcessando* Janela() const { return fJanela; }
    ThrdProcessando* operator->() const { return fJanela; }
    void ExibirMensagem(const QString& psMensagem);

private:
    QPointer<ThrdProcessando> fJanela;
};
