#pragma once
// Data module of the orders queue: holds its queue, log and write-back statements.

#include "platform/vcl/TDataModule.h"

class TdmOrdersPay : public TDataModule {
public:
    TdmOrdersPay() : TDataModule(QStringLiteral("TdmOrdersPay")) {}
};

extern TdmOrdersPay* dmOrdersPay;
