// The logon dialog: masked password, the message of a failed attempt, OK and Cancel answers, Enter
// from the user to the password, an empty password refused in the dialog.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "ui/ufrmLogin.h"

namespace {

// Runs `acao` once the dialog's own event loop is running.
void quandoAberto(TfrmLogin& d, std::function<void()> acao) {
    // A zero-delay single shot fires only once control reaches an event loop, so when pedir blocks
    // in the dialog's own loop the steps run against the shown dialog. The timer is parented to d,
    // so it goes away with the dialog, and acao is copied into the lambda.
    QTimer::singleShot(0, &d, [&d, acao] {
        if (d.isVisible()) acao();
    });
}

}  // namespace

// Each case builds a fresh dialog, fills both fields, answers by OK or Cancel, and then checks the
// optional answer that pedir returns.
TEST(LoginDialog, AnswersWhatTheOperatorTypedOrNothingOnCancel) {
    struct Caso {
        const char* nome;
        const char* usuario;
        const char* senha;
        bool cancelar;
        bool responde;
    };
    // The first case pads the user with spaces and puts spaces inside and after the password. "
    // vtq_supervisor " comes back trimmed as "vtq_supervisor", while the password keeps its inner
    // and trailing spaces.
    const Caso casos[] = {
        {"OK with both", " vtq_supervisor ", "s3nh@ com espaço ", false, true},
        {"Cancel with both typed", "vtq_supervisor", "supervisor", true, false},
        {"Cancel with nothing typed", "", "", true, false},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.nome);
        TfrmLogin d;
        // These steps run inside pedir's loop, and the final click is what ends that loop and lets
        // pedir return.
        quandoAberto(d, [&] {
            EXPECT_EQ(d.edtSenha->echoMode(), QLineEdit::Password);
            d.edtUsuario->setText(QString::fromUtf8(k.usuario));
            d.edtSenha->setText(QString::fromUtf8(k.senha));
            (k.cancelar ? d.btnCancelar : d.btnOK)->click();
        });
        // The empty strings mean no user is proposed and no error message is shown.
        const auto c = d.pedir(QString(), QString());
        ASSERT_EQ(c.has_value(), k.responde);
        // This is checked for every answer, cancelled ones included.
        EXPECT_TRUE(d.edtSenha->text().isEmpty()) << "the password does not stay in the dialog";
        // A cancelled dialog gives no answer to compare, so the case ends here.
        if (!c) continue;
        EXPECT_EQ(c->usuario, QString::fromUtf8(k.usuario).trimmed());
        EXPECT_EQ(c->senha, QString::fromUtf8(k.senha)) << "a password is taken as typed";
    }
}

// OK with a password but no user must not close the dialog. Cancel then ends pedir with no answer.
TEST(LoginDialog, OkWithoutAUserKeepsTheDialogOpen) {
    TfrmLogin d;
    int cliques = 0;
    quandoAberto(d, [&] {
        d.edtSenha->setText(QStringLiteral("qualquer"));
        d.btnOK->click();
        ++cliques;
        EXPECT_TRUE(d.isVisible());
        d.btnCancelar->click();
    });
    EXPECT_FALSE(d.pedir(QString(), QString()).has_value());
    // The count proves the steps ran exactly once, so the checks inside them were actually made.
    EXPECT_EQ(cliques, 1);
}

// Enter in the user field moves on; an empty password, by Enter or OK, is refused with a hint and the
// dialog answers only once a password is typed, so no attempt goes to an empty one.
TEST(LoginDialog, EnterMovesToThePasswordAndAnEmptyPasswordIsRefusedInTheDialog) {
    // Return and keypad Enter (sent with KeypadModifier) must behave alike.
    for (const Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(enter == Qt::Key_Return ? "Return" : "keypad Enter");
        TfrmLogin d;
        quandoAberto(d, [&] {
            // Key clicks reach only the focused widget of an active window, so the window is
            // activated before focus is set.
            d.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            d.edtUsuario->setFocus();
            d.edtUsuario->setText(QStringLiteral("vtq_supervisor"));
            QTest::keyClick(d.edtUsuario, enter, enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_TRUE(d.isVisible()) << "Enter in the user field submits nothing";
            EXPECT_EQ(QApplication::focusWidget(), d.edtSenha);
            EXPECT_FALSE(d.lblErro->isVisible());

            QTest::keyClick(d.edtSenha, enter, enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.lblErro->isVisible());
            EXPECT_EQ(d.lblErro->text(), QStringLiteral("Informe a senha."));
            d.btnOK->click();
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(QApplication::focusWidget(), d.edtSenha);

            // A picture of the refused state is saved only on the Return pass, and only when the
            // variable names a directory that can be created.
            const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
            if (!pasta.isEmpty() && QDir().mkpath(pasta) && enter == Qt::Key_Return) {
                EXPECT_TRUE(d.grab().save(pasta + "/login_senha_vazia.png"));
            }
            QTest::keyClicks(d.edtSenha, QStringLiteral("supervisor"));
            QTest::keyClick(d.edtSenha, enter, enter == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            // If Enter did not answer, Cancel ends the loop so the test fails instead of hanging,
            // and the ASSERT on the answer then fails too.
            if (d.isVisible()) {
                ADD_FAILURE() << "a typed password is submitted by Enter";
                d.btnCancelar->click();
            }
        });
        const auto c = d.pedir(QString(), QString());
        ASSERT_TRUE(c.has_value());
        EXPECT_EQ(c->usuario, QStringLiteral("vtq_supervisor"));
        EXPECT_EQ(c->senha, QStringLiteral("supervisor"));
    }
}

// The dialog is shown without its own loop, and preparar is called twice: first with nothing, then
// as a retry carrying a proposed user and an error.
TEST(LoginDialog, RetryShowsTheMessageAndProposesTheUser) {
    TfrmLogin d;
    d.show();
    d.preparar(QString(), QString());
    EXPECT_FALSE(d.lblErro->isVisible());
    // A password typed before the retry must be cleared by preparar and must not leak into the
    // message.
    d.edtSenha->setText(QStringLiteral("antiga"));
    // The message separates its lines with lone carriage returns. The label shows each one as a
    // newline, hence the '\r'→'\n' replace in the expectation.
    const QString erro = QStringLiteral("Não foi possível entrar no sistema.\r\rORA-01017: invalid username/password; logon denied");
    d.preparar(QStringLiteral("vtq_atendente"), erro);
    // Pending events are processed so the label's visibility change takes effect before it is
    // read.
    QApplication::processEvents();
    EXPECT_TRUE(d.lblErro->isVisible());
    EXPECT_EQ(d.lblErro->text(), QString(erro).replace('\r', '\n'));
    EXPECT_EQ(d.edtUsuario->text(), QStringLiteral("vtq_atendente"));
    EXPECT_TRUE(d.edtSenha->text().isEmpty());
    EXPECT_FALSE(d.lblErro->text().contains(QLatin1String("antiga")));

    const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    if (!pasta.isEmpty()) {
        QDir().mkpath(pasta);
        // A sample password is typed so the picture shows the masked field.
        d.edtSenha->setText(QStringLiteral("segredo"));
        const QImage shot = d.grab().toImage();
        EXPECT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(pasta + "/login.png"));
    }
}
