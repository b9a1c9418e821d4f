#pragma once
// Data module of the categories queue: holds its queue, log and write-back statements.

#include "platform/vcl/TDataModule.h"

class TdmCategories : public TDataModule {
public:
    TdmCategories() : TDataModule(QStringLiteral("TdmCategories")) {}
};

extern TdmCategories* dmCategories;
