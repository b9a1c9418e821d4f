#pragma once
// Data module of the orders queue: holds its queue, log and write-back statements.

#include "platform/vcl/TDataModule.h"

class TdmOrders : public TDataModule {
public:
    TdmOrders() : TDataModule(QStringLiteral("TdmOrders")) {}
};

extern TdmOrders* dmOrders;
