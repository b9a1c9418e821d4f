/*
 * Price-queue data module: a TdmFila over the price queue and log tables, named qryPreco.
 */
#include "sync/prices/udmPrices.h"

TdmPrices* dmPrices = nullptr;

TdmPrices::TdmPrices()
    : TdmFila(QStringLiteral("TdmPrices"), "qryPreco", "VTQTBL_FILAPRECO_ANYMARKET", "VTQTBL_LOGFILAPRECO_ANYMARKET") {}
