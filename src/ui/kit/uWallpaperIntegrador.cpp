/*
 * Builds a borderless window's frame as a child panel of a top-level widget. It paints the
 * background, an optional client area, the logo, the title and the subtitle. It also places the
 * close, maximise and minimise buttons, any extra buttons, three information lines and eight
 * resize grips. Moving, resizing and opening the program folder are done through replaceable
 * functions that by default hand the work to the window system or the desktop. TAreaCliente
 * changes recompute the title band height, relayout and repaint. TBotoesAdicionais calls Organizar
 * unless an update block is open. An event filter on the form keeps the panel covering it and
 * keeps the maximise glyph in step with the window state.
 */
#include "ui/kit/uWallpaperIntegrador.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <stdexcept>

#include "platform/erp/udmLogin.h"

using vtq::ui::corDeTColor;
using vtq::ui::transparente;

namespace {
constexpr quint32 kCorPainel = 14474460;       // RGB 220,220,220
constexpr quint32 kCorTitulo = 6699784;        // RGB 8,59,102
constexpr quint32 kCorSubTitulo = 7960953;     // RGB 121,121,121
constexpr quint32 kCorBorda = 12632256;        // RGB 192,192,192
constexpr quint32 kCorEscuro = 3288877;        // RGB 45,47,50
constexpr quint32 kCorBordaEscuro = 1973274;   // RGB 26,28,30
// Thickness in pixels of each resize grip along the panel's edges.
constexpr int kGrip = 5;
// Caption buttons are 45 by 29 pixels. Organizar spaces them 47 apart, leaving a 2-pixel gap.
constexpr int kLarguraBotao = 45;
constexpr int kAlturaBotao = 29;

const char* const kMensagemProprietario =
    "O componente deve estar em um formulário. Isto é, o Owner deve ser um TForm.";
// Stands for the launch argument on the user line; the argument itself is never shown.
const char* const kMarcadorUsuarioBD = "usuariobd";

// The light theme's client area colour follows the application palette's button colour.
QColor corBotao() {
    return QApplication::palette().color(QPalette::Button);
}

QFont fonteTrebuchet(int pPontos) {
    QFont f(QStringLiteral("Trebuchet MS"));
    f.setPointSize(pPontos);
    return f;
}

// A line of the top right; presses on it never reach the panel (no move from a line).
class TLinhaInfo : public QLabel {
public:
    using QLabel::QLabel;
    // Set only on the program-name line. When empty, releases do nothing and hovering does not
    // underline.
    std::function<void()> fOnClick;

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // The click fires only for a left-button release that ends inside the label, so dragging
        // off the label cancels it.
        if (fOnClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) fOnClick();
    }
    void enterEvent(QEnterEvent*) override { sublinhar(fOnClick != nullptr); }
    void leaveEvent(QEvent*) override { sublinhar(false); }

private:
    void sublinhar(bool pSim) {
        QFont f = font();
        f.setUnderline(pSim);
        setFont(f);
    }
};

// On Windows, starts the file explorer detached with the file preselected. Elsewhere, the desktop
// opens the folder that contains the path, and no file is selected.
void abrirPastaPadrao(const QString& pCaminho) {
#ifdef Q_OS_WIN
    QProcess p;
    p.setProgram(QStringLiteral("explorer.exe"));
    p.setNativeArguments(QStringLiteral("/select,\"%1\"").arg(QDir::toNativeSeparators(pCaminho)));
    p.startDetached();
#else
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(pCaminho).absolutePath()));
#endif
}

void moverPadrao(QWidget* pFormulario) {
    // The move is handed to the window system. Before the native window exists, windowHandle is
    // null and nothing happens.
    if (QWindow* w = pFormulario->windowHandle()) w->startSystemMove();
}

void redimensionarPadrao(QWidget* pFormulario, Qt::Edges pBordas) {
    // Same as moverPadrao, but for an edge-driven system resize. Without a native window, nothing
    // happens.
    if (QWindow* w = pFormulario->windowHandle()) w->startSystemResize(pBordas);
}

}   // namespace

// ---------------------------------------------------------------- TAreaCliente

TAreaCliente::TAreaCliente(QObject* parent)
    : QObject(parent), fColor(corBotao()), fBorderColor(corDeTColor(kCorBorda)) {}

// Copies every setting and emits changed once, even when nothing differs. The panel then relayouts
// and repaints.
void TAreaCliente::Assign(const TAreaCliente& pOutra) {
    fColor = pOutra.fColor;
    fBorderColor = pOutra.fBorderColor;
    fBorderStyle = pOutra.fBorderStyle;
    fMargins = pOutra.fMargins;
    fVisible = pOutra.fVisible;
    fEstilo = pOutra.fEstilo;
    emit changed();
}

