#pragma once
// The utility component's dialogs: a question with up to four captioned answers and Cancel,
// answered with the TModalResult of the button pressed (closing the window cancels).

#include <QDialog>
#include <memory>

#include "core/funcao/uFuncao.h"

class TFuncaoDialogos {
public:
    // sem chamador: MensagemPersonalizada
    static int MensagemPersonalizada(const QString& sTitulo, const QString& sMensagem, const QString& sOpcao1,
                                     const QString& sOpcao2, const QString& sOpcao3, const QString& sOpcao4,
                                     bool bBotaoCancelar);
    // The dialog of MensagemPersonalizada, built but not shown.
    static std::unique_ptr<QDialog> CriarMensagemPersonalizada(
        const QString& sTitulo, const QString& sMensagem, const QString& sOpcao1, const QString& sOpcao2,
        const QString& sOpcao3, const QString& sOpcao4, bool bBotaoCancelar);
};
