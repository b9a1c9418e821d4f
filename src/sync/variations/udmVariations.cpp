/*
 * Builds the variations data module with one write-back per ERP table, PCGRADE keyed by CODGRADE
 * and PCCOR keyed by CODCOR.
 */
#include "sync/variations/udmVariations.h"

TdmVariations* dmVariations = nullptr;

using vtq::sync::componenteRotina;

// NVL keeps the current column when its bound id is null, so binding null for the type and 55 for
// the value updates only the value id.
TdmVariations::TdmVariations()
    : TdmFila(QStringLiteral("TdmVariations"), "qryVariacao", "VTQTBL_FILAVARIACAO_ANYMARKET",
              "VTQTBL_LOGFILAVARIACAO_ANYMARKET"),
      qryVariacaoGradeUpdateId(
          componenteRotina("qryVariacaoGradeUpdateId",
                           "UPDATE PCGRADE SET IDTIPOVARIACAOANYMARKET = NVL (%s, IDTIPOVARIACAOANYMARKET), "
                           "IDVALORVARIACAOANYMARKET = NVL (%s, IDVALORVARIACAOANYMARKET) WHERE CODGRADE = %s")),
      qryVariacaoCorUpdateId(
          componenteRotina("qryVariacaoCorUpdateId",
                           "UPDATE PCCOR SET IDTIPOVARIACAOANYMARKET = NVL (%s, IDTIPOVARIACAOANYMARKET), "
                           "IDVALORVARIACAOANYMARKET = NVL (%s, IDVALORVARIACAOANYMARKET) WHERE CODCOR = %s")) {}
