#pragma once
// Error answer of a stock call: the marketplace's code and message.

#include "api/json/Pkg.Json.DTO.h"

namespace uSaveStocksResponseErrors {

class TSaveStocksResponseErrors : public TJsonDTO {
public:
    QString FCode;
    QString FMessage;
    VTQ_JSON_DTO
};

}  // namespace uSaveStocksResponseErrors

using uSaveStocksResponseErrors::TSaveStocksResponseErrors;
