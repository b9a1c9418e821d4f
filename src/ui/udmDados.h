#pragma once
// Screen SQL data module.

#include "core/TDataModule.h"

class TdmDados : public TDataModule {
public:
    TdmDados() : TDataModule(QStringLiteral("TdmDados")) {}
};

extern TdmDados* dmDados;
