/*
 * Implements the "processing" window: a spinning animation, a message label, a count label and a
 * progress bar, inside the Integrador frame. There are two ways to use it. TProcessamentoAcao
 * takes an application-modal window from CriarFormulario and sets fDono, so closeEvent and
 * Finalizar refuse it until the action's destructor clears the flag. InformarProgresso instead
 * reuses one shared window held in gCompartilhado, disables an optional blocking form and keeps
 * above it; closing that shared window re-enables the form and clears the pointer. Each update
 * processes events so the window repaints while the work runs on the user-interface thread.
 */
#include "ui/kit/uhrdProcessando.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <cmath>

#include "ui/kit/uWallpaperIntegrador.h"

using vtq::ui::corDeTColor;

namespace {
constexpr int kRaios = 12;
constexpr int kIntervaloAnimacao = 80;   // ms per step
const char* const kTitulo = "Aguarde, processando...";

// The window InformarProgresso reuses; cleared in closeEvent and in the destructor, so
// hrdProcessando returns null once it is gone.
ThrdProcessando* gCompartilhado = nullptr;

QFont tahoma(int pPixels) {
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(pPixels);
    return f;
}

QFont trebuchet(int pPixels) {
    QFont f(QStringLiteral("Trebuchet MS"));
    f.setPixelSize(pPixels);
    return f;
}
}   // namespace

// ---------------------------------------------------------------- TAnimacaoProcessando

TAnimacaoProcessando::TAnimacaoProcessando(QWidget* parent) : QWidget(parent), fTimer(new QTimer(this)) {
    // Fixed at 48 x 48: spokes reach 21 px from the centre, which fits within the 24 px half-size.
    setFixedSize(48, 48);
    setAutoFillBackground(true);
    fTimer->setInterval(kIntervaloAnimacao);
    connect(fTimer, &QTimer::timeout, this, [this] {
        // The step wraps at 12; at 80 ms per step a full turn takes 960 ms.
        fPasso = (fPasso + 1) % kRaios;
        update();
    });
}

void TAnimacaoProcessando::Iniciar() {
    fTimer->start();
}

void TAnimacaoProcessando::Parar() {
    fTimer->stop();
}

bool TAnimacaoProcessando::Animando() const {
    return fTimer->isActive();
}

void TAnimacaoProcessando::paintEvent(QPaintEvent*) {
    // Twelve spokes; the one of the current step is darkest, the ones behind it fade out.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    const QColor base = corDeTColor(6699784);
    for (int i = 0; i < kRaios; ++i) {
        // How many steps this spoke trails the current one. For fPasso 3 and i 5: (3 - 5 + 12) %
        // 12 = 10, so alpha is 1 - 10/12 * 0.85, about 0.29; the current spoke gets 1.0.
        const int atraso = (fPasso - i + kRaios) % kRaios;
        QColor c = base;
        c.setAlphaF(1.0f - static_cast<float>(atraso) / kRaios * 0.85f);
        p.save();
        p.rotate(360.0 * i / kRaios);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(-2.5, -21.0, 5.0, 11.0), 2.5, 2.5);
        p.restore();
    }
}

// ---------------------------------------------------------------- ThrdProcessando