void TAreaCliente::setColor(const QColor& pCor) {
    fColor = pCor;
    emit changed();
}

void TAreaCliente::setBorderColor(const QColor& pCor) {
    fBorderColor = pCor;
    emit changed();
}

void TAreaCliente::setBorderStyle(TBorderStyle pEstilo) {
    fBorderStyle = pEstilo;
    emit changed();
}

// Unlike the other setters, an unchanged style emits nothing.
void TAreaCliente::setEstilo(TEstiloWallpaper pEstilo) {
    if (pEstilo == fEstilo) return;
    fEstilo = pEstilo;
    emit changed();
}

void TAreaCliente::setMargins(const QMargins& pMargens) {
    fMargins = pMargens;
    emit changed();
}

void TAreaCliente::setVisible(bool pVisivel) {
    fVisible = pVisivel;
    emit changed();
}

// ---------------------------------------------------------------- TAreaMouseResize

namespace {
struct TGripInfo {
    int codigo;
    Qt::Edges bordas;
    Qt::CursorShape cursor;
};

// Per grip position: a code stored in fResizeMessage, the edges passed to the system resize, and
// the cursor. A value outside the eight positions gets code 0, no edges and the arrow cursor.
TGripInfo infoGrip(TPosicao p) {
    switch (p) {
        case poLeft:
            return {1, Qt::LeftEdge, Qt::SizeHorCursor};
        case poTop:
            return {3, Qt::TopEdge, Qt::SizeVerCursor};
        case poRight:
            return {2, Qt::RightEdge, Qt::SizeHorCursor};
        case poBottom:
            return {6, Qt::BottomEdge, Qt::SizeVerCursor};
        case poLeftTop:
            return {4, Qt::LeftEdge | Qt::TopEdge, Qt::SizeFDiagCursor};
        case poRightTop:
            return {5, Qt::RightEdge | Qt::TopEdge, Qt::SizeBDiagCursor};
        case poLeftBottom:
            return {7, Qt::LeftEdge | Qt::BottomEdge, Qt::SizeBDiagCursor};
        case poRightBottom:
            return {8, Qt::RightEdge | Qt::BottomEdge, Qt::SizeFDiagCursor};
    }
    return {0, {}, Qt::ArrowCursor};
}

// Side grips leave a 5-pixel corner square at each end, since 5 + (H - 11) + 6 = H. For W = 1027
// and H = 621: the left grip is (0, 5, 5, 610), the right grip starts at x 1021, and the bottom
// grip at y 615. The last pixel column and row stay outside every grip.
QRect retanguloGrip(TPosicao p, int W, int H) {
    switch (p) {
        case poLeft:
            return {0, kGrip, kGrip, H - 11};
        case poTop:
            return {kGrip, 0, W - 11, kGrip};
        case poRight:
            return {W - 6, kGrip, kGrip, H - 11};
        case poBottom:
            return {kGrip, H - 6, W - 11, kGrip};
        case poLeftTop:
            return {0, 0, kGrip, kGrip};
        case poRightTop:
            return {W - 6, 0, kGrip, kGrip};
        case poLeftBottom:
            return {0, H - 6, kGrip, kGrip};
        case poRightBottom:
            return {W - 6, H - 6, kGrip, kGrip};
    }
    return {};
}
}   // namespace

// The grip is a child of the panel. Its geometry is set later, by Organizar.
TAreaMouseResize::TAreaMouseResize(TWallpaperIntegrador* pWallpaper, TPosicao pPosicao)
    : QWidget(pWallpaper), fWallpaper(pWallpaper), fPosicao(pPosicao), fResizeMessage(infoGrip(pPosicao).codigo) {
    setCursor(infoGrip(pPosicao).cursor);
    // No background is drawn, so the panel's painting shows through the grip.
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(false);
}

Qt::Edges TAreaMouseResize::Bordas() const {
    return infoGrip(fPosicao).bordas;
}

void TAreaMouseResize::mousePressEvent(QMouseEvent* event) {
    // Taken here in every case: a press on an edge never moves the window.
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    // A maximised window is not resized from its edges. The press is still accepted, so it does
    // not fall through to a move.
    if (fWallpaper->Formulario()->isMaximized()) return;
    fWallpaper->redimensionarPor(*this);
}

// ---------------------------------------------------------------- TBotaoAdicional

