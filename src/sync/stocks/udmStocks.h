#pragma once
// Data module of the stocks queue: its queue and log statements, and the removal of a queue row's
// earlier log row, on the routine's session. The templates keep their %s placeholders; the queue
// fills them on twins of its own.

#include "sync/engine/udmFila.h"

class TdmStocks : public vtq::sync::TdmFila {
public:
    TdmStocks();   // after dmRotina

    vtq::db::OraQuery qryEstoqueRemoverLog;
};

extern TdmStocks* dmStocks;
