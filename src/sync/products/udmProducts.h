#pragma once
// Data module of the products queue: the queue-filling block, its queue, log, parent-lookup and
// write-back statements on the routine's session. The templates keep their %s placeholders; the
// queue fills them on twins of its own. The removal names the row it takes (product, barcode and
// queueing time), so rows queued after a pass read the queue stay for the next pass.

#include "sync/engine/udmFila.h"

class TdmProducts : public vtq::sync::TdmFila {
public:
    TdmProducts();   // after dmRotina

    vtq::db::OraQuery qryProcFilaProduto;
    vtq::db::OraQuery qryConsultaProdPai;
    vtq::db::OraQuery qryProdutoUpdateId;
    vtq::db::OraQuery qryEmbalagemUpdateId;
    vtq::db::OraQuery qryProdutoUpdateEst;
    // Lookups of the product-search tables by id; no pass runs them.
    vtq::db::OraQuery qrySearchProducts;
    vtq::db::OraQuery qrySearchSKU;
    vtq::db::OraQuery qrySearchSKUVariations;
    vtq::db::OraQuery qrySearchSKUCharacteristics;
};

extern TdmProducts* dmProducts;
