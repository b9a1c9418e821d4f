#pragma once
// Toolkit module of the operator console.

#include "platform/vcl/TDataModule.h"

class TdmInterfaces : public TDataModule {
public:
    TdmInterfaces() : TDataModule(QStringLiteral("TdmInterfaces")) {}
};

extern TdmInterfaces* dmInterfaces;
