#pragma once
// The program VTQKR7052: start-up with its windows, and what it installs into the lower layers
// (the dialog message service, the desktop's file opening, the screen modules).

#include <QMainWindow>

#include "app/Aplicacao.h"

// Screen modules (TdmDados) at their place in the creation order, in both modes.
void criarModulosDeTela(TAplicacao& pAplicacao);

// The mode's main window: TfrmSincronizador, or TdmLogin, TdmInterfaces and TfrmPrincipal.
QMainWindow* criarJanelaPrincipal(TAplicacao& pAplicacao);

// The program's main: returns the exit code.
int executarRotina(int argc, char** argv);
