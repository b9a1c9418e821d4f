#pragma once
// Data module of the categories queue: its queue, log and write-back statements on the routine's
// session. The templates keep their %s placeholders; the queue fills them on twins of its own.

#include "platform/db/OraQuery.h"
#include "platform/vcl/TDataModule.h"

class TdmCategories : public TDataModule {
public:
    TdmCategories();   // after dmRotina

    vtq::db::OraQuery qryCategoriaFilaValid;
    vtq::db::OraQuery qryCategoriaFila;
    vtq::db::OraQuery qryCategoriaFilaLogEmpty;
    vtq::db::OraQuery qryCategoriaRemoverFila;
    vtq::db::OraQuery qryDeptoUpdateId;
    vtq::db::OraQuery qrySecUpdateId;
    vtq::db::OraQuery qryCatUpdateId;
    vtq::db::OraQuery qrySubCatUpdateId;
    vtq::db::OraQuery qryCategoriaFilaLog;
};

extern TdmCategories* dmCategories;
