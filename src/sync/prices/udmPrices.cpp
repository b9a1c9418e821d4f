#include "sync/prices/udmPrices.h"

#include "sync/engine/TMotorFila.h"

TdmPrices* dmPrices = nullptr;

TdmPrices::TdmPrices()
    : TDataModule(QStringLiteral("TdmPrices")),
      qryPrecoFilaValid(vtq::sync::componenteRotina("qryPrecoFilaValid", "SELECT COUNT(*) AS QTREGS FROM VTQTBL_FILAPRECO_ANYMARKET")),
      qryPrecoFila(vtq::sync::componenteRotina("qryPrecoFila", "SELECT * FROM VTQTBL_FILAPRECO_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA")),
      qryPrecoFilaLogEmpty(vtq::sync::componenteRotina("qryPrecoFilaLogEmpty", "SELECT * FROM VTQTBL_LOGFILAPRECO_ANYMARKET WHERE 0 = 1")),
      qryPrecoRemoverFila(vtq::sync::componenteRotina("qryPrecoRemoverFila", "DELETE FROM VTQTBL_FILAPRECO_ANYMARKET WHERE CODFILA = %s")),
      qryPrecoFilaLog(vtq::sync::componenteRotina("qryPrecoFilaLog",
                               "SELECT * FROM VTQTBL_LOGFILAPRECO_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA DESC")) {}
