#pragma once
// Data module of the variations queue: holds its queue, log and write-back statements.

#include "platform/vcl/TDataModule.h"

class TdmVariations : public TDataModule {
public:
    TdmVariations() : TDataModule(QStringLiteral("TdmVariations")) {}
};

extern TdmVariations* dmVariations;
