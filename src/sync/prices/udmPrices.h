#pragma once
// Data module of the prices queue: holds its queue, log and write-back statements.

#include "platform/vcl/TDataModule.h"

class TdmPrices : public TDataModule {
public:
    TdmPrices() : TDataModule(QStringLiteral("TdmPrices")) {}
};

extern TdmPrices* dmPrices;
