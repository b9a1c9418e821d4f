#pragma once
// The program VTQKR7052: start-up with its windows, and what it installs into the lower layers
// (the dialog message service, the desktop's file opening, the screen modules).

#include <QMainWindow>

#include "app/Aplicacao.h"
#include "platform/erp/udmLogin.h"

// Screen modules (TdmDados) at their place in the creation order, in both modes.
void criarModulosDeTela(TAplicacao& pAplicacao);

// The mode's main window: TfrmSincronizador, or TdmLogin, the operator's logon, TdmInterfaces
// and TfrmPrincipal. The logon asks `pFonte`, or the login dialog when none is given; a cancelled
// or failed logon answers nullptr and creates nothing after TdmLogin. A cancelled one ends quietly,
// a failed one says so through the message service.
QMainWindow* criarJanelaPrincipal(TAplicacao& pAplicacao, vtq::erp::FonteCredenciais* pFonte = nullptr);

// What the logon dialog shows after a refused attempt: the database's error in Portuguese, without
// the driver's text about the server (host, port).
QString mensagemLogonRecusado(const QString& pErroOra);

// Brazilian Portuguese whatever the process locale: the default locale of every screen's dates and
// numbers, and Qt's own dialogs through its translations when they are installed. After the
// application object exists.
void instalarPortugues();

// The program's main: returns the exit code.
int executarRotina(int argc, char** argv);
