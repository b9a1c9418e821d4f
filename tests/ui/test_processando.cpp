// The processing window: its layout, messages, progress on the shared instance, and the window
// an operator action holds for its whole run.
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include "ui/kit/uWallpaperIntegrador.h"
#include "ui/kit/uhrdProcessando.h"

namespace {
// Ends what a test left open: the shared instance and any processing window.
struct Limpeza {
    // Runs when each test's scope ends, even after a failed ASSERT returns early, so a shared
    // instance left open by one test cannot reach the next.
    ~Limpeza() {
        ThrdProcessando::Finalizar(ThrdProcessando::hrdProcessando());
        // Flushes deleteLater requests so windows that were closed are actually freed before the
        // next test runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
}   // namespace

TEST(Processando, CriarFormularioDisposicao) {
    Limpeza limpeza;
    // The QPointer reads null once the window is freed, which later checks rely on.
    QPointer<ThrdProcessando> j = ThrdProcessando::CriarFormulario(nullptr);
    ASSERT_TRUE(j);
    EXPECT_TRUE(j->isVisible());
    EXPECT_EQ(j->windowModality(), Qt::ApplicationModal);
    // CriarFormulario returns a separate window and leaves the shared instance empty.
    EXPECT_EQ(ThrdProcessando::hrdProcessando(), nullptr);   // not the shared instance
    EXPECT_EQ(j->size(), QSize(826, 180));
    EXPECT_EQ(j->windowTitle(), "Aguarde, processando...");
    EXPECT_EQ(j->lblVerificando()->text(), "Inicializando...");
    EXPECT_FALSE(j->lblAndamentoItens()->isVisible());
    EXPECT_FALSE(j->prbRegistros()->isVisible());   // hidden by the first show
    EXPECT_TRUE(j->gifProcessando()->Animando());
    TWallpaperIntegrador* w = j->WallpaperIntegrador1();
    EXPECT_EQ(w->geometry(), QRect(0, 0, 826, 180));
    EXPECT_EQ(w->SubTitulo(), "Integrador");
    EXPECT_EQ(w->Cor(), QColor(211, 211, 211));
    EXPECT_FALSE(w->LogotipoVisivel());
    EXPECT_EQ(w->AreaCliente().BorderColor(), QColor(Qt::white));
    EXPECT_EQ(j->ScrollBox1()->geometry(), QRect(11, 67, 803, 101));
    EXPECT_EQ(j->gifProcessando()->geometry(), QRect(14, 17, 48, 48));
    EXPECT_EQ(j->lblVerificando()->geometry(), QRect(68, 17, 729, 48));
    // The bar starts at y 80 inside the 101-high scroll box, so its height of 21 ends exactly at
    // the box's bottom (80 + 21 = 101).
    EXPECT_EQ(j->prbRegistros()->geometry(), QRect(0, 80, 803, 21));
    // The scroll box lies inside the client-area frame.
    EXPECT_TRUE(w->RetanguloAreaCliente().contains(j->ScrollBox1()->geometry()));
    // Anchors: wider window, wider box, label and bar.
    j->resize(1026, 200);
    // Growing the window by 200 wide and 20 high adds the same amounts to the box: 803 + 200 =
    // 1003 and 101 + 20 = 121. The label's width becomes 729 + 200 = 929, and the bar keeps y 80
    // but stretches to height 41, so it still ends at 121.
    EXPECT_EQ(j->ScrollBox1()->geometry(), QRect(11, 67, 1003, 121));
    EXPECT_EQ(j->lblVerificando()->width(), 929);
    EXPECT_EQ(j->prbRegistros()->geometry(), QRect(0, 80, 1003, 41));
    j->close();
    // Freed explicitly here, so the cleanup finds no open window from this test.
    delete j.data();
}

TEST(Processando, ExibirMensagemMostraAContagemSoComTexto) {
    Limpeza limpeza;
    // The unique_ptr deletes the window when the test ends.
    std::unique_ptr<ThrdProcessando> j(ThrdProcessando::CriarFormulario(nullptr));
    const struct {
        const char* andamento;
        bool visivel;
    } casos[] = {{"", false}, {"3 de 10", true}, {" ", true}, {"", false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.andamento);
        j->ExibirMensagem(QStringLiteral("Lendo pedidos"), 0, QString::fromLatin1(c.andamento));
        EXPECT_EQ(j->lblVerificando()->text(), "Lendo pedidos");
        EXPECT_EQ(j->lblAndamentoItens()->isVisible(), c.visivel);
        if (c.visivel) {
            EXPECT_EQ(j->lblAndamentoItens()->text(), c.andamento);
        }
    }
    // Here the second argument goes to the wallpaper title, and the null count text keeps the
    // count label hidden.
    j->ExibirMensagem(QStringLiteral("Gravando"), QStringLiteral("Pedidos"), QString());
    EXPECT_EQ(j->WallpaperIntegrador1()->Titulo(), "Pedidos");
    EXPECT_EQ(j->lblVerificando()->text(), "Gravando");
    // The third argument shows the bar with value 4 of maximum 9; passing false hides it again.
    j->ExibirProgresso(4, 9, true);
    EXPECT_TRUE(j->prbRegistros()->isVisible());
    EXPECT_EQ(j->prbRegistros()->maximum(), 9);
    EXPECT_EQ(j->prbRegistros()->value(), 4);
    j->ExibirProgresso(0, 9, false);
    EXPECT_FALSE(j->prbRegistros()->isVisible());
}

TEST(Processando, InformarProgressoCentraNaJanelaBloqueadaEConta) {
    Limpeza limpeza;
    const struct {
        QSize bloqueio;
        QPoint deslocamento;
    } casos[] = {{{1026, 580}, {100, 200}}, {{826, 180}, {0, 0}}, {{626, 100}, {-100, -40}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.bloqueio.width());
        // The blocking window is rebuilt for each case and destroyed at the end of the iteration,
        // after the shared instance is closed.
        QWidget bloqueio;
        bloqueio.setGeometry(QRect(QPoint(40, 30), c.bloqueio));
        bloqueio.show();
        // The arguments are: show the count, total 10, current 3, message, and the window to
        // disable. The count text is built as "3 / 10".
        ThrdProcessando* j = ThrdProcessando::InformarProgresso(true, 10, 3, QStringLiteral("Lendo"), &bloqueio);
        ASSERT_EQ(j, ThrdProcessando::hrdProcessando());
        EXPECT_EQ(j->pos(), bloqueio.mapToGlobal(c.deslocamento));
        // The first report already shows its count.
        EXPECT_TRUE(j->prbRegistros()->isVisible());
        EXPECT_TRUE(j->lblAndamentoItens()->isVisible());
        EXPECT_EQ(j->lblAndamentoItens()->text(), "3 / 10");
        EXPECT_EQ(j->prbRegistros()->maximum(), 10);
        EXPECT_EQ(j->prbRegistros()->value(), 3);
        EXPECT_EQ(j->lblVerificando()->text(), "Lendo");
        EXPECT_FALSE(bloqueio.isEnabled());
        EXPECT_TRUE(j->isEnabled());   // the processing window itself takes no part in the block

        // The same instance serves the next report; hiding the count hides bar and label.
        EXPECT_EQ(ThrdProcessando::InformarProgresso(false, 10, 4, QStringLiteral("Fim"), &bloqueio), j);
        EXPECT_FALSE(j->prbRegistros()->isVisible());
        EXPECT_FALSE(j->lblAndamentoItens()->isVisible());

        // Closing the shared instance empties it and gives the blocked window back.
        QPointer<ThrdProcessando> fraco(j);
        j->close();
        EXPECT_EQ(ThrdProcessando::hrdProcessando(), nullptr);
        EXPECT_TRUE(bloqueio.isEnabled());
        // close only schedules the deletion; this flush carries it out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(fraco.isNull());   // freed once, on its close
    }
}

TEST(Processando, FecharOutraJanelaNaoEsvaziaAInstanciaCompartilhada) {
    Limpeza limpeza;
    // With nullptr there is no window to disable.
    ThrdProcessando* compartilhada = ThrdProcessando::InformarProgresso(false, 0, 0, QStringLiteral("A"), nullptr);
    ThrdProcessando* outra = ThrdProcessando::CriarFormulario(nullptr);
    // Finalizar on a window that is not the shared instance must not clear the shared pointer.
    ThrdProcessando::Finalizar(outra);
    EXPECT_EQ(ThrdProcessando::hrdProcessando(), compartilhada);
    // Later reports reuse the existing instance and replace its message.
    EXPECT_EQ(ThrdProcessando::InformarProgresso(false, 0, 0, QStringLiteral("B"), nullptr), compartilhada);
    EXPECT_EQ(compartilhada->lblVerificando()->text(), "B");
}

TEST(Processando, FinalizarFechaELibera) {
    Limpeza limpeza;
    ThrdProcessando::Finalizar(nullptr);   // nothing
    QPointer<ThrdProcessando> j = ThrdProcessando::CriarFormulario(nullptr);
    ThrdProcessando::Finalizar(j);
    // Finalizar frees at once, since the pointer is null without any flush.
    EXPECT_TRUE(j.isNull());
    QPointer<ThrdProcessando> c = ThrdProcessando::InformarProgresso(false, 0, 0, QString(), nullptr);
    ThrdProcessando::Finalizar(c);
    // For the shared instance it also empties hrdProcessando.
    EXPECT_TRUE(c.isNull());
    EXPECT_EQ(ThrdProcessando::hrdProcessando(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);   // no second free
}

TEST(Processando, AcaoDonaDaJanelaDuranteTodaAExecucao) {
    Limpeza limpeza;
    QWidget principal;
    principal.show();
    QPointer<ThrdProcessando> primeira;
    {
        // The action opens its own application-modal window when constructed and holds it until it
        // is destroyed.
        TProcessamentoAcao acao(&principal, QStringLiteral("Consultando pedidos..."));
        primeira = acao.Janela();
        ASSERT_TRUE(primeira);
        EXPECT_EQ(primeira->lblVerificando()->text(), "Consultando pedidos...");
        EXPECT_EQ(QApplication::activeModalWidget(), primeira.data());
        // Neither the operator (close button, window close) nor other code can end it.
        EXPECT_FALSE(primeira->WallpaperIntegrador1()->EnableFechar());
        // close returns false because the close is refused while the action owns the window.
        EXPECT_FALSE(primeira->close());
        // Finalizar is ignored too: even after deferred deletions are flushed, the window is still
        // alive and visible.
        ThrdProcessando::Finalizar(primeira);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(primeira);
        EXPECT_TRUE(primeira->isVisible());
        {
            // A second action started meanwhile has its own window; its end leaves the first.
            TProcessamentoAcao segunda(&principal);
            EXPECT_NE(segunda.Janela(), primeira.data());
            // The arrow operator on the action reaches its window; with no message given, the
            // default text shows.
            EXPECT_EQ(segunda->lblVerificando()->text(), "Inicializando...");
        }
        // The flush after the second action's scope confirms that its end freed only its own
        // window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(primeira);
        EXPECT_TRUE(primeira->isVisible());
        acao.ExibirMensagem(QStringLiteral("Gravando..."));
        EXPECT_EQ(primeira->lblVerificando()->text(), "Gravando...");
    }
    // Leaving the action's scope closes and frees its window, and no modal widget remains.
    EXPECT_TRUE(primeira.isNull());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(Processando, AcaoTerminadaPorExcecaoFechaAJanela) {
    Limpeza limpeza;
    QPointer<ThrdProcessando> janela;
    try {
        // A null parent is accepted.
        TProcessamentoAcao acao(nullptr);
        janela = acao.Janela();
        // Stack unwinding destroys the action, which must close the window.
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error&) {
    }
    // The test checks with no flush of deferred deletes, so the window has to be freed during
    // unwinding itself.
    EXPECT_TRUE(janela.isNull());
}

TEST(Processando, AnimacaoGiraComOTimer) {
    TAnimacaoProcessando a;
    // The animation starts stopped.
    EXPECT_FALSE(a.Animando());
    a.Iniciar();
    const int inicio = a.Passo();
    // Passo only changes while events are processed; qWaitFor runs the event loop until the step
    // moves or 5000 ms pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return a.Passo() != inicio; }, 5000));
    a.Parar();
    EXPECT_FALSE(a.Animando());
}
