/*
 * Builds the stocks data module: its queue and log tables, plus a log deletion keyed by CODFILA.
 */
#include "sync/stocks/udmStocks.h"

TdmStocks* dmStocks = nullptr;

TdmStocks::TdmStocks()
    : TdmFila(QStringLiteral("TdmStocks"), "qryEstoque", "VTQTBL_FILAESTOQUE_ANYMARKET",
              "VTQTBL_LOGFILAESTOQUE_ANYMARKET"),
      qryEstoqueRemoverLog(vtq::sync::componenteRotina(
          "qryEstoqueRemoverLog", "DELETE FROM VTQTBL_LOGFILAESTOQUE_ANYMARKET WHERE CODFILA = %s")) {}