TBotaoAdicional::TBotaoAdicional(TWallpaperIntegrador* pWallpaper)
    : fWallpaper(pWallpaper), fBotao(new TBorderButtonVTQ(pWallpaper)) {
    // The glyph comes from a resource picture. setGlyph makes it transparent. The geometry here is
    // temporary until Organizar places the button.
    fBotao->setGlyph(QPixmap(QStringLiteral(":/vtq/kit/NOVOBOTAO.bmp")));
    fBotao->setGeometry(0, 1, kLarguraBotao, kAlturaBotao);
    fBotao->show();
    // The owner's callback is read at click time, so setOnClick can replace it later.
    QObject::connect(fBotao, &TBorderButtonVTQ::clicked, this, [this] {
        if (fOnClick) fOnClick();
    });
}

TBotaoAdicional::~TBotaoAdicional() {
    // The button is a child widget of the panel. Deleting it here removes it from the panel as
    // soon as the item goes away.
    delete fBotao;
}

QString TBotaoAdicional::Hint() const {
    return fBotao->toolTip();
}

void TBotaoAdicional::setHint(const QString& pHint) {
    fBotao->setToolTip(pHint);
}

QPixmap TBotaoAdicional::Glyph() const {
    return fBotao->Glyph();
}

void TBotaoAdicional::setGlyph(const QPixmap& pGlyph) {
    fBotao->setGlyph(pGlyph);
}

// Only records the flag and relayouts. Organizar collapses a hidden item's button to zero height
// rather than hiding the widget.
void TBotaoAdicional::setVisible(bool pVisivel) {
    fVisible = pVisivel;
    fWallpaper->Organizar();
}

void TBotaoAdicional::setOnClick(std::function<void()> pOnClick) {
    fOnClick = std::move(pOnClick);
}

// ---------------------------------------------------------------- TBotoesAdicionais

TBotoesAdicionais::TBotoesAdicionais(TWallpaperIntegrador* pWallpaper) : fWallpaper(pWallpaper) {}

TBotoesAdicionais::~TBotoesAdicionais() = default;

TBotaoAdicional* TBotoesAdicionais::Add() {
    return AddItem(nullptr, -1);
}

// Without pItem, a new item is created for this panel. With pItem, the item is moved here. It is
// taken out of the collection of the panel it currently belongs to, or adopted if that collection
// does not hold it. Its button is then reparented and shown. pIndex outside 0..n appends: with
// three items, an index of -1 or 5 both insert at position 3.
TBotaoAdicional* TBotoesAdicionais::AddItem(TBotaoAdicional* pItem, int pIndex) {
    std::unique_ptr<TBotaoAdicional> item;
    if (!pItem) {
        item.reset(new TBotaoAdicional(fWallpaper));
    } else {
        // Out of the collection that holds it now (this one included), onto this panel.
        TBotoesAdicionais& origem = pItem->fWallpaper->BotoesAdicionais();
        auto it = std::find_if(origem.fItens.begin(), origem.fItens.end(),
                               [pItem](const auto& p) { return p.get() == pItem; });
        if (it != origem.fItens.end()) {
            item = std::move(*it);
            origem.fItens.erase(it);
            // When the source is this collection, the Update at the end covers the removal.
            if (&origem != this) origem.Update();
        } else {
            item.reset(pItem);
        }
        item->fWallpaper = fWallpaper;
        item->fBotao->setParent(fWallpaper);
        item->fBotao->show();
    }
    TBotaoAdicional* resultado = item.get();
    const int n = static_cast<int>(fItens.size());
    const int pos = (pIndex < 0 || pIndex > n) ? n : pIndex;
    fItens.insert(fItens.begin() + pos, std::move(item));
    Update();
    return resultado;
}

void TBotoesAdicionais::Delete(int pIndex) {
    // Erasing destroys the item, and its destructor deletes the button.
    fItens.erase(fItens.begin() + pIndex);
    Update();
}

void TBotoesAdicionais::Clear() {
    fItens.clear();
    Update();
}

// Rebuilds this collection as copies of the other's items, copying tag, hint, glyph, visibility
// and callback. Each copy gets a new button on this panel. Assigning a collection to itself does
// nothing.
void TBotoesAdicionais::Assign(const TBotoesAdicionais& pOutra) {
    if (&pOutra == this) return;
    BeginUpdate();
    fItens.clear();
    for (const auto& origem : pOutra.fItens) {
        TBotaoAdicional* novo = Add();
        novo->setTag(origem->Tag());
        novo->setHint(origem->Hint());
        novo->setGlyph(origem->Glyph());
        novo->fVisible = origem->fVisible;
        novo->setOnClick(origem->fOnClick);
    }
    EndUpdate();
}

void TBotoesAdicionais::EndUpdate() {
    // Update does nothing while the counter is above zero. EndUpdate lowers it without going below
    // zero, then lays out once.
    if (fAtualizando > 0) --fAtualizando;
    Update();
}

