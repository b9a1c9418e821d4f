/*
 * Builds the brands data module: its queue query, its queue and log tables, and the PCMARCA id
 * write-back template.
 */
#include "sync/brands/udmBrands.h"

TdmBrands* dmBrands = nullptr;

TdmBrands::TdmBrands()
    : TdmFila(QStringLiteral("TdmBrands"), "qryMarca", "VTQTBL_FILAMARCA_ANYMARKET", "VTQTBL_LOGFILAMARCA_ANYMARKET"),
      qryMarcaUpdateId(
          vtq::sync::componenteRotina("qryMarcaUpdateId", "UPDATE PCMARCA SET IDANYMARKET = %s WHERE CODMARCA = %s")) {}
