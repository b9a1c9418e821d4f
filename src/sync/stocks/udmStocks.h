#pragma once
// Data module of the stocks queue: holds its queue, log and write-back statements.

#include "platform/vcl/TDataModule.h"

class TdmStocks : public TDataModule {
public:
    TdmStocks() : TDataModule(QStringLiteral("TdmStocks")) {}
};

extern TdmStocks* dmStocks;
