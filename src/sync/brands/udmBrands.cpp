#include "sync/brands/udmBrands.h"

#include "sync/engine/TMotorFila.h"

TdmBrands* dmBrands = nullptr;

using vtq::sync::componenteRotina;

TdmBrands::TdmBrands()
    : TDataModule(QStringLiteral("TdmBrands")),
      qryMarcaFilaValid(
          componenteRotina("qryMarcaFilaValid", "SELECT COUNT(*) AS QTREGS FROM VTQTBL_FILAMARCA_ANYMARKET")),
      qryMarcaFila(
          componenteRotina("qryMarcaFila", "SELECT * FROM VTQTBL_FILAMARCA_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA")),
      qryMarcaFilaLogEmpty(
          componenteRotina("qryMarcaFilaLogEmpty", "SELECT * FROM VTQTBL_LOGFILAMARCA_ANYMARKET WHERE 0 = 1")),
      qryMarcaRemoverFila(
          componenteRotina("qryMarcaRemoverFila", "DELETE FROM VTQTBL_FILAMARCA_ANYMARKET WHERE CODFILA = %s")),
      qryMarcaUpdateId(componenteRotina("qryMarcaUpdateId", "UPDATE PCMARCA SET IDANYMARKET = %s WHERE CODMARCA = %s")),
      qryMarcaFilaLog(componenteRotina(
          "qryMarcaFilaLog", "SELECT * FROM VTQTBL_LOGFILAMARCA_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA DESC")) {}
