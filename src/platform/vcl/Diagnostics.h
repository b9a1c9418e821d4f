#pragma once
// Logging categories for diagnostics, one per layer ("vtq.platform" ... "vtq.app"). Diagnostics go
// to Qt's message handler (stderr, or the debugger on Windows); they are never the routine log,
// which is business data written by TdmRotina::gerarLogRotina. Enable with
// QT_LOGGING_RULES="vtq.*.debug=true".

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(vtqPlatform)
Q_DECLARE_LOGGING_CATEGORY(vtqCore)
Q_DECLARE_LOGGING_CATEGORY(vtqApi)
Q_DECLARE_LOGGING_CATEGORY(vtqSync)
Q_DECLARE_LOGGING_CATEGORY(vtqUi)
Q_DECLARE_LOGGING_CATEGORY(vtqApp)
