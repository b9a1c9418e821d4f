/*
 * Draws window-border buttons (minimize, maximize or restore, close) as a flat widget that fills
 * its background only while the mouse is over it and centres a glyph. Three flags drive both
 * painting and the click: FMouseInControl, FStateDown and FDragging. The enter, leave, press,
 * release and enable events keep them consistent. Each subclass paints its glyphs pixel by pixel
 * in CriarGlyphs, and the background colour around the glyph is made transparent. The mouse-down
 * background follows the mouse-over one through corSombra unless it was set explicitly, and the
 * fCorFundoAtribuida flags record which colours were set.
 */
#include "ui/kit/uBorderButtonVTQ.h"

#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace vtq::ui {
// The colour is packed with red in the lowest byte, then green, then blue, so 0x0000FF gives pure
// red.
QColor corDeTColor(quint32 pCor) {
    return QColor(static_cast<int>(pCor & 0xFF), static_cast<int>((pCor >> 8) & 0xFF),
                  static_cast<int>((pCor >> 16) & 0xFF));
}

QColor corSombra(const QColor& pCor, int pLuminancia) {
    const QColor rgb = pCor.toRgb();
    const int maior = std::max({rgb.red(), rgb.green(), rgb.blue()});
    const int menor = std::min({rgb.red(), rgb.green(), rgb.blue()});
    // Lightness on the 0..240 scale, rounded as the window system's HLS conversion does.
    const int luz = ((maior + menor) * 240 + 255) / 510;
    // The adjusted lightness is clamped to the scale's ends. The hue and saturation are kept, and
    // only the lightness is replaced.
    const int nova = std::clamp(luz + pLuminancia, 0, 240);
    float h = 0, s = 0, l = 0;
    rgb.getHslF(&h, &s, &l);
    if (h < 0) h = 0;   // achromatic
    const QColor r = QColor::fromHslF(h, s, static_cast<float>(nova) / 240.0f).toRgb();
    return QColor(r.red(), r.green(), r.blue());   // 8 bits per channel, as painted
}

QPixmap transparentePorCanto(const QImage& pImagem) {
    if (pImagem.isNull()) return {};
    QImage img = pImagem.convertToFormat(QImage::Format_ARGB32);
    // The key colour is taken from the bottom-left pixel. Every pixel of that colour becomes fully
    // transparent, wherever it lies.
    const QRgb chave = img.pixel(0, img.height() - 1);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixel(x, y) == chave) img.setPixel(x, y, 0);
    return QPixmap::fromImage(img);
}

QPixmap transparente(const QPixmap& pPixmap) {
    // A pixmap that already has an alpha channel is returned unchanged and is not keyed.
    if (pPixmap.isNull() || pPixmap.hasAlphaChannel()) return pPixmap;
    return transparentePorCanto(pPixmap.toImage());
}
}   // namespace vtq::ui

using vtq::ui::corDeTColor;

