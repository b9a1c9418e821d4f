#pragma once
// Flat caption buttons of the borderless windows: a button that fills its hover and pressed
// background, shows one of three glyphs and reports a click only for a release inside it; and the
// minimise, close and maximise/restore buttons, whose glyphs are drawn in code.

#include <QColor>
#include <QFlags>
#include <QPixmap>
#include <QWidget>

namespace vtq::ui {
// A colour as the routine's numbers give it: 0x00BBGGRR.
QColor corDeTColor(quint32 pCor);
// The colour with its luminance moved by pLuminancia on the 0..240 HLS scale (clamped).
QColor corSombra(const QColor& pCor, int pLuminancia = -24);
// The picture with every pixel of its bottom-left pixel's colour made transparent.
QPixmap transparentePorCanto(const QImage& pImagem);
// The same for a picture without an alpha channel; one with alpha is transparent already.
QPixmap transparente(const QPixmap& pPixmap);
}   // namespace vtq::ui

class TBorderButtonVTQ : public QWidget {
    Q_OBJECT
public:
    enum TCorFundo { cfMouseDown = 0x1, cfMouseOver = 0x2 };
    Q_DECLARE_FLAGS(TCorFundoAtribuida, TCorFundo)

    explicit TBorderButtonVTQ(QWidget* parent = nullptr);

    // Assigned glyphs are made transparent (see vtq::ui::transparente).
    QPixmap Glyph() const { return FGlyph; }
    void setGlyph(const QPixmap& pGlyph);
    // sem chamador: GlyphMouseOver
    QPixmap GlyphMouseOver() const { return fGlyphMouseOver; }
    void setGlyphMouseOver(const QPixmap& pGlyph);
    // sem chamador: GlyphMouseDown
    QPixmap GlyphMouseDown() const { return fGlyphMouseDown; }
    void setGlyphMouseDown(const QPixmap& pGlyph);

    // Default -1; values below -1 are refused (the old value stays). Painting ignores it.
    // sem chamador: Margin, setMargin
    int Margin() const { return FMargin; }
    void setMargin(int pMargin);

    // sem chamador: CorFundoMouseOver
    QColor CorFundoMouseOver() const { return fCorFundoMouseOver; }
    void setCorFundoMouseOver(const QColor& pCor);
    // sem chamador: CorFundoMouseDown
    QColor CorFundoMouseDown() const { return fCorFundoMouseDown; }
    void setCorFundoMouseDown(const QColor& pCor);
    // sem chamador: CorFundoAtribuida
    TCorFundoAtribuida CorFundoAtribuida() const { return fCorFundoAtribuida; }
    void setCorFundoAtribuida(TCorFundoAtribuida pAtribuida);

    // Glyphs white on black instead of black on white.
    bool CorFrenteInvertida() const { return fCorFrenteInvertida; }
    void setCorFrenteInvertida(bool pInvertida);

    // sem chamador: MouseInControl, StateDown
    bool MouseInControl() const { return FMouseInControl; }
    bool StateDown() const { return FStateDown; }

    // Draws the glyphs again (the frame panel after a colour or theme change) and repaints.
    void RecriarGlyphs();

    QSize sizeHint() const override { return {44, 28}; }

signals:
    // The only way the owner learns of a press: a left release inside the button.
    void clicked();

protected:
    // Draws the glyphs of a subclass; empty here. Subclass constructors call their own.
    virtual void CriarGlyphs() {}
    // The glyph drawn for the current state (empty when none).
    QPixmap glyphAtual() const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void atualizarRastreio();
    void mouseEntrou();
    void mouseSaiu();

    QPixmap FGlyph;
    QPixmap fGlyphMouseOver;
    QPixmap fGlyphMouseDown;
    bool FDragging = false;
    int FMargin = -1;
    bool FMouseInControl = false;
    bool FStateDown = false;
    QColor fCorFundoMouseOver;
    QColor fCorFundoMouseDown;
    TCorFundoAtribuida fCorFundoAtribuida;
    bool fCorFrenteInvertida = false;
};
Q_DECLARE_OPERATORS_FOR_FLAGS(TBorderButtonVTQ::TCorFundoAtribuida)

class TBotaoMinimizar : public TBorderButtonVTQ {
    Q_OBJECT
public:
    explicit TBotaoMinimizar(QWidget* parent = nullptr);

protected:
    void CriarGlyphs() override;
};

class TBotaoFechar : public TBorderButtonVTQ {
    Q_OBJECT
public:
    explicit TBotaoFechar(QWidget* parent = nullptr);

protected:
    void CriarGlyphs() override;
};

class TBotaoMaximizar : public TBorderButtonVTQ {
    Q_OBJECT
public:
    explicit TBotaoMaximizar(QWidget* parent = nullptr);

    // The window is maximised: the glyph shows the restore face.
    // sem chamador: Maximizado
    bool Maximizado() const { return fMaximizado; }
    void setMaximizado(bool pMaximizado);

protected:
    void CriarGlyphs() override;

private:
    bool fMaximizado = false;
};
