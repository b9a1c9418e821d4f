/*
 * Defines the six logging categories declared in the header; each shows info messages and above
 * unless logging rules change that.
 */
#include "platform/vcl/Diagnostics.h"

Q_LOGGING_CATEGORY(vtqPlatform, "vtq.platform", QtInfoMsg)
Q_LOGGING_CATEGORY(vtqCore, "vtq.core", QtInfoMsg)
Q_LOGGING_CATEGORY(vtqApi, "vtq.api", QtInfoMsg)
Q_LOGGING_CATEGORY(vtqSync, "vtq.sync", QtInfoMsg)
Q_LOGGING_CATEGORY(vtqUi, "vtq.ui", QtInfoMsg)
Q_LOGGING_CATEGORY(vtqApp, "vtq.app", QtInfoMsg)
