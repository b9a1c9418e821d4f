#pragma once
// The operator's logon dialog of interactive mode: user, masked password, OK and Cancel in the
// program's frame. It answers the login module's request for credentials; the message of a failed
// attempt is shown above the fields and the password field is emptied for the retry. Enter in the
// user field goes on to the password; an empty password is refused in the dialog, so it answers
// no attempt that cannot succeed. Neither the password nor the launch arguments are ever shown.

#include <QDialog>
#include <optional>

#include "platform/erp/udmLogin.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TWallpaperIntegrador;

class TfrmLogin : public QDialog, public vtq::erp::FonteCredenciais {
    Q_OBJECT
public:
    explicit TfrmLogin(QWidget* parent = nullptr);

    // Shows the dialog modally; nullopt when the operator cancels.
    std::optional<vtq::erp::Credenciais> pedir(const QString& usuario, const QString& erro) override;

    // Fills the dialog as pedir() would, without running it (tests and screenshots).
    void preparar(const QString& usuario, const QString& erro);

    QLineEdit* edtUsuario = nullptr;
    QLineEdit* edtSenha = nullptr;
    QLabel* lblErro = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;
    TWallpaperIntegrador* WallpaperIntegrador1 = nullptr;

protected:
    bool eventFilter(QObject* pObjeto, QEvent* pEvento) override;

private:
    void mostrarErro(const QString& pTexto);

    QWidget* area_ = nullptr;
};
