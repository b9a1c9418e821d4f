/*
 * Builds and runs a modal question dialog whose answer buttons report a modal result.
 * CriarMensagemPersonalizada places the icon, the wrapped message and the buttons by absolute
 * geometry, and derives the width from how many answer buttons are shown. Each button ends the
 * dialog with its own result through done(). MensagemPersonalizada builds the dialog through
 * CriarMensagemPersonalizada, runs it with exec() and maps a rejection to mrCancel.
 */
#include "ui/uFuncaoDialogos.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <array>

std::unique_ptr<QDialog> TFuncaoDialogos::CriarMensagemPersonalizada(const QString& sTitulo, const QString& sMensagem,
                                                             const QString& sOpcao1, const QString& sOpcao2,
                                                             const QString& sOpcao3, const QString& sOpcao4,
                                                             bool bBotaoCancelar) {
    // The dialog has no parent, so the unique_ptr owns it; every label and button is parented to
    // it and is deleted with it.
    auto dlg = std::make_unique<QDialog>();
    dlg->setWindowTitle(sTitulo);

    // A button is shown only when existe is set and its caption is not empty; both loops below use
    // this test, so the count matches the placement.
    struct Botao {
        const char* nome;
        QString caption;
        int resultado;
        bool existe;
    };
    // Left to right: yes, no, no to all, yes to all; the to-all buttons only with bBotaoCancelar.
    const std::array<Botao, 4> opcoes = {{
        {"btnSim", sOpcao1, mrYes, true},
        {"btnNao", sOpcao3, mrNo, true},
        {"btnNaoParaTodos", sOpcao4, mrNoToAll, bBotaoCancelar},
        {"btnSimParaTodos", sOpcao2, mrYesToAll, bBotaoCancelar},
    }};
    int visiveis = 0;
    for (const Botao& b : opcoes)
        if (b.existe && !b.caption.isEmpty()) ++visiveis;
    // Width is 120 plus 100 per shown answer; with yes and no only, visiveis is 2, largura is 320
    // and Cancel sits at x 210, ending at 305.
    const int largura = 120 + 100 * visiveis;

    auto* icone = new QLabel(dlg.get());
    icone->setPixmap(dlg->style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    icone->setGeometry(10, 10, 32, 32);
    auto* texto = new QLabel(sMensagem, dlg.get());
    texto->setObjectName(QStringLiteral("lblMensagem"));
    texto->setWordWrap(true);
    // The text starts at x 52, right of the 32-pixel icon; with largura 320 it is 258 wide, and
    // never narrower than 50.
    const int larguraTexto = qMax(50, largura - 62);
    // The height is what word wrap needs at that width, but never less than the icon's 32 pixels.
    const int alturaTexto = qMax(32, texto->heightForWidth(larguraTexto));
    texto->setGeometry(52, 10, larguraTexto, alturaTexto);
    const int topo = 10 + alturaTexto + 15;

    QDialog* d = dlg.get();
    auto botao = [&](const char* nome, const QString& caption, int resultado, int x) {
        auto* b = new QPushButton(caption, d);
        b->setObjectName(QString::fromLatin1(nome));
        b->setGeometry(x, topo, 95, 25);
        QObject::connect(b, &QPushButton::clicked, d, [d, resultado] { d->done(resultado); });
    };
    int x = 10;
    for (const Botao& b : opcoes) {
        if (!b.existe || b.caption.isEmpty()) continue;
        botao(b.nome, b.caption, b.resultado, x);
        x += 100;
    }
    // Cancel is always added, one slot after the last shown answer.
    botao("btnCancelar", QStringLiteral("Cancelar"), mrCancel, 10 + 100 * visiveis);
    // The button row is 25 tall, plus a 10-pixel bottom margin.
    dlg->setFixedSize(largura, topo + 25 + 10);
    return dlg;
}

int TFuncaoDialogos::MensagemPersonalizada(const QString& sTitulo, const QString& sMensagem, const QString& sOpcao1,
                                   const QString& sOpcao2, const QString& sOpcao3, const QString& sOpcao4,
                                   bool bBotaoCancelar) {
    auto dlg = CriarMensagemPersonalizada(sTitulo, sMensagem, sOpcao1, sOpcao2, sOpcao3, sOpcao4, bBotaoCancelar);
    const int r = dlg->exec();
    return r == QDialog::Rejected ? int(mrCancel) : r;   // closing the window cancels
}
