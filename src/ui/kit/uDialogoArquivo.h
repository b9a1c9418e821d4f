#pragma once
// The program's file dialogs in the operator's language whatever the process locale: Qt's own
// dialog (a desktop's dialog speaks the session's language; on Windows the system's, which is the
// operator's), with folders named "Pasta", sizes with the decimal comma and dates as dd/MM/yyyy
// HH:mm. Qt's translations name folders in a context its file list no longer reads, and the list
// writes sizes and dates in the process locale.

class QFileDialog;

namespace vtq::ui {

// Call after building the dialog and before showing it.
void prepararDialogoArquivo(QFileDialog& pDialogo);

}   // namespace vtq::ui