ThrdProcessando::ThrdProcessando(QWidget* pcProprietario)
    : QWidget(pcProprietario, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("hrdProcessando"));
    // An accepted close destroys the window; the destructor then stops the timer and clears
    // gCompartilhado if it pointed here.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromUtf8(kTitulo));
    setFont(tahoma(11));
    resize(826, 180);
    // Centred on the owner's screen, or the primary one: rect().center() of 826 x 180 is (412,
    // 89).
    if (QScreen* tela = pcProprietario ? pcProprietario->screen() : QGuiApplication::primaryScreen())
        move(tela->geometry().center() - rect().center());

    fWallpaper = new TWallpaperIntegrador(this);
    fWallpaper->setObjectName(QStringLiteral("WallpaperIntegrador1"));
    fWallpaper->setTitulo(QString::fromUtf8(kTitulo));
    fWallpaper->setSubTitulo(QStringLiteral("Integrador"));
    fWallpaper->setCor(corDeTColor(13882323));
    fWallpaper->setFontTitulo(trebuchet(27));
    fWallpaper->setCorFontTitulo(corDeTColor(6699785));
    fWallpaper->setFontSubTitulo(trebuchet(13));
    fWallpaper->setCorFontSubTitulo(corDeTColor(7960953));
    fWallpaper->setLogotipoVisivel(false);
    fWallpaper->setUsuarioBDParamStr(false);
    fWallpaper->AreaCliente().setBorderColor(Qt::white);
    fWallpaper->AreaCliente().setMargins(QMargins(10, 10, 10, 10));

    fScrollBox = new QScrollArea(fWallpaper);
    fScrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    fScrollBox->setFrameShape(QFrame::NoFrame);
    fScrollBox->setWidgetResizable(true);
    auto* conteudo = new QWidget;
    conteudo->setAutoFillBackground(true);
    QPalette branco = conteudo->palette();
    branco.setColor(QPalette::Window, Qt::white);
    conteudo->setPalette(branco);
    fScrollBox->setWidget(conteudo);
    // Matches resizeEvent's formula for the initial size: 826 - 23 = 803 and 180 - 79 = 101.
    fScrollBox->setGeometry(11, 67, 803, 101);

    fAnimacao = new TAnimacaoProcessando(conteudo);
    fAnimacao->setObjectName(QStringLiteral("gifProcessando"));
    fAnimacao->setPalette(branco);
    fAnimacao->move(14, 17);

    fLblVerificando = new QLabel(QStringLiteral("Conectando ao banco de dados."), conteudo);
    fLblVerificando->setObjectName(QStringLiteral("lblVerificando"));
    fLblVerificando->setFont(tahoma(16));
    fLblVerificando->setWordWrap(true);
    fLblVerificando->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Starts at 68, to the right of the animation, which spans 14 to 62.
    fLblVerificando->setGeometry(68, 17, 729, 48);

    fLblAndamentoItens = new QLabel(conteudo);
    fLblAndamentoItens->setObjectName(QStringLiteral("lblAndamentoItens"));
    fLblAndamentoItens->setFont(tahoma(12));
    fLblAndamentoItens->setGeometry(68, 61, 729, 16);

    fPrbRegistros = new QProgressBar(conteudo);
    fPrbRegistros->setObjectName(QStringLiteral("prbRegistros"));
    fPrbRegistros->setFocusPolicy(Qt::NoFocus);
    fPrbRegistros->setTextVisible(false);
    fPrbRegistros->setGeometry(0, 80, 803, 21);

    // Anchors: the scroll box follows all four sides of the window, the message label grows to the
    // right, the bar to the right and down.
    conteudo->installEventFilter(this);
}

ThrdProcessando::~ThrdProcessando() {
    fAnimacao->Parar();
    if (gCompartilhado == this) gCompartilhado = nullptr;
}

// The window is not stored in gCompartilhado, so hrdProcessando and InformarProgresso never see
// it.
ThrdProcessando* ThrdProcessando::CriarFormulario(QWidget* pcProprietario) {
    auto* janela = new ThrdProcessando(pcProprietario);
    // The action runs on the user-interface thread and processes events while it reports: no
    // input may reach the other windows meanwhile.
    janela->setWindowModality(Qt::ApplicationModal);
    // Shown before the first message; showEvent starts the animation and hides the bar.
    janela->show();
    janela->ExibirMensagem(QStringLiteral("Inicializando..."), 0, QString());
    return janela;
}

void ThrdProcessando::ExibirMensagem(const QString& psMensagem, qint16 piTempo, const QString& pAndamento) {
    fLblVerificando->setText(psMensagem);
    fLblAndamentoItens->setVisible(!pAndamento.isEmpty());
    fLblAndamentoItens->setText(pAndamento);
    QCoreApplication::processEvents();
    // Sleeps after repainting, freezing the user-interface thread: piTempo 500 holds the message
    // half a second. Zero or a negative value skips the sleep.
    if (piTempo > 0) QThread::msleep(static_cast<unsigned long>(piTempo));
}

void ThrdProcessando::ExibirMensagem(const QString& psMensagem, const QString& psTitulo, const QString& pAndamento) {
    fWallpaper->setTitulo(psTitulo);
    ExibirMensagem(psMensagem, 0, pAndamento);
}

void ThrdProcessando::ExibirProgresso(int piPosicao, int piMaximo, bool bExibir) {
    fPrbRegistros->setVisible(bExibir);
    // Range and value are set even when bExibir hides the bar.
    fPrbRegistros->setRange(0, piMaximo);
    fPrbRegistros->setValue(piPosicao);
    QCoreApplication::processEvents();
}

ThrdProcessando* ThrdProcessando::hrdProcessando() {
    return gCompartilhado;
}

