#pragma once
// The payment-status check: imported orders of this integration still waiting for payment (at
// most five days old) are asked for at the hub; a pending one is blocked, a paid one released, a
// cancelled one cancelled in the ERP. Runs in one place at a time within the process.

#include <QString>

#include "api/json/Pkg.Json.DTO.h"

namespace uQueueStatusOrderPayment {

class TQueueStatusOrderPayment : public TJsonDTO {
public:
    TQueueStatusOrderPayment();
    ~TQueueStatusOrderPayment() override;
    VTQ_JSON_DTO

    qint32 validar();
    QString obter();
    QString sincronizar();
};

}  // namespace uQueueStatusOrderPayment

using uQueueStatusOrderPayment::TQueueStatusOrderPayment;
