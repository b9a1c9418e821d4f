#include "sync/stocks/udmStocks.h"

#include "sync/engine/TMotorFila.h"

TdmStocks* dmStocks = nullptr;

TdmStocks::TdmStocks()
    : TDataModule(QStringLiteral("TdmStocks")),
      qryEstoqueFilaValid(vtq::sync::componenteRotina("qryEstoqueFilaValid", "SELECT COUNT(*) AS QTREGS FROM VTQTBL_FILAESTOQUE_ANYMARKET")),
      qryEstoqueFila(vtq::sync::componenteRotina("qryEstoqueFila", "SELECT * FROM VTQTBL_FILAESTOQUE_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA")),
      qryEstoqueFilaLogEmpty(vtq::sync::componenteRotina("qryEstoqueFilaLogEmpty", "SELECT * FROM VTQTBL_LOGFILAESTOQUE_ANYMARKET WHERE 0 = 1")),
      qryEstoqueRemoverFila(vtq::sync::componenteRotina("qryEstoqueRemoverFila", "DELETE FROM VTQTBL_FILAESTOQUE_ANYMARKET WHERE CODFILA = %s")),
      qryEstoqueRemoverLog(vtq::sync::componenteRotina("qryEstoqueRemoverLog", "DELETE FROM VTQTBL_LOGFILAESTOQUE_ANYMARKET WHERE CODFILA = %s")),
      qryEstoqueFilaLog(vtq::sync::componenteRotina("qryEstoqueFilaLog",
                                 "SELECT * FROM VTQTBL_LOGFILAESTOQUE_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA DESC")) {}