ThrdProcessando* ThrdProcessando::InformarProgresso(bool pExibirProgresso, int pMax, int pAndamento,
                                                    const QString& pTexto, QWidget* pFormularioBloqueio) {
    // Created without an owner on first use and reused by later calls until it is closed.
    if (!gCompartilhado) gCompartilhado = new ThrdProcessando(nullptr);
    ThrdProcessando* j = gCompartilhado;
    // Remembered so closeEvent can re-enable this form.
    j->fFormularioBloqueio = pFormularioBloqueio;
    // Not a child widget of the blocking window: disabling that window would disable this one too.
    // It stays above it instead.
    if (pFormularioBloqueio && pFormularioBloqueio->window()->windowHandle()) {
        // winId() forces a native window so windowHandle() is non-null before setTransientParent.
        j->winId();
        j->windowHandle()->setTransientParent(pFormularioBloqueio->window()->windowHandle());
    }
    // Shown before the bar and count are set: the first show hides the bar.
    j->show();
    j->fPrbRegistros->setVisible(pExibirProgresso);
    j->fLblAndamentoItens->setVisible(pExibirProgresso);
    if (pFormularioBloqueio) {
        // Centred over the blocking form: for a 1000 x 600 form, x = 87 and y = 210, then mapped
        // to screen coordinates.
        const int x = qRound((pFormularioBloqueio->width() - j->width()) / 2.0);
        const int y = qRound((pFormularioBloqueio->height() - j->height()) / 2.0);
        j->move(pFormularioBloqueio->mapToGlobal(QPoint(x, y)));
    }
    if (pExibirProgresso) {
        j->fPrbRegistros->setRange(0, pMax);
        j->fPrbRegistros->setValue(pAndamento);
        // Shows the count as, for example, "7 / 20".
        j->fLblAndamentoItens->setText(QStringLiteral("%1 / %2").arg(pAndamento).arg(pMax));
    }
    j->fLblVerificando->setText(pTexto);
    // Only closing the shared window through closeEvent turns this form back on.
    if (pFormularioBloqueio) pFormularioBloqueio->setEnabled(false);
    QCoreApplication::processEvents();
    return j;
}

void ThrdProcessando::Finalizar(ThrdProcessando* pInstancia) {
    // Null and owned windows are ignored. The QPointer turns the delete into a no-op if close()
    // has already destroyed the window; otherwise it is destroyed now.
    if (!pInstancia || pInstancia->fDono) return;
    QPointer<ThrdProcessando> janela(pInstancia);
    janela->close();
    delete janela.data();
}

void ThrdProcessando::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only programmatic shows restart the animation and hide the bar; system-generated show events
    // leave them as they are.
    if (event->spontaneous()) return;
    fAnimacao->Iniciar();
    fPrbRegistros->hide();
}

void ThrdProcessando::closeEvent(QCloseEvent* event) {
    if (fDono) {
        // Held by a running action: only that action ends it.
        event->ignore();
        return;
    }
    fAnimacao->Parar();
    // Only the shared window re-enables a blocking form; a window from CriarFormulario has none.
    if (gCompartilhado == this) {
        gCompartilhado = nullptr;
        if (fFormularioBloqueio) fFormularioBloqueio->setEnabled(true);
    }
    QWidget::closeEvent(event);
}

bool ThrdProcessando::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && watched == fScrollBox->widget()) {
        const int w = fScrollBox->widget()->width();
        const int h = fScrollBox->widget()->height();
        // The content follows the scroll area because it is widget-resizable. Width 803 gives the
        // label 729, keeping the 68 px left offset plus 6; the bar fills from y 80 to the bottom,
        // e.g. height 101 gives 21.
        fLblVerificando->resize(w - 74, fLblVerificando->height());
        fPrbRegistros->setGeometry(0, 80, w, h - 80);
    }
    return QWidget::eventFilter(watched, event);
}

void ThrdProcessando::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the scroll box 11 px from the left and 67 px from the top: 826 x 180 gives 803 x 101.
    if (fScrollBox) fScrollBox->setGeometry(11, 67, width() - 23, height() - 79);
}

// ---------------------------------------------------------------- TProcessamentoAcao

TProcessamentoAcao::TProcessamentoAcao(QWidget* pProprietario, const QString& psMensagem)
    : fJanela(ThrdProcessando::CriarFormulario(pProprietario)) {
    // Set right after creation, so neither closeEvent nor Finalizar ends the window while this
    // action holds it.
    fJanela->fDono = true;
    fJanela->WallpaperIntegrador1()->setEnableFechar(false);
    fJanela->WallpaperIntegrador1()->BotaoFechar()->RecriarGlyphs();
    if (!psMensagem.isEmpty()) fJanela->ExibirMensagem(psMensagem, 0, QString());
}

TProcessamentoAcao::~TProcessamentoAcao() {
    if (!fJanela) return;
    // Cleared first, otherwise Finalizar would return without closing.
    fJanela->fDono = false;
    ThrdProcessando::Finalizar(fJanela);
}

void TProcessamentoAcao::ExibirMensagem(const QString& psMensagem) {
    if (fJanela) fJanela->ExibirMensagem(psMensagem, 0, QString());
}
