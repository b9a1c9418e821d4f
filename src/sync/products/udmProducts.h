#pragma once
// Data module of the products queue: holds its queue, log and write-back statements.

#include "platform/vcl/TDataModule.h"

class TdmProducts : public TDataModule {
public:
    TdmProducts() : TDataModule(QStringLiteral("TdmProducts")) {}
};

extern TdmProducts* dmProducts;
