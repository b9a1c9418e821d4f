#include "sync/variations/udmVariations.h"

#include "sync/engine/TMotorFila.h"

TdmVariations* dmVariations = nullptr;

using vtq::sync::componenteRotina;

TdmVariations::TdmVariations()
    : TDataModule(QStringLiteral("TdmVariations")),
      qryVariacaoFilaValid(
          componenteRotina("qryVariacaoFilaValid", "SELECT COUNT(*) AS QTREGS FROM VTQTBL_FILAVARIACAO_ANYMARKET")),
      qryVariacaoFila(componenteRotina("qryVariacaoFila",
                                       "SELECT * FROM VTQTBL_FILAVARIACAO_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA")),
      qryVariacaoFilaLogEmpty(
          componenteRotina("qryVariacaoFilaLogEmpty", "SELECT * FROM VTQTBL_LOGFILAVARIACAO_ANYMARKET WHERE 0 = 1")),
      qryVariacaoRemoverFila(
          componenteRotina("qryVariacaoRemoverFila", "DELETE FROM VTQTBL_FILAVARIACAO_ANYMARKET WHERE CODFILA = %s")),
      qryVariacaoGradeUpdateId(
          componenteRotina("qryVariacaoGradeUpdateId",
                           "UPDATE PCGRADE SET IDTIPOVARIACAOANYMARKET = NVL (%s, IDTIPOVARIACAOANYMARKET), "
                           "IDVALORVARIACAOANYMARKET = NVL (%s, IDVALORVARIACAOANYMARKET) WHERE CODGRADE = %s")),
      qryVariacaoCorUpdateId(
          componenteRotina("qryVariacaoCorUpdateId",
                           "UPDATE PCCOR SET IDTIPOVARIACAOANYMARKET = NVL (%s, IDTIPOVARIACAOANYMARKET), "
                           "IDVALORVARIACAOANYMARKET = NVL (%s, IDVALORVARIACAOANYMARKET) WHERE CODCOR = %s")),
      qryVariacaoFilaLog(componenteRotina(
          "qryVariacaoFilaLog", "SELECT * FROM VTQTBL_LOGFILAVARIACAO_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA DESC")) {}
