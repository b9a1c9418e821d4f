#pragma once
// Data module of the prices queue: its queue and log statements on the routine's session. The
// templates keep their %s placeholders; the queue fills them on twins of its own.

#include "sync/engine/udmFila.h"

struct TdmPrices : vtq::sync::TdmFila {
    TdmPrices();   // after dmRotina
};

extern TdmPrices* dmPrices;