void TBotoesAdicionais::Update() {
    if (fAtualizando == 0) fWallpaper->Organizar();
}

// ---------------------------------------------------------------- TVersao

TVersao::TVersao(const QString& pFileVersion) : FFileVersion(pFileVersion) {
    // Needs at least four dot-separated parts. "1.2" leaves every number unparsed, while
    // "1.2.3.4.5" uses the first four. A non-numeric part becomes 0 through toInt.
    const QStringList partes = pFileVersion.split(QLatin1Char('.'));
    if (partes.size() < 4) return;
    FMajor = partes[0].toInt();
    FMinor = partes[1].toInt();
    FRelease = partes[2].toInt();
    FBuild = partes[3].toInt();
}

// Reads the version string the application has set. It is empty when none was set.
QString TVersao::GetFileVersion() {
    return TVersao(QCoreApplication::applicationVersion()).FileVersion();
}

// ---------------------------------------------------------------- TWallpaperIntegrador

QWidget* TWallpaperIntegrador::exigirFormulario(QWidget* pFormulario) {
    // Runs inside the base class initializer, so a null or non-window owner throws before the
    // panel is constructed.
    if (!pFormulario || !pFormulario->isWindow()) throw std::invalid_argument(kMensagemProprietario);
    return pFormulario;
}

// The size set here is a starting value. When the form has no layout, the geometry set further
// down and the event filter make the panel cover the form.
TWallpaperIntegrador::TWallpaperIntegrador(QWidget* pFormulario)
    : QWidget(exigirFormulario(pFormulario)),
      fFormParent(pFormulario),
      fCaption(pFormulario->windowTitle()),
      fAreaCliente(std::make_unique<TAreaCliente>()),
      fFontTitulo(fonteTrebuchet(20)),
      fCorFontTitulo(corDeTColor(kCorTitulo)),
      fFontSubTitulo(fonteTrebuchet(10)),
      fCorFontSubTitulo(corDeTColor(kCorSubTitulo)),
      fCaptionSub(QStringLiteral("Customização")),
      fCor(corDeTColor(kCorPainel)),
      fMoverJanela(moverPadrao),
      fRedimensionarJanela(redimensionarPadrao),
      fAbrirPastaPrograma(abrirPastaPadrao) {
    resize(1027, 621);
    // The panel is the window's frame.
    if (!(fFormParent->windowFlags() & Qt::FramelessWindowHint))
        fFormParent->setWindowFlag(Qt::FramelessWindowHint, true);
    // Created before anything can call Organizar, which reads this collection.
    fBotoesAdicionais = std::make_unique<TBotoesAdicionais>(this);

    // Builds one right-aligned information line. Organizar later sets its position from the width
    // that montarLinhas gives it.
    auto linha = [this](const char* nome) {
        auto* l = new TLinhaInfo(this);
        l->setObjectName(QString::fromLatin1(nome));
        l->setFont(fonteTrebuchet(8));
        l->setAlignment(Qt::AlignRight | Qt::AlignTop);
        return l;
    };
    fLabelVersao = linha("lblVersao");
    fLabelUsuario = linha("lblUsuario");
    auto* programa = linha("lblNomePrograma");
    programa->setCursor(Qt::PointingHandCursor);
    programa->fOnClick = [this] { fAbrirPastaPrograma(QCoreApplication::applicationFilePath()); };
    fLabelNomePrograma = programa;

    // Connected before the caption buttons exist. Until fBotaoFechar is set, Organizar returns at
    // once, so an early change cannot touch missing widgets.
    connect(fAreaCliente.get(), &TAreaCliente::changed, this, [this] {
        calcularAlturaTitulo();
        Organizar();
        update();
    });

    fBotaoFechar = new TBotaoFechar(this);
    fBotaoFechar->setObjectName(QStringLiteral("btnFechar"));
    connect(fBotaoFechar, &TBorderButtonVTQ::clicked, this, [this] { fFormParent->close(); });
    fBotaoMaximizar = new TBotaoMaximizar(this);
    fBotaoMaximizar->setObjectName(QStringLiteral("btnMaximizar"));
    connect(fBotaoMaximizar, &TBorderButtonVTQ::clicked, this, &TWallpaperIntegrador::AlternarMaximizar);
    fBotaoMinimizar = new TBotaoMinimizar(this);
    fBotaoMinimizar->setObjectName(QStringLiteral("btnMinimizar"));
    connect(fBotaoMinimizar, &TBorderButtonVTQ::clicked, this, [] {
        // Minimises the application: every visible top-level window.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) w->showMinimized();
    });

    CarregarLogoDosResources();
    // Needs the logo and the user line, so it runs after both are created.
    calcularAlturaTitulo();
    // Created after the caption buttons, so they lie above them where they overlap.
    for (int p = poLeft; p <= poRightBottom; ++p) fGrips[p] = new TAreaMouseResize(this, static_cast<TPosicao>(p));
    // Label text and widths must be set before Organizar right-aligns the lines.
    montarLinhas();
    if (!fFormParent->layout()) setGeometry(fFormParent->rect());
    Organizar();
    fFormParent->installEventFilter(this);
}

