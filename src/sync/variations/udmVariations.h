#pragma once
// Data module of the variations queue: its queue, log and write-back statements (grades and
// colours) on the routine's session. The templates keep their %s placeholders; the queue fills
// them on twins of its own. The write-backs take both ids; a null id leaves its column as it is.

#include "sync/engine/udmFila.h"

class TdmVariations : public vtq::sync::TdmFila {
public:
    TdmVariations();   // after dmRotina

    vtq::db::OraQuery qryVariacaoGradeUpdateId;
    vtq::db::OraQuery qryVariacaoCorUpdateId;
};

extern TdmVariations* dmVariations;