namespace {
constexpr quint32 kCorFundoMouseOver = 15066597;   // RGB 229,229,229
constexpr quint32 kCorFundoMouseDown = 13421772;   // RGB 204,204,204
constexpr quint32 kBranco = 16777215;
constexpr quint32 kPreto = 0;
constexpr quint32 kCinzaDesabilitado = 12632256;   // RGB 192,192,192
constexpr quint32 kFecharMouseOver = 2298344;      // RGB 232,17,35
constexpr quint32 kFecharMouseDown = 8024305;      // RGB 241,112,122

// A small bitmap drawn pixel by pixel like the window system's pen: lines leave out their last point.
class TBitmap {
public:
    TBitmap(int pLargura, int pAltura, quint32 pFundo) : fImagem(pLargura, pAltura, QImage::Format_RGB32) {
        fImagem.fill(corDeTColor(pFundo));
    }
    void ponto(int x, int y, quint32 pCor) {
        if (fImagem.rect().contains(x, y)) fImagem.setPixelColor(x, y, corDeTColor(pCor));
    }
    // Stepping stops on reaching (x1, y1) without painting it, so linha(1, 0, 11, 0) paints x =
    // 1..10. Points outside the bitmap are silently dropped by ponto.
    void linha(int x0, int y0, int x1, int y1, quint32 pCor) {
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int erro = dx + dy;
        while (x0 != x1 || y0 != y1) {
            ponto(x0, y0, pCor);
            const int e2 = 2 * erro;
            if (e2 >= dy) {
                erro += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                erro += dx;
                y0 += sy;
            }
        }
    }
    void polilinha(std::initializer_list<QPoint> pPontos, quint32 pCor) {
        const QPoint* anterior = nullptr;
        for (const QPoint& p : pPontos) {
            if (anterior) linha(anterior->x(), anterior->y(), p.x(), p.y(), pCor);
            anterior = &p;
        }
    }
    // Outline of the rectangle from (l, t) to (r, b), right and bottom edges exclusive.
    void retangulo(int l, int t, int r, int b, quint32 pCor) {
        // Each segment leaves out its end point. The next segment starts there, and the corner (l,
        // t) is painted by the first segment, so the outline closes.
        polilinha({{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}, {l, t}}, pCor);
        ponto(l, t, pCor);
    }
    // Every pixel of the bottom-left pixel's colour becomes transparent.
    QPixmap transparente() const { return vtq::ui::transparentePorCanto(fImagem); }

private:
    QImage fImagem;
};

QPixmap barra(quint32 pFrente, quint32 pFundo) {
    TBitmap b(11, 1, pFundo);
    // On an 11 × 1 bitmap, x = 0 keeps the background. That pixel is also the bottom-left one, so
    // the background becomes the transparent key.
    b.linha(1, 0, 11, 0, pFrente);
    return b.transparente();
}

QPixmap cruz(quint32 pFrente, quint32 pSombra, quint32 pFundo) {
    TBitmap b(12, 12, pFundo);
    b.linha(2, 1, 11, 10, pSombra);
    b.linha(1, 2, 10, 11, pSombra);
    b.linha(1, 9, 10, 0, pSombra);
    b.linha(2, 10, 11, 1, pSombra);
    // The shadow lines are drawn first, one pixel off each diagonal, and the foreground diagonals
    // are painted over them. The corner (0, 11) is never painted, so the background is the key.
    b.linha(1, 1, 11, 11, pFrente);
    b.linha(1, 10, 11, 0, pFrente);
    return b.transparente();
}

QPixmap quadrado(quint32 pFrente, quint32 pFundo) {
    TBitmap b(12, 12, pFundo);
    // The outline runs from (1, 1) to (10, 10) on a 12 × 12 bitmap.
    b.retangulo(1, 1, 11, 11, pFrente);
    return b.transparente();
}

QPixmap restaurar(quint32 pFrente, quint32 pFundo) {
    TBitmap b(12, 12, pFundo);
    b.retangulo(1, 3, 9, 11, pFrente);
    // The front window is the rectangle (1, 3)–(8, 10). This polyline draws the window behind it,
    // up and to the right, as its top and right edges only.
    b.polilinha({{3, 2}, {3, 1}, {10, 1}, {10, 8}, {8, 8}}, pFrente);
    return b.transparente();
}

struct TCoresGlyph {
    quint32 frente;
    quint32 fundo;
};

// Colours of a normal glyph: grey on black when disabled (only buttons that have a disabled face),
// white on black when inverted, else black on white.
TCoresGlyph coresNormais(const TBorderButtonVTQ& pBotao, bool pTemFaceDesabilitada) {
    // The disabled face takes priority over the inverted colours.
    if (pTemFaceDesabilitada && !pBotao.isEnabled()) return {kCinzaDesabilitado, kPreto};
    if (pBotao.CorFrenteInvertida()) return {kBranco, kPreto};
    return {kPreto, kBranco};
}
}   // namespace

TBorderButtonVTQ::TBorderButtonVTQ(QWidget* parent)
    : QWidget(parent),
      fCorFundoMouseOver(corDeTColor(kCorFundoMouseOver)),
      fCorFundoMouseDown(corDeTColor(kCorFundoMouseDown)) {
    // The default size is 44 × 28. Hover is enabled so that enter and leave events arrive.
    setGeometry(0, 0, 44, 28);
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, corDeTColor(kCorFundoMouseOver));
    setPalette(p);
}

void TBorderButtonVTQ::setGlyph(const QPixmap& pGlyph) {
    FGlyph = vtq::ui::transparente(pGlyph);
    update();
}

