#pragma once
// Data module of the brands queue: its queue, log and write-back statements on the routine's
// session. The templates keep their %s placeholders; the queue fills them on twins of its own.

#include "platform/db/OraQuery.h"
#include "platform/vcl/TDataModule.h"

class TdmBrands : public TDataModule {
public:
    TdmBrands();   // after dmRotina

    vtq::db::OraQuery qryMarcaFilaValid;
    vtq::db::OraQuery qryMarcaFila;
    vtq::db::OraQuery qryMarcaFilaLogEmpty;
    vtq::db::OraQuery qryMarcaRemoverFila;
    vtq::db::OraQuery qryMarcaUpdateId;
    vtq::db::OraQuery qryMarcaFilaLog;
};

extern TdmBrands* dmBrands;
