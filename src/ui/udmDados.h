#pragma once
// Screen SQL data module.

#include "platform/vcl/TDataModule.h"

class TdmDados : public TDataModule {
public:
    TdmDados() : TDataModule(QStringLiteral("TdmDados")) {}
};

extern TdmDados* dmDados;
