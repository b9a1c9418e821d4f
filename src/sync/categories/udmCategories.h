#pragma once
// Data module of the categories queue: its queue, log and write-back statements (one per level of
// the tree) on the routine's session. The templates keep their %s placeholders; the queue fills
// them on twins of its own.

#include "sync/engine/udmFila.h"

class TdmCategories : public vtq::sync::TdmFila {
public:
    TdmCategories();   // after dmRotina

    vtq::db::OraQuery qryDeptoUpdateId;
    vtq::db::OraQuery qrySecUpdateId;
    vtq::db::OraQuery qryCatUpdateId;
    vtq::db::OraQuery qrySubCatUpdateId;
};

extern TdmCategories* dmCategories;
