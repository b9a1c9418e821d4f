/*
 * Registers the JSON names of a stock error answer: only code and message.
 */
#include "api/documents/uSaveStocksResponseErrors.h"

namespace uSaveStocksResponseErrors {

VTQ_JSON_MAP(TSaveStocksResponseErrors,
             .field(VTQ_F(FCode), "code")
             .field(VTQ_F(FMessage), "message"))

}  // namespace uSaveStocksResponseErrors
