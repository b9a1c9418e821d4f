// The utility component's question dialog: layout of its buttons and the answer of each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "ui/uFuncaoDialogos.h"

namespace {

// Checks the question dialog built by TFuncaoDialogos: the position and caption of each button,
// and the modal result each one gives. botao finds a button by object name and returns null when
// the dialog never created it. The layout test calls it on dialogs returned by
// CriarMensagemPersonalizada. The result test calls it from a timer that presses a button once
// MensagemPersonalizada's blocking modal loop has put the dialog on screen.
QPushButton* botao(QDialog& d, const char* nome) { return d.findChild<QPushButton*>(QString::fromLatin1(nome)); }

}  // namespace

TEST(FuncaoDialogos, MensagemPersonalizadaDisposicao) {
    auto todos = TFuncaoDialogos::CriarMensagemPersonalizada("Título", "Gravar as alterações?", "Sim", "Sim p/ todos", "Não",
                                                     "Não p/ todos", true);
    EXPECT_EQ(todos->windowTitle(), "Título");
    // Buttons are 95 wide and placed every 100 pixels from x = 10, so the fifth one ends at 410 +
    // 95 = 505. The dialog is 520 wide, leaving 15 pixels after the last button.
    EXPECT_EQ(todos->width(), 520);
    // The order on screen is yes, no, no to all, yes to all, cancel. This is not the order in
    // which the captions are passed.
    const struct {
        const char* nome;
        const char* caption;
        int x;
    } esperados[] = {{"btnSim", "Sim", 10},
                     {"btnNao", "Não", 110},
                     {"btnNaoParaTodos", "Não p/ todos", 210},
                     {"btnSimParaTodos", "Sim p/ todos", 310},
                     {"btnCancelar", "Cancelar", 410}};
    for (const auto& e : esperados) {
        SCOPED_TRACE(e.nome);
        QPushButton* b = botao(*todos, e.nome);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), QString::fromUtf8(e.caption));
        EXPECT_EQ(b->x(), e.x);
        EXPECT_EQ(b->width(), 95);
    }

    // Without bBotaoCancelar only yes, no and cancel exist; an empty caption hides its button.
    auto simples = TFuncaoDialogos::CriarMensagemPersonalizada("T", "M", "", "Sim p/ todos", "Não", "Não p/ todos", false);
    EXPECT_EQ(botao(*simples, "btnSim"), nullptr);
    EXPECT_EQ(botao(*simples, "btnSimParaTodos"), nullptr);
    EXPECT_EQ(botao(*simples, "btnNaoParaTodos"), nullptr);
    ASSERT_NE(botao(*simples, "btnNao"), nullptr);
    EXPECT_EQ(botao(*simples, "btnNao")->x(), 10);
    EXPECT_EQ(botao(*simples, "btnCancelar")->x(), 110);
    EXPECT_EQ(simples->width(), 220);
}

TEST(FuncaoDialogos, MensagemPersonalizadaDevolveOBotao) {
    // Presses the named button of the dialog once it shows (any other name closes the window).
    auto clicar = [](const char* nome) {
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, nome] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            timer->stop();
            timer->deleteLater();
            // A name with no matching button rejects the dialog, which is the same as closing its
            // window.
            if (auto* b = botao(*d, nome)) b->click();
            else d->reject();
        });
        timer->start(10);
    };
    clicar("btnNaoParaTodos");
    // With the to-all buttons present, pressing "no to all" returns mrNoToAll.
    EXPECT_EQ(TFuncaoDialogos::MensagemPersonalizada("T", "M", "Sim", "Todos", "Não", "Nenhum", true), mrNoToAll);
    clicar("btnSim");
    EXPECT_EQ(TFuncaoDialogos::MensagemPersonalizada("T", "M", "Sim", "", "Não", "", false), mrYes);
    clicar("btnCancelar");
    EXPECT_EQ(TFuncaoDialogos::MensagemPersonalizada("T", "M", "Sim", "", "Não", "", false), mrCancel);
    // A rejected dialog returns mrCancel, the same result as the cancel button just above.
    clicar("fechar");   // the window closed
    EXPECT_EQ(TFuncaoDialogos::MensagemPersonalizada("T", "M", "Sim", "", "Não", "", false), mrCancel);
}
