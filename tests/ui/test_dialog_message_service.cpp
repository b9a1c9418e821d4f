// The message service's boxes: a short message keeps its whole title, as the window system shows
// it (the program's name after the box's title) in its title bar's bold font beside its caption
// buttons. Saves a picture of a box under a title bar drawn at the box's width.
#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>

#include <gtest/gtest.h>

#include "ui/DialogMessageService.h"

namespace {

struct Vista {
    QString titulo;
    int largura = 0;
    QPixmap foto;
};

// Shows the box through the service, reads it while it is up and closes it.
Vista mostrar(const std::function<void(vtq::ui::DialogMessageService&)>& pChamar) {
    Vista v;
    QTimer::singleShot(0, [&] {
        auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!caixa) {
            ADD_FAILURE() << "no message box";
            return;
        }
        v.titulo = caixa->windowTitle();
        v.largura = caixa->width();
        v.foto = caixa->grab();
        caixa->done(QMessageBox::Ok);
    });
    vtq::ui::DialogMessageService servico;
    pChamar(servico);
    return v;
}

// The title bar a window manager draws: the title in bold, three caption buttons at the right.
QPixmap comBarraDeTitulo(const QPixmap& pCaixa, const QString& pTitulo) {
    QFont fonte = QApplication::font("QMdiSubWindowTitleBar");
    fonte.setBold(true);
    const int altura = QFontMetrics(fonte).height() + 12;
    QPixmap p(pCaixa.width(), pCaixa.height() + altura);
    p.fill(Qt::white);
    QPainter pintor(&p);
    pintor.fillRect(0, 0, p.width(), altura, QColor(45, 47, 50));
    pintor.setPen(Qt::white);
    pintor.setFont(fonte);
    const int botoes = 3 * 36;
    const QRect texto(8, 0, p.width() - 16 - botoes, altura);
    pintor.drawText(texto, Qt::AlignVCenter | Qt::AlignLeft,
                    QFontMetrics(fonte).elidedText(pTitulo, Qt::ElideRight, texto.width()));
    for (int i = 1; i <= 3; ++i) pintor.drawRect(p.width() - i * 36 + 6, 6, 24, altura - 12);
    pintor.drawPixmap(0, altura, pCaixa);
    return p;
}

TEST(DialogMessageService, ShortMessageKeepsItsTitleWhole) {
    const QString nome = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("VTQKR7052"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("7052 - Sincronização Automática AnyMarket"));
    QFont fonte = QApplication::font("QMdiSubWindowTitleBar");
    fonte.setBold(true);
    const QFontMetrics metrica(fonte);
    struct Caso {
        const char* nome;
        std::function<void(vtq::ui::DialogMessageService&)> chamar;
        QString exibido;   // the title as the window system shows it
    };
    const Caso casos[] = {
        {"information without a title", [](auto& s) { s.informar(QStringLiteral("Ok.")); },
         QStringLiteral("VTQKR7052 \u2014 7052 - Sincronização Automática AnyMarket")},
        {"warning with a title", [](auto& s) { s.alertar(QStringLiteral("Ok."), QStringLiteral("Atenção")); },
         QStringLiteral("Atenção \u2014 7052 - Sincronização Automática AnyMarket")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Vista v = mostrar(c.chamar);
        ASSERT_FALSE(v.foto.isNull());
        EXPECT_GE(v.largura, metrica.horizontalAdvance(c.exibido) + 3 * 36) << v.titulo.toStdString();
        const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
        if (!pasta.isEmpty() && c.exibido.startsWith(QLatin1String("VTQ"))) {
            QDir().mkpath(pasta);
            EXPECT_TRUE(
                comBarraDeTitulo(v.foto, c.exibido).save(pasta + QStringLiteral("/mensagem_titulo_inteiro.png")));
        }
    }
    QGuiApplication::setApplicationDisplayName(QString());
    QCoreApplication::setApplicationName(nome);
}

}   // namespace
