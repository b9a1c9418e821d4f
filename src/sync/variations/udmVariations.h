#pragma once
// Data module of the variations queue: its queue, log and write-back statements (grades and
// colours) on the routine's session. The templates keep their %s placeholders; the queue fills
// them on twins of its own. The write-backs take both ids; a null id leaves its column as it is.

#include "platform/db/OraQuery.h"
#include "platform/vcl/TDataModule.h"

class TdmVariations : public TDataModule {
public:
    TdmVariations();   // after dmRotina

    vtq::db::OraQuery qryVariacaoFilaValid;
    vtq::db::OraQuery qryVariacaoFila;
    vtq::db::OraQuery qryVariacaoFilaLogEmpty;
    vtq::db::OraQuery qryVariacaoRemoverFila;
    vtq::db::OraQuery qryVariacaoGradeUpdateId;
    vtq::db::OraQuery qryVariacaoCorUpdateId;
    vtq::db::OraQuery qryVariacaoFilaLog;
};

extern TdmVariations* dmVariations;
