#pragma once
// Data module of the stocks queue: its queue and log statements on the routine's session. The
// templates keep their %s placeholders; the queue fills them on twins of its own.

#include "platform/db/OraQuery.h"
#include "platform/vcl/TDataModule.h"

class TdmStocks : public TDataModule {
public:
    TdmStocks();   // after dmRotina

    vtq::db::OraQuery qryEstoqueFilaValid;
    vtq::db::OraQuery qryEstoqueFila;
    vtq::db::OraQuery qryEstoqueFilaLogEmpty;
    vtq::db::OraQuery qryEstoqueRemoverFila;
    vtq::db::OraQuery qryEstoqueRemoverLog;
    vtq::db::OraQuery qryEstoqueFilaLog;
};

extern TdmStocks* dmStocks;