TWallpaperIntegrador::~TWallpaperIntegrador() {
    if (fFormParent) fFormParent->removeEventFilter(this);
    // Extra buttons are children of the panel; free the items while it still exists.
    fBotoesAdicionais.reset();
}

// The three caption buttons are reached only through these enable flags. Disabling maximise also
// stops the double-click toggle, because AlternarMaximizar checks it.
bool TWallpaperIntegrador::EnableFechar() const {
    return fBotaoFechar->isEnabled();
}
void TWallpaperIntegrador::setEnableFechar(bool pHabilitado) {
    fBotaoFechar->setEnabled(pHabilitado);
}
bool TWallpaperIntegrador::EnableMaximizar() const {
    return fBotaoMaximizar->isEnabled();
}
void TWallpaperIntegrador::setEnableMaximizar(bool pHabilitado) {
    fBotaoMaximizar->setEnabled(pHabilitado);
}
bool TWallpaperIntegrador::EnableMinimizar() const {
    return fBotaoMinimizar->isEnabled();
}
void TWallpaperIntegrador::setEnableMinimizar(bool pHabilitado) {
    fBotaoMinimizar->setEnabled(pHabilitado);
}

// White-on-black glyphs for the three caption buttons. Extra buttons are left as they are.
void TWallpaperIntegrador::setInverterBotoesSistema(bool pInverter) {
    fInverterBotoesSistema = pInverter;
    fBotaoFechar->setCorFrenteInvertida(pInverter);
    fBotaoMaximizar->setCorFrenteInvertida(pInverter);
    fBotaoMinimizar->setCorFrenteInvertida(pInverter);
    update();
}

void TWallpaperIntegrador::setTitulo(const QString& pTitulo) {
    if (pTitulo == fCaption) return;
    fCaption = pTitulo;
    update();
}

void TWallpaperIntegrador::setSubTitulo(const QString& pSubTitulo) {
    if (pSubTitulo == fCaptionSub) return;
    fCaptionSub = pSubTitulo;
    update();
}

// The caption glyphs are redrawn after the colour is stored, so they are drawn for the new panel
// colour.
void TWallpaperIntegrador::setCor(const QColor& pCor) {
    fCor = pCor;
    fBotaoFechar->RecriarGlyphs();
    fBotaoMaximizar->RecriarGlyphs();
    fBotaoMinimizar->RecriarGlyphs();
    update();
}

// Called by both title setters. The three lines are recoloured through their palettes to follow
// the title colour.
void TWallpaperIntegrador::fonteTituloAlterada() {
    // The lines take the title's colour, so they stay readable on the dark theme.
    fCorLinhas = fCorFontTitulo;
    for (QLabel* l : {fLabelVersao, fLabelUsuario, fLabelNomePrograma}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, fCorLinhas);
        l->setPalette(p);
    }
    update();
}

void TWallpaperIntegrador::setFontTitulo(const QFont& pFonte) {
    fFontTitulo = pFonte;
    fonteTituloAlterada();
}

void TWallpaperIntegrador::setCorFontTitulo(const QColor& pCor) {
    fCorFontTitulo = pCor;
    fonteTituloAlterada();
}

void TWallpaperIntegrador::setFontSubTitulo(const QFont& pFonte) {
    fFontSubTitulo = pFonte;
    update();
}

void TWallpaperIntegrador::setCorFontSubTitulo(const QColor& pCor) {
    fCorFontSubTitulo = pCor;
    update();
}

void TWallpaperIntegrador::setLogotipo(const QPixmap& pLogo) {
    fLogotipo = pLogo;
    logoAlterado();
}

void TWallpaperIntegrador::setLogotipoVisivel(bool pVisivel) {
    fLogotipoVisivel = pVisivel;
    logoAlterado();
}

// Hidden means no logo at all. Otherwise a logo that was never set, or was set empty, falls back
// to the built-in picture.
QPixmap TWallpaperIntegrador::LogotipoExibido() const {
    if (!fLogotipoVisivel) return {};
    return fLogotipo.isNull() ? fLogotipoIntegrador : fLogotipo;
}

