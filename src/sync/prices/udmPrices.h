#pragma once
// Data module of the prices queue: its queue and log statements on the routine's session. The
// templates keep their %s placeholders; the queue fills them on twins of its own.

#include "platform/db/OraQuery.h"
#include "platform/vcl/TDataModule.h"

class TdmPrices : public TDataModule {
public:
    TdmPrices();   // after dmRotina

    vtq::db::OraQuery qryPrecoFilaValid;
    vtq::db::OraQuery qryPrecoFila;
    vtq::db::OraQuery qryPrecoFilaLogEmpty;
    vtq::db::OraQuery qryPrecoRemoverFila;
    vtq::db::OraQuery qryPrecoFilaLog;
};

extern TdmPrices* dmPrices;
