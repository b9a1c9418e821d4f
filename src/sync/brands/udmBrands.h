#pragma once
// Data module of the brands queue: holds its queue, log and write-back statements.

#include "platform/vcl/TDataModule.h"

class TdmBrands : public TDataModule {
public:
    TdmBrands() : TDataModule(QStringLiteral("TdmBrands")) {}
};

extern TdmBrands* dmBrands;
