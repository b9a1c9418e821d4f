// Caption buttons: background colour rules, the click rule on release, glyph pixels by state.
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QSignalSpy>

#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "ui/kit/uBorderButtonVTQ.h"

using vtq::ui::corDeTColor;
using vtq::ui::corSombra;

namespace {

// Default hover background of a caption button; the tests compare against it to see that a colour
// was reset.
const QColor kCinza229(229, 229, 229);
// Default pressed background, the shade corSombra gives for 229: lightness 229/255 ≈ 0.898 minus
// 0.1 is ≈ 0.798, which is 204 on the 0..255 scale.
const QColor kCinza204(204, 204, 204);

// Sends one synthetic mouse event straight to the widget, so the tests need no shown window. The
// global position is mapped from the widget's own position, so a handler reading either coordinate
// sees the same point.
void mouse(QWidget& w, QEvent::Type tipo, QPoint pos, Qt::MouseButton botao = Qt::LeftButton) {
    // A release reports no buttons still held, as Qt does when the only pressed button goes up; a
    // press carries the button itself in its state.
    const Qt::MouseButtons estado = tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(botao);
    QMouseEvent e(tipo, QPointF(pos), w.mapToGlobal(QPointF(pos)), botao, estado, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// Hover starts only on an enter event. Sending one at (5, 5) puts the button into its mouse-over
// state before a press, which the click and painting tests rely on.
void entrar(QWidget& w) {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&w, &e);
}

// A bare Leave event, with no position, is enough to end the hover state.
void sair(QWidget& w) {
    QEvent e(QEvent::Leave);
    QApplication::sendEvent(&w, &e);
}

}   // namespace

// TColor integers hold blue in the high byte and red in the low byte: 2298344 is 0x2311E8, so red
// E8 = 232, green 11 = 17 and blue 23 = 35.
TEST(BorderButton, CorDeTColorLeBGR) {
    EXPECT_EQ(corDeTColor(2298344), QColor(232, 17, 35));
    // 8024305 is 0x7A70F1: red 241, green 112, blue 122, the pressed colour the close button uses.
    EXPECT_EQ(corDeTColor(8024305), QColor(241, 112, 122));
    EXPECT_EQ(corDeTColor(16777215), QColor(Qt::white));
    EXPECT_EQ(corDeTColor(0), QColor(Qt::black));
}

TEST(BorderButton, SombraEscureceVinteQuatroDe240) {
    // Greys are exact: 229 is the default hover colour, 204 its default pressed shade.
    EXPECT_EQ(corSombra(kCinza229), kCinza204);
    // Black has lightness 0, so the shade cannot go any lower and stays black.
    EXPECT_EQ(corSombra(QColor(Qt::black)), QColor(Qt::black));
    const struct {
        QColor origem;
    } cores[] = {{QColor(232, 17, 35)}, {QColor(30, 144, 255)}, {QColor(Qt::white)}, {QColor(10, 200, 10)}};
    for (const auto& c : cores) {
        SCOPED_TRACE(c.origem.name().toStdString());
        const QColor s = corSombra(c.origem);
        // The shade lowers HSL lightness by 0.1, that is 24 of 240 steps; the 0.01 tolerance
        // absorbs rounding to 8-bit channels.
        EXPECT_NEAR(s.lightnessF(), c.origem.lightnessF() - 0.1, 0.01);
        // Greys and white have no defined hue, so hue and saturation are compared only for
        // coloured sources.
        if (c.origem.hslSaturationF() > 0) {
            EXPECT_NEAR(s.hslHue(), c.origem.hslHue(), 2);
            EXPECT_NEAR(s.hslSaturationF(), c.origem.hslSaturationF(), 0.02);
        }
    }
}

TEST(BorderButton, AtribuicaoDasCoresDeFundo) {
    using F = TBorderButtonVTQ::TCorFundoAtribuida;
    const QColor azul(30, 144, 255), verde(10, 200, 10);
    struct Caso {
        const char* nome;
        std::function<void(TBorderButtonVTQ&)> passos;
        QColor over;
        QColor down;
        F atribuida;
    };
    // The cases trace the rule: setting the hover colour also derives the pressed colour with
    // corSombra unless the pressed colour was set first. Clearing a flag puts that colour back to
    // its default, or recomputes the shade when hover is kept.
    const std::vector<Caso> casos = {
        {"padrao", [](TBorderButtonVTQ&) {}, kCinza229, kCinza204, F()},
        {"same hover value changes nothing", [](TBorderButtonVTQ& b) { b.setCorFundoMouseOver(kCinza229); }, kCinza229,
         kCinza204, F()},
        {"hover sets the pressed shade", [&](TBorderButtonVTQ& b) { b.setCorFundoMouseOver(azul); }, azul,
         corSombra(azul), F(TBorderButtonVTQ::cfMouseOver)},
        {"pressed assigned first is kept",
         [&](TBorderButtonVTQ& b) {
             b.setCorFundoMouseDown(verde);
             b.setCorFundoMouseOver(azul);
         },
         azul, verde, TBorderButtonVTQ::cfMouseOver | TBorderButtonVTQ::cfMouseDown},
        {"pressed after hover overrides the shade",
         [&](TBorderButtonVTQ& b) {
             b.setCorFundoMouseOver(azul);
             b.setCorFundoMouseDown(verde);
         },
         azul, verde, TBorderButtonVTQ::cfMouseOver | TBorderButtonVTQ::cfMouseDown},
        {"empty set resets both",
         [&](TBorderButtonVTQ& b) {
             b.setCorFundoMouseOver(azul);
             b.setCorFundoMouseDown(verde);
             b.setCorFundoAtribuida(F());
         },
         kCinza229, kCinza204, F()},
        {"keeping hover only recomputes the shade",
         [&](TBorderButtonVTQ& b) {
             b.setCorFundoMouseOver(azul);
             b.setCorFundoMouseDown(verde);
             b.setCorFundoAtribuida(TBorderButtonVTQ::cfMouseOver);
         },
         azul, corSombra(azul), F(TBorderButtonVTQ::cfMouseOver)},
        {"keeping pressed only resets hover",
         [&](TBorderButtonVTQ& b) {
             b.setCorFundoMouseOver(azul);
             b.setCorFundoMouseDown(verde);
             b.setCorFundoAtribuida(TBorderButtonVTQ::cfMouseDown);
         },
         kCinza229, verde, F(TBorderButtonVTQ::cfMouseDown)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A fresh button per case keeps one case's flags and colours from leaking into the next.
        TBorderButtonVTQ b;
        c.passos(b);
        EXPECT_EQ(b.CorFundoMouseOver(), c.over);
        EXPECT_EQ(b.CorFundoMouseDown(), c.down);
        EXPECT_EQ(b.CorFundoAtribuida(), c.atribuida);
    }
}

// The red colours belong to the close button's glyph rebuild: clearing the flags brings back the
// greys, but RecriarGlyphs sets the reds and both flags again.
TEST(BorderButton, FecharTemCoresVermelhasQueCadaReconstrucaoRepoe) {
    TBotaoFechar f;
    EXPECT_EQ(f.CorFundoMouseOver(), QColor(232, 17, 35));
    EXPECT_EQ(f.CorFundoMouseDown(), QColor(241, 112, 122));
    EXPECT_EQ(f.CorFundoAtribuida(), TBorderButtonVTQ::cfMouseOver | TBorderButtonVTQ::cfMouseDown);
    f.setCorFundoAtribuida({});
    EXPECT_EQ(f.CorFundoMouseOver(), kCinza229);
    f.RecriarGlyphs();
    EXPECT_EQ(f.CorFundoMouseOver(), QColor(232, 17, 35));
    EXPECT_EQ(f.CorFundoMouseDown(), QColor(241, 112, 122));
}

// A new button is 44 by 28 at the origin. Margin -1 is the default and can be set back, while any
// other negative value is ignored and the old margin kept.
TEST(BorderButton, CriacaoTamanhoEMargem) {
    TBorderButtonVTQ b;
    EXPECT_EQ(b.geometry(), QRect(0, 0, 44, 28));
    EXPECT_EQ(b.Margin(), -1);
    b.setMargin(3);
    EXPECT_EQ(b.Margin(), 3);
    b.setMargin(-2);   // refused
    EXPECT_EQ(b.Margin(), 3);
    b.setMargin(-1);
    EXPECT_EQ(b.Margin(), -1);
}

TEST(BorderButton, CliqueSoComSolturaDentro) {
    // Press at (10, 10); the release decides: 0 <= X < width and 0 <= Y <= height (bottom row
    // included, right column excluded).
    const struct {
        QPoint soltura;
        bool clique;
    } casos[] = {{{0, 0}, true},    {{43, 27}, true},  {{10, 28}, true},  {{44, 10}, false},
                 {{-1, 10}, false}, {{10, 29}, false}, {{10, -1}, false}, {{200, 200}, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(c.soltura.x()).arg(c.soltura.y()).toStdString());
        TBorderButtonVTQ b;
        QSignalSpy cliques(&b, &TBorderButtonVTQ::clicked);
        entrar(b);
        mouse(b, QEvent::MouseButtonPress, {10, 10});
        EXPECT_TRUE(b.StateDown());
        // The release position alone decides the click. (10, 28) lies on the bottom row, which
        // counts, while (44, 10) is one past the right column and does not.
        mouse(b, QEvent::MouseButtonRelease, c.soltura);
        EXPECT_EQ(cliques.count(), c.clique ? 1 : 0);
        // The pressed state ends on every release, whether it lands inside or outside.
        EXPECT_FALSE(b.StateDown());
        // After the release the button is hovered only when the mouse is really over it.
        EXPECT_EQ(b.MouseInControl(), QRect(0, 0, 44, 28).contains(c.soltura));
    }
}

// A press counts only with the left button on an enabled button. Otherwise StateDown never becomes
// true and the matching release emits nothing.
TEST(BorderButton, SemPressionarEsquerdoNaoHaClique) {
    const struct {
        const char* nome;
        Qt::MouseButton botao;
        bool habilitado;
    } casos[] = {{"right button", Qt::RightButton, true}, {"disabled", Qt::LeftButton, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TBorderButtonVTQ b;
        b.setEnabled(c.habilitado);
        QSignalSpy cliques(&b, &TBorderButtonVTQ::clicked);
        mouse(b, QEvent::MouseButtonPress, {10, 10}, c.botao);
        EXPECT_FALSE(b.StateDown());
        mouse(b, QEvent::MouseButtonRelease, {10, 10}, c.botao);
        EXPECT_EQ(cliques.count(), 0);
    }
    // A release without a press on the button (pressed elsewhere, released here) is no click.
    TBorderButtonVTQ b;
    QSignalSpy cliques(&b, &TBorderButtonVTQ::clicked);
    // No press came before this release, so there is no pressed state for it to complete.
    mouse(b, QEvent::MouseButtonRelease, {10, 10});
    EXPECT_EQ(cliques.count(), 0);
}

// The parent fills itself with an unusual colour, so a transparent button can be told apart from
// any colour the button paints.
TEST(BorderButton, FundoPintadoPorEstado) {
    QWidget pai;
    pai.resize(100, 50);
    QPalette p = pai.palette();
    p.setColor(QPalette::Window, QColor(1, 2, 3));
    pai.setPalette(p);
    pai.setAutoFillBackground(true);
    auto* b = new TBorderButtonVTQ(&pai);
    b->setCorFundoMouseOver(QColor(30, 144, 255));
    // Pixel (2, 2) of the parent lies inside the button, which sits at the origin with its 44 by
    // 28 size.
    auto cor = [&] { return pai.grab().toImage().pixelColor(2, 2); };
    EXPECT_EQ(cor(), QColor(1, 2, 3));   // normal: the parent shows through
    entrar(*b);
    EXPECT_EQ(cor(), QColor(30, 144, 255));
    mouse(*b, QEvent::MouseButtonPress, {10, 10});
    // Pressed shows the derived shade, because only the hover colour was assigned.
    EXPECT_EQ(cor(), corSombra(QColor(30, 144, 255)));
    // Releasing at x 60, beyond the 44-pixel width, ends both pressed and hover, so the parent
    // shows through again.
    mouse(*b, QEvent::MouseButtonRelease, {60, 10});
    EXPECT_EQ(cor(), QColor(1, 2, 3));
    // Entering and then leaving must end with no fill, so no hover paint is left behind.
    entrar(*b);
    sair(*b);
    EXPECT_EQ(cor(), QColor(1, 2, 3));
}

namespace {
// -1: transparent; otherwise the RGB expected at the pixel.
struct Pixel {
    int x, y;
    // Wider than a 24-bit RGB, so -1 can mark transparency apart from every colour, black
    // included.
    qint64 rgb;
};

// ASSERT_EQ on the size leaves only this helper, so the calling test goes on. The ARGB32
// conversion makes alpha readable whatever format the pixmap has.
void conferir(const QPixmap& glyph, QSize tamanho, const std::vector<Pixel>& pixels) {
    ASSERT_EQ(glyph.size(), tamanho);
    const QImage img = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    for (const Pixel& px : pixels) {
        SCOPED_TRACE(QStringLiteral("pixel %1,%2").arg(px.x).arg(px.y).toStdString());
        const QColor c = img.pixelColor(px.x, px.y);
        if (px.rgb < 0) {
            EXPECT_EQ(c.alpha(), 0);
        } else {
            EXPECT_EQ(c.alpha(), 255);
            // Masking drops the alpha byte, so only the colour is compared.
            EXPECT_EQ(c.rgb() & 0xFFFFFF, static_cast<QRgb>(px.rgb));
        }
    }
}

// Counts each pixel with any alpha, which is the number of painted glyph pixels.
int contarOpacos(const QPixmap& glyph) {
    const QImage img = glyph.toImage().convertToFormat(QImage::Format_ARGB32);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += qAlpha(img.pixel(x, y)) > 0;
    return n;
}

constexpr qint64 T = -1;   // transparent
constexpr qint64 kPreto = 0x000000;
constexpr qint64 kBranco = 0xFFFFFF;
}   // namespace

TEST(BorderButton, GlyphMinimizar) {
    TBotaoMinimizar m;
    // The minimize glyph is 11 by 1: pixel 0 is left clear and pixels 1 to 10 form the bar, hence
    // 10 opaque pixels.
    conferir(m.Glyph(), {11, 1}, {{0, 0, T}, {1, 0, kPreto}, {10, 0, kPreto}});
    EXPECT_EQ(contarOpacos(m.Glyph()), 10);
    // Inverting changes the colour of the normal glyph only.
    m.setCorFrenteInvertida(true);
    conferir(m.Glyph(), {11, 1}, {{0, 0, T}, {1, 0, kBranco}, {10, 0, kBranco}});
    // Hover and pressed stay black on white when inverted.
    conferir(m.GlyphMouseOver(), {11, 1}, {{0, 0, T}, {5, 0, kPreto}});
}

TEST(BorderButton, GlyphFecharNormalEHover) {
    TBotaoFechar f;
    // The diagonals end one pixel short (last point not painted); the shade lines run beside them.
    conferir(f.Glyph(), {12, 12},
             {{1, 1, kPreto},
              {5, 5, kPreto},
              {10, 10, kPreto},
              {11, 11, T},
              {1, 10, kPreto},
              {10, 1, kPreto},
              {11, 0, T},
              {2, 1, 0xCCCCCC},
              {1, 2, 0xCCCCCC},
              {1, 9, 0xCCCCCC},
              {2, 10, 0xCCCCCC},
              {0, 0, T},
              {0, 11, T},
              {5, 0, T}});
    // Two diagonals of 10 pixels, four shade lines of 9; each shade line crosses one diagonal.
    EXPECT_EQ(contarOpacos(f.Glyph()), 10 + 10 + 4 * 9 - 4);
    // The hover and pressed glyphs draw the cross in white, with the shade lines in a different
    // colour for each state.
    conferir(f.GlyphMouseOver(), {12, 12}, {{1, 1, kBranco}, {2, 1, 0xF16B76}, {0, 0, T}});
    conferir(f.GlyphMouseDown(), {12, 12}, {{1, 1, kBranco}, {2, 1, 0xF6A6AC}, {0, 0, T}});
}

TEST(BorderButton, GlyphFecharDesabilitadoNaProximaReconstrucao) {
    TBotaoFechar f;
    // Disabling the button does not repaint its glyph by itself.
    f.setEnabled(false);
    conferir(f.Glyph(), {12, 12}, {{1, 1, kPreto}});   // not rebuilt yet
    f.RecriarGlyphs();
    // After the rebuild the cross turns grey, while the shade lines keep their colour.
    conferir(f.Glyph(), {12, 12}, {{1, 1, 0xC0C0C0}, {2, 1, 0xCCCCCC}, {0, 0, T}});
}

TEST(BorderButton, GlyphMaximizarERestaurar) {
    TBotaoMaximizar m;
    conferir(m.Glyph(), {12, 12},
             {{1, 1, kPreto}, {10, 1, kPreto}, {1, 10, kPreto}, {10, 10, kPreto}, {11, 11, T}, {5, 5, T}, {0, 0, T}});
    // This is the outline of a 10 by 10 square from (1, 1) to (10, 10): 4 × 10 − 4 shared corners
    // = 36 pixels. The inside, such as (5, 5), stays clear.
    EXPECT_EQ(contarOpacos(m.Glyph()), 36);
    // Setting maximized switches the glyph to the restore picture at once, without calling
    // RecriarGlyphs.
    m.setMaximizado(true);
    // The front window x 1..8, y 3..10, and the edge of the window behind: (3,2), the top row
    // y 1 from x 3 to 10, the right column x 10 down to y 8, back to x 9.
    conferir(m.Glyph(), {12, 12},
             {{1, 3, kPreto},
              {8, 3, kPreto},
              {1, 10, kPreto},
              {8, 10, kPreto},
              {9, 10, T},
              {3, 2, kPreto},
              {3, 1, kPreto},
              {10, 1, kPreto},
              {10, 8, kPreto},
              {9, 8, kPreto},
              {10, 9, T},
              {11, 1, T},
              {2, 1, T},
              {5, 6, T}});
    m.setCorFrenteInvertida(true);
    conferir(m.Glyph(), {12, 12}, {{1, 3, kBranco}, {0, 0, T}});
    // As with minimize, the hover glyph stays black when inverted.
    conferir(m.GlyphMouseOver(), {12, 12}, {{1, 3, kPreto}});
    m.setMaximizado(false);
    // Back to the maximize square, still drawn in the inverted colour.
    conferir(m.Glyph(), {12, 12}, {{1, 1, kBranco}, {5, 5, T}});
}

TEST(BorderButton, GlyphCentradoNoBotao) {
    // Left = (width - glyph width) div 2, top = (height - glyph height) div 2.
    const struct {
        const char* nome;
        QSize botao;
        QPoint primeiroPixel;   // first opaque glyph pixel, in button coordinates
    } casos[] = {{"44 x 28", {44, 28}, {17, 13}}, {"45 x 29", {45, 29}, {18, 14}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QWidget pai;
        pai.resize(100, 50);
        QPalette p = pai.palette();
        p.setColor(QPalette::Window, Qt::white);
        pai.setPalette(p);
        pai.setAutoFillBackground(true);
        // Child of a white-filled parent, so the clear glyph pixels read as white in the grab.
        auto* m = new TBotaoMinimizar(&pai);
        m->resize(c.botao);
        const QImage img = pai.grab().toImage();
        // For 44 by 28: left = (44 − 11) / 2 = 16 and top = (28 − 1) / 2 = 13. Glyph pixel 0 is
        // clear, so the first black pixel is (17, 13). For 45 by 29 the divisions truncate to 17
        // and 14, giving (18, 14).
        EXPECT_EQ(img.pixelColor(c.primeiroPixel), QColor(Qt::black));
        EXPECT_EQ(img.pixelColor(c.primeiroPixel + QPoint(9, 0)), QColor(Qt::black));
        EXPECT_EQ(img.pixelColor(c.primeiroPixel - QPoint(1, 0)), QColor(Qt::white));   // pixel 0 of the bar
        EXPECT_EQ(img.pixelColor(c.primeiroPixel + QPoint(10, 0)), QColor(Qt::white));
        EXPECT_EQ(img.pixelColor(c.primeiroPixel + QPoint(0, 1)), QColor(Qt::white));
    }
}

TEST(BorderButton, GlyphAtribuidoFicaTransparente) {
    // An opaque picture loses its bottom-left colour; one with alpha is kept as it is.
    QImage opaca(6, 4, QImage::Format_RGB32);
    opaca.fill(Qt::magenta);
    opaca.setPixelColor(2, 1, Qt::black);
    QImage alfa(6, 4, QImage::Format_ARGB32);
    alfa.fill(QColor(10, 20, 30, 128));
    TBorderButtonVTQ b;
    b.setGlyph(QPixmap::fromImage(opaca));
    b.setGlyphMouseOver(QPixmap::fromImage(opaca));
    // The ARGB picture already has alpha, so it is stored as given, half-transparent pixels
    // included.
    b.setGlyphMouseDown(QPixmap::fromImage(alfa));
    for (const QPixmap& g : {b.Glyph(), b.GlyphMouseOver()}) {
        const QImage img = g.toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(qAlpha(img.pixel(0, 3)), 0);
        EXPECT_EQ(qAlpha(img.pixel(5, 0)), 0);
        EXPECT_EQ(img.pixelColor(2, 1), QColor(Qt::black));
    }
    EXPECT_EQ(b.GlyphMouseDown().toImage().convertToFormat(QImage::Format_ARGB32).pixelColor(0, 3),
              QColor(10, 20, 30, 128));
}
