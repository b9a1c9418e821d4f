// Pictures of the frame, its caption buttons by state and the processing window, saved for a
// look by eye (VTQ_SCREENSHOT_DIR). Each shot also checks that it painted something.
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>

#include <gtest/gtest.h>

#include "ui/kit/uWallpaperIntegrador.h"
#include "ui/kit/uhrdProcessando.h"

namespace {

// Grabs a null pixmap fail the test through ASSERT_FALSE, which returns only from this helper, so
// the calling test goes on to its next shot. Otherwise the folder is created if needed and the
// file written as VTQ_SCREENSHOT_DIR/nome.png. A failed save is a non-fatal expectation that
// prints the path.
void salvar(const QPixmap& foto, const char* nome) {
    ASSERT_FALSE(foto.isNull());
    QDir().mkpath(QStringLiteral(VTQ_SCREENSHOT_DIR));
    // VTQ_SCREENSHOT_DIR is a compile-time macro that must expand to a string literal, because it
    // is pasted onto "/%1.png"; nome "frame_claro" gives ".../frame_claro.png".
    const QString caminho = QStringLiteral(VTQ_SCREENSHOT_DIR "/%1.png").arg(QString::fromLatin1(nome));
    EXPECT_TRUE(foto.save(caminho)) << caminho.toStdString();
}

// A synthetic enter event at local (5, 5) puts the widget in its hover look without a real
// pointer. No leave event is ever sent, so the hover stays on.
void entrar(QWidget& w) {
    QEnterEvent e(QPointF(5, 5), QPointF(5, 5), w.mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(&w, &e);
}

// Only a left-button press at (10, 10) is sent, with no release, so the button is still drawn
// pressed when the strip is grabbed.
void pressionar(QWidget& w) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(10, 10), w.mapToGlobal(QPointF(10, 10)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

// The form is held by value and the panel is its Qt child, so the panel is deleted with the form
// when the fixture goes out of scope.
struct Moldura {
    QWidget form;
    TWallpaperIntegrador* painel;
    explicit Moldura(TTemaWallpaper tema) {
        form.setWindowTitle(QStringLiteral("Sincronizador de pedidos"));
        form.resize(1027, 621);
        painel = new TWallpaperIntegrador(&form);
        painel->setSubTitulo(QStringLiteral("Integrador"));
        painel->setUsuarioBDParamStr(false);
        painel->setUsuarioBD(QStringLiteral("VTQ / "));
        painel->setUsuarioSistema(QStringLiteral("joao.silva"));
        painel->setTema(tema);
        // The two extra caption buttons are added before show so they appear in the caption-row
        // pictures next to the standard buttons.
        painel->BotoesAdicionais().Add()->setHint(QStringLiteral("Configurar"));
        painel->BotoesAdicionais().Add()->setHint(QStringLiteral("Atualizar"));
        // The form is shown before any grab, so geometry and painting are those of a laid-out
        // window.
        form.show();
    }
};

// The caption row, enlarged four times so single pixels can be seen.
QPixmap faixaDosBotoes(TWallpaperIntegrador& p) {
    // The strip is the rightmost 240x32 pixels of the panel. Scaled four times it becomes 960x128,
    // and FastTransformation keeps the pixel edges hard instead of blending them.
    const QRect r(p.width() - 240, 0, 240, 32);
    const QPixmap f = p.grab(r);
    return f.scaled(f.size() * 4, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}   // namespace

TEST(KitScreenshots, MolduraClaraComBotoesPorEstado) {
    Moldura m(twClaro);
    salvar(m.painel->grab(), "frame_claro");
    salvar(faixaDosBotoes(*m.painel), "frame_claro_botoes_normal");
    entrar(*m.painel->BotaoFechar());
    salvar(faixaDosBotoes(*m.painel), "frame_claro_botoes_hover_fechar");
    entrar(*m.painel->BotaoMinimizar());
    pressionar(*m.painel->BotaoMinimizar());
    salvar(faixaDosBotoes(*m.painel), "frame_claro_botoes_pressionado_minimizar");
    // Hovered close button: its red background.
    const QImage img = m.painel->grab().toImage();
    // The close button still shows its hover colour after minimize was entered and pressed,
    // because it never got a leave event. The point 2 px inside its geometry is in its parent's
    // coordinates, matched against the panel's grab.
    EXPECT_EQ(img.pixelColor(m.painel->BotaoFechar()->geometry().topLeft() + QPoint(2, 2)), QColor(232, 17, 35));
}

TEST(KitScreenshots, MolduraEscura) {
    Moldura m(twEscuro);
    // The dark frame is grabbed after a maximize and restore, so the picture shows the frame after
    // that round trip.
    m.form.showMaximized();
    m.form.showNormal();
    salvar(m.painel->grab(), "frame_escuro");
    entrar(*m.painel->BotaoMaximizar());
    salvar(faixaDosBotoes(*m.painel), "frame_escuro_botoes_hover_maximizar");
}

TEST(KitScreenshots, JanelaDeProcessamento) {
    {
        // The block scope destroys the action window before the progress window is created below.
        TProcessamentoAcao acao(nullptr, QStringLiteral("Consultando os pedidos do marketplace..."));
        salvar(acao->grab(), "processando");
    }
    QWidget bloqueio;
    bloqueio.resize(1027, 621);
    bloqueio.show();
    // InformarProgresso hands back the window shown over bloqueio. Finalizar must close it before
    // bloqueio goes out of scope.
    ThrdProcessando* j =
        ThrdProcessando::InformarProgresso(true, 10, 3, QStringLiteral("Enviando estoques..."), &bloqueio);
    salvar(j->grab(), "processando_progresso");
    ThrdProcessando::Finalizar(j);
}
