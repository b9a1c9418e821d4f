#pragma once
// The framework's login module of interactive mode: takes the operator and the ERP session from
// the launch arguments.

#include <QStringList>

#include "platform/vcl/TDataModule.h"

class TdmLogin : public TDataModule {
public:
    explicit TdmLogin(const QStringList& argumentos)
        : TDataModule(QStringLiteral("TdmLogin")), argumentos_(argumentos) {}
    const QStringList& argumentos() const { return argumentos_; }

private:
    QStringList argumentos_;
};

extern TdmLogin* dmLogin;
