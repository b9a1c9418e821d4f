#include "sync/categories/udmCategories.h"

#include "sync/engine/TMotorFila.h"

TdmCategories* dmCategories = nullptr;

TdmCategories::TdmCategories()
    : TDataModule(QStringLiteral("TdmCategories")),
      qryCategoriaFilaValid(vtq::sync::componenteRotina("qryCategoriaFilaValid", "SELECT COUNT(*) AS QTREGS FROM VTQTBL_FILACATEGORIA_ANYMARKET")),
      qryCategoriaFila(vtq::sync::componenteRotina("qryCategoriaFila", "SELECT * FROM VTQTBL_FILACATEGORIA_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA")),
      qryCategoriaFilaLogEmpty(vtq::sync::componenteRotina("qryCategoriaFilaLogEmpty", "SELECT * FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET WHERE 0 = 1")),
      qryCategoriaRemoverFila(vtq::sync::componenteRotina("qryCategoriaRemoverFila", "DELETE FROM VTQTBL_FILACATEGORIA_ANYMARKET WHERE CODFILA = %s")),
      qryDeptoUpdateId(vtq::sync::componenteRotina("qryDeptoUpdateId", "UPDATE PCDEPTO SET IDANYMARKET = %s WHERE CODEPTO = %s")),
      qrySecUpdateId(vtq::sync::componenteRotina("qrySecUpdateId", "UPDATE PCSECAO SET IDANYMARKET = %s WHERE CODEPTO = %s AND CODSEC = %s")),
      qryCatUpdateId(vtq::sync::componenteRotina("qryCatUpdateId",
                              "UPDATE PCCATEGORIA SET IDANYMARKET = %s WHERE CODSEC = %s AND CODCATEGORIA = %s")),
      qrySubCatUpdateId(vtq::sync::componenteRotina("qrySubCatUpdateId",
                                 "UPDATE PCSUBCATEGORIA SET IDANYMARKET = %s WHERE CODSEC = %s AND CODCATEGORIA = %s AND "
                                 "CODSUBCATEGORIA = %s")),
      qryCategoriaFilaLog(vtq::sync::componenteRotina("qryCategoriaFilaLog",
                                   "SELECT * FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA DESC")) {}