// The stored logo is replaced by its transparent form. Then the band height, the lines and the
// layout are recomputed, in the order Organizar depends on.
void TWallpaperIntegrador::logoAlterado() {
    fLogotipo = transparente(fLogotipo);
    calcularAlturaTitulo();
    montarLinhas();
    Organizar();
    update();
}

// The user setters skip unchanged text. They rebuild the lines and relayout. The labels repaint
// themselves, so the panel is not repainted.
void TWallpaperIntegrador::setUsuarioSistema(const QString& pTexto) {
    if (pTexto == fUsuarioSistema) return;
    fUsuarioSistema = pTexto;
    montarLinhas();
    Organizar();
}

void TWallpaperIntegrador::setUsuarioBD(const QString& pTexto) {
    if (pTexto == fUsuarioBD) return;
    fUsuarioBD = pTexto;
    montarLinhas();
    Organizar();
}

void TWallpaperIntegrador::setUsuarioBDParamStr(bool pParamStr) {
    if (pParamStr == fUsuarioBDParamStr) return;
    fUsuarioBDParamStr = pParamStr;
    montarLinhas();
    Organizar();
}

// Turns off the launch-argument mode first, so the composed login text is what appears. Without
// dmLogin, the database part of the line is cleared.
void mostrarUsuarioLogado(TWallpaperIntegrador& pMoldura) {
    pMoldura.setUsuarioBDParamStr(false);
    pMoldura.setUsuarioBD(dmLogin ? QStringLiteral("Usuário Logado: %1 - %2 | Usuário BD: %3 | BD: %4")
                                        .arg(dmLogin->MMatricula)
                                        .arg(dmLogin->Nome, dmLogin->EsquemaOwner, dmLogin->Banco)
                                  : QString());
}

// twCustom keeps whatever the caller has set. The dark and light themes set, in turn: the panel
// colour (which redraws the glyphs), the client area fill and border, the glyph inversion, both
// text colours, and finally the logo, which triggers a relayout.
void TWallpaperIntegrador::setTema(TTemaWallpaper pTema) {
    if (pTema == twCustom) return;
    const bool escuro = pTema == twEscuro;
    setCor(escuro ? corDeTColor(kCorEscuro) : corDeTColor(kCorPainel));
    fAreaCliente->setColor(escuro ? corDeTColor(kCorEscuro) : corBotao());
    fAreaCliente->setBorderColor(escuro ? corDeTColor(kCorBordaEscuro) : corDeTColor(kCorBorda));
    setInverterBotoesSistema(escuro);
    const QColor texto = escuro ? QColor(Qt::white) : corDeTColor(kCorTitulo);
    setCorFontTitulo(texto);
    setCorFontSubTitulo(texto);
    setLogotipo(escuro ? fLogotipoIntegradorTheme : fLogotipoIntegrador);
}

void TWallpaperIntegrador::CarregarLogoDosResources() {
    // Loads the built-in pictures once. A second call keeps the ones already loaded.
    if (!fLogotipoIntegrador.isNull()) return;
    fLogotipoIntegrador = QPixmap(QStringLiteral(":/vtq/kit/INTEGRADOR.png"));
    fLogotipoIntegradorTheme = QPixmap(QStringLiteral(":/vtq/kit/INTEGRADORTHEME.png"));
}

int TWallpaperIntegrador::alturaBlocoTexto() const {
    // The height of a line of each font (the cell of "Âç": accent above, descender below).
    return QFontMetrics(fFontSubTitulo).height() + QFontMetrics(fFontTitulo).height() + 3;
}

// The band must fit the logo plus the top margin and 10 pixels. It must also fit the top margin
// plus the larger of the user line plus 32 and the two-line text block. For example, with a top
// margin of 10 and a logo 60 pixels high, the first term is 80. The user line is skipped while the
// labels do not yet exist.
void TWallpaperIntegrador::calcularAlturaTitulo() {
    const int topo = fAreaCliente->Margins().top();
    const QPixmap logo = LogotipoExibido();
    const int alturaLogo = logo.isNull() ? 0 : logo.height();
    const int alturaUsuario = fLabelUsuario ? fLabelUsuario->sizeHint().height() : 0;
    fAlturaTitulo = std::max(alturaLogo + topo + 10, topo + std::max(alturaUsuario + 32, alturaBlocoTexto()));
}