void TBorderButtonVTQ::setGlyphMouseOver(const QPixmap& pGlyph) {
    fGlyphMouseOver = vtq::ui::transparente(pGlyph);
    update();
}

void TBorderButtonVTQ::setGlyphMouseDown(const QPixmap& pGlyph) {
    fGlyphMouseDown = vtq::ui::transparente(pGlyph);
    update();
}

void TBorderButtonVTQ::setMargin(int pMargin) {
    // Values below -1 are ignored, as is setting the current value again.
    if (pMargin < -1 || pMargin == FMargin) return;
    FMargin = pMargin;
    update();
}

void TBorderButtonVTQ::setCorFundoMouseOver(const QColor& pCor) {
    if (pCor == fCorFundoMouseOver) return;
    fCorFundoMouseOver = pCor;
    fCorFundoAtribuida |= cfMouseOver;
    // Until a mouse-down colour has been set, it follows the mouse-over colour through corSombra.
    if (!fCorFundoAtribuida.testFlag(cfMouseDown)) fCorFundoMouseDown = vtq::ui::corSombra(pCor);
    update();
}

void TBorderButtonVTQ::setCorFundoMouseDown(const QColor& pCor) {
    if (pCor == fCorFundoMouseDown) return;
    fCorFundoMouseDown = pCor;
    fCorFundoAtribuida |= cfMouseDown;
    update();
}

void TBorderButtonVTQ::setCorFundoAtribuida(TCorFundoAtribuida pAtribuida) {
    if (pAtribuida == fCorFundoAtribuida) return;
    fCorFundoAtribuida = pAtribuida;
    // Dropping a flag restores that colour's default. The mouse-down default is derived from the
    // mouse-over colour as it stands after this step.
    if (!pAtribuida.testFlag(cfMouseOver)) fCorFundoMouseOver = corDeTColor(kCorFundoMouseOver);
    if (!pAtribuida.testFlag(cfMouseDown)) fCorFundoMouseDown = vtq::ui::corSombra(fCorFundoMouseOver);
    update();
}

void TBorderButtonVTQ::setCorFrenteInvertida(bool pInvertida) {
    if (pInvertida == fCorFrenteInvertida) return;
    fCorFrenteInvertida = pInvertida;
    RecriarGlyphs();
}

void TBorderButtonVTQ::RecriarGlyphs() {
    CriarGlyphs();
    update();
}

QPixmap TBorderButtonVTQ::glyphAtual() const {
    // The pressed glyph wins over the hover glyph, and both apply only while the mouse is in the
    // control. A missing face falls back to the next one in line.
    if (FMouseInControl && FStateDown && !fGlyphMouseDown.isNull()) return fGlyphMouseDown;
    if (FMouseInControl && !fGlyphMouseOver.isNull()) return fGlyphMouseOver;
    return FGlyph;
}

void TBorderButtonVTQ::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    if (FMouseInControl) p.fillRect(rect(), FStateDown ? fCorFundoMouseDown : fCorFundoMouseOver);
    const QPixmap g = glyphAtual();
    if (g.isNull()) return;
    // Integer division truncating towards zero, also for a glyph larger than the button.
    const int esquerda = (width() - g.width()) / 2;
    const int topo = (height() - g.height()) / 2;
    p.drawPixmap(esquerda, topo, g);
}

void TBorderButtonVTQ::mouseEntrou() {
    // A disabled button ignores enter and leave, so it never shows a hover background.
    if (FMouseInControl || !isEnabled()) return;
    FMouseInControl = true;
    update();
}

void TBorderButtonVTQ::mouseSaiu() {
    if (!FMouseInControl || !isEnabled()) return;
    FMouseInControl = false;
    update();
}

void TBorderButtonVTQ::atualizarRastreio() {
    if (!isEnabled()) return;
    // Used on re-enabling to catch up with a mouse that moved in or out while the button was
    // disabled.
    if (rect().contains(mapFromGlobal(QCursor::pos())) && underMouse())
        mouseEntrou();
    else
        mouseSaiu();
}

void TBorderButtonVTQ::enterEvent(QEnterEvent*) {
    mouseEntrou();
}

