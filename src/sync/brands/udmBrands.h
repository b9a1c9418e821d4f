#pragma once
// Data module of the brands queue: its queue, log and write-back statements on the routine's
// session. The templates keep their %s placeholders; the queue fills them on twins of its own.

#include "sync/engine/udmFila.h"

class TdmBrands : public vtq::sync::TdmFila {
public:
    TdmBrands();   // after dmRotina

    vtq::db::OraQuery qryMarcaUpdateId;
};

extern TdmBrands* dmBrands;