// The user line joins the database part and the system user after trimming both, with no
// separator. "X " and " Y" give "XY". In argument mode, the placeholder appears only when the
// program was started with at least one argument.
void TWallpaperIntegrador::montarLinhas() {
    fLabelVersao->setText(QStringLiteral("Versão: ") + TVersao::GetFileVersion());
    QString bd;
    if (fUsuarioBDParamStr) {
        // The launch argument is never put on screen; the placeholder says there is one.
        if (QCoreApplication::arguments().size() > 1) bd = QString::fromLatin1(kMarcadorUsuarioBD);
    } else if (!fUsuarioBD.trimmed().isEmpty()) {
        bd = fUsuarioBD;
    }
    fLabelUsuario->setText(bd.trimmed() + fUsuarioSistema.trimmed());
    fLabelNomePrograma->setText(QStringLiteral("Aplicativo: ") +
                                QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    for (QLabel* l : {fLabelVersao, fLabelUsuario, fLabelNomePrograma}) l->adjustSize();
}

// Caption buttons are placed from the right edge leftwards, 47 pixels apart. With W = 1027: close
// at x 981, maximise at 934, minimise at 887. Visible extra buttons follow in reverse collection
// order, so the first item ends up leftmost. Lines are right-aligned to the right margin and
// stacked 15 pixels apart above the user line.
void TWallpaperIntegrador::Organizar() {
    if (!fBotaoFechar) return;
    const int W = width();
    const int H = height();
    int esquerda = W - 46;
    auto colocar = [&](QWidget* b) {
        b->setGeometry(esquerda, 1, kLarguraBotao, kAlturaBotao);
        esquerda -= 47;
    };
    colocar(fBotaoFechar);
    colocar(fBotaoMaximizar);
    colocar(fBotaoMinimizar);
    // Hidden items keep their x position and width but get zero height, so they take no place in
    // the row and show nothing.
    for (int i = fBotoesAdicionais->Count() - 1; i >= 0; --i) {
        TBotaoAdicional* item = fBotoesAdicionais->Items(i);
        if (item->Visible())
            colocar(item->Botao());
        else
            item->Botao()->resize(item->Botao()->width(), 0);
    }

    const QMargins m = fAreaCliente->Margins();
    for (QLabel* l : {fLabelVersao, fLabelUsuario, fLabelNomePrograma}) l->move(W - 1 - m.right() - l->width(), l->y());
    // A short band (no logo) would put the version line over the caption buttons: keep it below them.
    const int topoUsuario =
        std::max(fAlturaTitulo - (m.top() - 10) - fLabelUsuario->height(), 1 + kAlturaBotao + 1 + 30);
    fLabelUsuario->move(fLabelUsuario->x(), topoUsuario);
    fLabelNomePrograma->move(fLabelNomePrograma->x(), topoUsuario - 15);
    fLabelVersao->move(fLabelVersao->x(), topoUsuario - 30);

    // Grips are repositioned last, from the same width and height, so they follow every resize.
    for (TAreaMouseResize* g : fGrips)
        if (g) g->setGeometry(retanguloGrip(g->Posicao(), W, H));
}

// The top is always the band height. The top-band style spans the panel from x 1 to the right edge
// and down to the bottom, ignoring those margins.
QRect TWallpaperIntegrador::RetanguloAreaCliente() const {
    QMargins m = fAreaCliente->Margins();
    m.setTop(fAlturaTitulo);
    if (fAreaCliente->Estilo() == ewFaixaSuperior) {
        m.setLeft(1);
        m.setRight(0);
        m.setBottom(0);
    }
    // The rectangle from (left, top) to (W - right - 1, H - bottom - 1), right and bottom exclusive.
    return QRect(QPoint(m.left(), m.top()), QPoint(width() - m.right() - 2, height() - m.bottom() - 2));
}

// The subtitle goes 10 pixels from the top. It is centred against the logo's height only when the
// title ends left of the program-name line and a logo is shown. For example, a logo 60 high and a
// text block 50 high give y 15. A block taller than the logo keeps y 10.
QPoint TWallpaperIntegrador::PosicaoSubTitulo() const {
    const QPixmap logo = LogotipoExibido();
    const int x = PosicaoTitulo().x();
    int y = 10;
    const int larguraTitulo = QFontMetrics(fFontTitulo).horizontalAdvance(fCaption);
    if (x + larguraTitulo < fLabelNomePrograma->x() && !logo.isNull() && logo.height() > 0) {
        const int meio = (logo.height() - alturaBlocoTexto()) / 2;
        y = meio < 0 ? 10 : meio + 10;
    }
    return {x, y};
}

QPoint TWallpaperIntegrador::PosicaoTitulo() const {
    const QPixmap logo = LogotipoExibido();
    // The title starts 20 pixels right of the logo, or 10 pixels from the left without one. Its y
    // stays at 30 whatever the subtitle's position.
    return {logo.isNull() ? 10 : logo.width() + 20, 30};
}

void TWallpaperIntegrador::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(Qt::black);
    p.setBrush(fCor);
    // The panel is filled with its colour, with a one-pixel black outline all round.
    p.drawRect(0, 0, width() - 1, height() - 1);

    if (fAreaCliente->Visible()) {
        p.save();
        const bool faixa = fAreaCliente->Estilo() == ewFaixaSuperior;
        QColor caneta = fAreaCliente->Color();
        // In the top-band style the outline takes the fill colour, so no border shows. Otherwise,
        // a single border uses the border colour, and any other border style uses the panel
        // colour.
        if (!faixa) caneta = fAreaCliente->BorderStyle() == bsSingle ? fAreaCliente->BorderColor() : fCor;
        p.setPen(caneta);
        p.setBrush(fAreaCliente->Color());
        const QRect r = RetanguloAreaCliente();
        p.drawRect(r.x(), r.y(), r.width() - 1, r.height() - 1);
        p.restore();
    }

    const QPixmap logo = LogotipoExibido();
    // The target rectangle is 5 pixels wider than the logo, so drawPixmap stretches it that much
    // horizontally.
    if (!logo.isNull()) p.drawPixmap(QRect(10, 10, logo.width() + 5, logo.height()), logo);

    const QPoint sub = PosicaoSubTitulo();
    const QPoint tit = PosicaoTitulo();
    // Both texts are clipped to the width from the subtitle's x to the panel's right edge. That
    // same width is also used for the title, which starts at the same x.
    const int livre = std::max(0, width() - sub.x());
    p.setBrush(Qt::NoBrush);
    p.setFont(fFontSubTitulo);
    p.setPen(fCorFontSubTitulo);
    p.drawText(QRect(sub.x(), sub.y(), livre, QFontMetrics(fFontSubTitulo).height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, fCaptionSub);
    p.setFont(fFontTitulo);
    p.setPen(fCorFontTitulo);
    p.drawText(QRect(tit.x(), tit.y(), livre, QFontMetrics(fFontTitulo).height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, fCaption);
}

void TWallpaperIntegrador::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // Only presses on the panel itself: a press a child control let through does not move.
    if (event->button() == Qt::LeftButton && pos.y() < fAlturaTitulo && !childAt(pos)) {
        event->accept();
        fMoverJanela(fFormParent);
        return;
    }
    QWidget::mousePressEvent(event);
}

void TWallpaperIntegrador::mouseDoubleClickEvent(QMouseEvent* event) {
    // Unlike a press, a double-click counts anywhere on the bare panel, not only in the band. The
    // signal is emitted before the window state toggles.
    if (event->button() != Qt::LeftButton || childAt(event->position().toPoint())) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    emit duploClique();
    AlternarMaximizar();
}

void TWallpaperIntegrador::AlternarMaximizar() {
    if (!fBotaoMaximizar->isEnabled()) return;
    if (fFormParent->isMaximized())
        fFormParent->showNormal();
    else
        fFormParent->showMaximized();
    // The glyph is set from the resulting state, not the requested one. That covers a window
    // system that refuses the change.
    fBotaoMaximizar->setMaximizado(fFormParent->isMaximized());
}

void TWallpaperIntegrador::redimensionarPor(const TAreaMouseResize& pGrip) {
    fRedimensionarJanela(fFormParent, pGrip.Bordas());
}

void TWallpaperIntegrador::setMoverJanela(std::function<void(QWidget*)> pMover) {
    fMoverJanela = std::move(pMover);
}

void TWallpaperIntegrador::setRedimensionarJanela(std::function<void(QWidget*, Qt::Edges)> pRedimensionar) {
    fRedimensionarJanela = std::move(pRedimensionar);
}

void TWallpaperIntegrador::setAbrirPastaPrograma(std::function<void(const QString&)> pAbrir) {
    fAbrirPastaPrograma = std::move(pAbrir);
}

// A resize is also the point where maximising or restoring takes effect. So the glyph is synced
// here, then everything is laid out for the new size.
void TWallpaperIntegrador::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fBotaoMaximizar->setMaximizado(fFormParent->isMaximized());
    Organizar();
}

bool TWallpaperIntegrador::eventFilter(QObject* watched, QEvent* event) {
    if (watched == fFormParent) {
        // Without a layout on the form, the panel is kept covering the form's whole rectangle. The
        // filter never consumes an event, so the form still handles them all itself.
        if (event->type() == QEvent::Resize && !fFormParent->layout()) setGeometry(fFormParent->rect());
        if (event->type() == QEvent::WindowStateChange) fBotaoMaximizar->setMaximizado(fFormParent->isMaximized());
    }
    return QWidget::eventFilter(watched, event);
}
