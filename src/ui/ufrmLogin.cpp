/*
 * The interactive logon dialog: a frameless modal window whose wallpaper frame holds a child area
 * with the error label, the user and password fields and the buttons. The area is not laid out by
 * the wallpaper; an event filter keeps it on the wallpaper's client rectangle. pedir fills the
 * fields through preparar and runs the dialog modally. It then reads the trimmed user and the
 * password, always empties the password field, and answers nullopt unless OK accepted.
 */
#include "ui/ufrmLogin.h"

#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/kit/uWallpaperIntegrador.h"

namespace {
const char* const kTitulo = "7052 - Integração AnyMarket";
}

TfrmLogin::TfrmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QString::fromUtf8(kTitulo));
    setModal(true);
    resize(660, 300);   // room for the title beside the version lines
    // With no primary screen the dialog is not centred. With an available area of 1920x1040 at the
    // origin, the centre is (959,519); subtracting (330,150) places the dialog at (629,369).
    if (const QScreen* tela = QGuiApplication::primaryScreen())
        move(tela->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    WallpaperIntegrador1 = new TWallpaperIntegrador(this);
    WallpaperIntegrador1->setObjectName(QStringLiteral("WallpaperIntegrador1"));
    WallpaperIntegrador1->setTitulo(QString::fromUtf8(kTitulo));
    WallpaperIntegrador1->setSubTitulo(QStringLiteral("Acesso ao sistema"));
    WallpaperIntegrador1->setUsuarioBDParamStr(false);   // nobody is logged on yet
    WallpaperIntegrador1->setUsuarioBD(QString());
    auto* fundo = new QVBoxLayout(this);
    fundo->setContentsMargins(0, 0, 0, 0);
    fundo->addWidget(WallpaperIntegrador1);

    // area_ sits outside any layout, so only the event filter sizes it.
    area_ = new QWidget(WallpaperIntegrador1);
    auto* coluna = new QVBoxLayout(area_);
    lblErro = new QLabel(area_);
    lblErro->setObjectName(QStringLiteral("lblErro"));
    lblErro->setWordWrap(true);
    lblErro->setStyleSheet(QStringLiteral("color: #b00020;"));
    // Plain text keeps a database message containing markup from being rendered.
    lblErro->setTextFormat(Qt::PlainText);
    lblErro->hide();
    coluna->addWidget(lblErro);

    auto* campos = new QFormLayout;
    edtUsuario = new QLineEdit(area_);
    edtUsuario->setObjectName(QStringLiteral("edtUsuario"));
    edtUsuario->setMaxLength(30);
    edtSenha = new QLineEdit(area_);
    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setEchoMode(QLineEdit::Password);
    edtSenha->setMaxLength(128);
    campos->addRow(QStringLiteral("Usuário:"), edtUsuario);
    campos->addRow(QStringLiteral("Senha:"), edtSenha);
    coluna->addLayout(campos);
    coluna->addStretch();

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), area_);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), area_);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    botoes->addWidget(btnOK);
    botoes->addWidget(btnCancelar);
    coluna->addLayout(botoes);

    connect(btnOK, &QPushButton::clicked, this, [this] {
        // A blank or whitespace-only user just returns focus to the field, with no message.
        if (edtUsuario->text().trimmed().isEmpty()) {
            edtUsuario->setFocus();
            return;
        }
        if (edtSenha->text().isEmpty()) {   // refused here: the database would count a failed attempt
            mostrarErro(QStringLiteral("Informe a senha."));
            edtSenha->setFocus();
            return;
        }
        accept();
    });
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);
    WallpaperIntegrador1->installEventFilter(this);   // the fields follow the client area
    edtUsuario->installEventFilter(this);             // Enter goes on to the password
}

void TfrmLogin::mostrarErro(const QString& pTexto) {
    QString texto = pTexto;
    // CRLF is replaced before a lone CR, so "a\r\nb" becomes one line break, not two.
    texto.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lblErro->setText(texto);
    lblErro->setVisible(!texto.isEmpty());
}

bool TfrmLogin::eventFilter(QObject* pObjeto, QEvent* pEvento) {
    if (pObjeto == edtUsuario && pEvento->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(pEvento);
        // The keypad flag is masked out so keypad Enter counts; Enter with Shift or Ctrl passes
        // on.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
            (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            edtSenha->setFocus(Qt::TabFocusReason);
            // Consuming the key keeps the default OK button from firing on Enter in the user
            // field.
            return true;
        }
    }
    // Reacting to Show as well as Resize places the area before the first paint.
    if (pObjeto == WallpaperIntegrador1 && (pEvento->type() == QEvent::Resize || pEvento->type() == QEvent::Show))
        area_->setGeometry(WallpaperIntegrador1->RetanguloAreaCliente());
    return QDialog::eventFilter(pObjeto, pEvento);
}

void TfrmLogin::preparar(const QString& usuario, const QString& erro) {
    edtUsuario->setText(usuario);
    // Each retry starts with an empty password.
    edtSenha->clear();
    mostrarErro(erro);
    (usuario.isEmpty() ? edtUsuario : edtSenha)->setFocus();
}

std::optional<vtq::erp::Credenciais> TfrmLogin::pedir(const QString& usuario, const QString& erro) {
    preparar(usuario, erro);
    const int r = exec();
    // The credentials are read before the field is cleared, and the password is cleared whatever
    // the result.
    vtq::erp::Credenciais c{edtUsuario->text().trimmed(), edtSenha->text()};
    edtSenha->clear();
    if (r != QDialog::Accepted) return std::nullopt;
    return c;
}