void TBorderButtonVTQ::leaveEvent(QEvent*) {
    mouseSaiu();
}

void TBorderButtonVTQ::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isEnabled()) return;
    if (!FStateDown) {
        FStateDown = true;
        update();
    }
    // FDragging marks a press that started on this button. Only such a press can become a click on
    // release.
    FDragging = true;
}

void TBorderButtonVTQ::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second press of a double click presses the button again.
    mousePressEvent(event);
}

void TBorderButtonVTQ::mouseMoveEvent(QMouseEvent* event) {
    if (!FDragging && !FMouseInControl && isEnabled() && rect().contains(event->position().toPoint())) mouseEntrou();
}

void TBorderButtonVTQ::mouseReleaseEvent(QMouseEvent* event) {
    if (!FDragging) return;
    FDragging = false;
    const QPoint pos = event->position().toPoint();
    // The release position is checked against the widget's own size to decide whether it counts as
    // a click.
    const bool clique = pos.x() >= 0 && pos.x() < width() && pos.y() >= 0 && pos.y() <= height();
    FStateDown = false;
    FMouseInControl = false;
    if (clique) {
        update();
        emit clicked();
    }
    // The release position says whether the mouse is still over the button.
    if (isEnabled() && rect().contains(pos)) mouseEntrou();
    update();
}

void TBorderButtonVTQ::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            // Disabling clears every mouse state, so a button enabled later does not start out
            // pressed or hovered.
            FMouseInControl = false;
            FStateDown = false;
            FDragging = false;
        } else {
            atualizarRastreio();
        }
        update();
    } else if (event->type() == QEvent::PaletteChange) {
        update();
    }
    QWidget::changeEvent(event);
}

TBotaoMinimizar::TBotaoMinimizar(QWidget* parent) : TBorderButtonVTQ(parent) {
    CriarGlyphs();
}

void TBotaoMinimizar::CriarGlyphs() {
    // The minimize glyph has no disabled face and only looks at the inverted flag.
    const TCoresGlyph normal = CorFrenteInvertida() ? TCoresGlyph{kBranco, kPreto} : TCoresGlyph{kPreto, kBranco};
    setGlyph(barra(normal.frente, normal.fundo));
    setGlyphMouseOver(barra(kPreto, kBranco));
    setGlyphMouseDown(barra(kPreto, kBranco));
}

TBotaoFechar::TBotaoFechar(QWidget* parent) : TBorderButtonVTQ(parent) {
    CriarGlyphs();
    setCorFundoMouseOver(corDeTColor(kFecharMouseOver));
    setCorFundoMouseDown(corDeTColor(kFecharMouseDown));
    // Both colours are marked as set, so neither is replaced by a default or a derived shade.
    setCorFundoAtribuida(cfMouseOver | cfMouseDown);
}

void TBotaoFechar::CriarGlyphs() {
    const TCoresGlyph normal = coresNormais(*this, true);
    setGlyph(cruz(normal.frente, 13421772, normal.fundo));
    // The colours are set again on each rebuild. Setting the same value returns early, so this
    // changes nothing once they are in place.
    setCorFundoMouseOver(corDeTColor(kFecharMouseOver));
    setGlyphMouseOver(cruz(kBranco, 7760881, kFecharMouseOver));
    setCorFundoMouseDown(corDeTColor(kFecharMouseDown));
    setGlyphMouseDown(cruz(kBranco, 11314934, kFecharMouseDown));
}

TBotaoMaximizar::TBotaoMaximizar(QWidget* parent) : TBorderButtonVTQ(parent) {
    CriarGlyphs();
}

void TBotaoMaximizar::setMaximizado(bool pMaximizado) {
    if (pMaximizado == fMaximizado) return;
    fMaximizado = pMaximizado;
    RecriarGlyphs();
}

void TBotaoMaximizar::CriarGlyphs() {
    const TCoresGlyph normal = coresNormais(*this, true);
    // Both glyph painters share one signature, so the face is chosen once and used for all three
    // states.
    auto face = fMaximizado ? restaurar : quadrado;
    setGlyph(face(normal.frente, normal.fundo));
    setGlyphMouseOver(face(kPreto, kBranco));
    setGlyphMouseDown(face(kPreto, kBranco));
}
