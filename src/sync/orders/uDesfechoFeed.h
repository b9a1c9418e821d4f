#pragma once
// What one pass of the order feed did with each order its feed held, for whoever reports the pass
// (the screens, the headless tool): the order, where it ended and why.

#include <QString>

#include <vector>

namespace uQueueOrdersFeed {

enum class TDestinoPedido {
    Importado,      // imported, and the ERP accepted its web order
    Rejeitado,      // imported, and the ERP's import refused it
    Registrado,     // recorded without an import: not to be imported (cancelled, invoiced, concluded at
                    // the hub) or known already
    NaoImportado,   // to be imported, and not imported by this pass
};

struct TDesfechoPedido {
    qint64 pedido = 0;   // the marketplace order number
    TDestinoPedido destino = TDestinoPedido::NaoImportado;
    // Why, without the order's number: the ERP's reason for a refusal, what the hub said of an
    // order not imported, the failure; empty for an order the ERP accepted.
    QString motivo;
};

using TDesfechosFeed = std::vector<TDesfechoPedido>;

}   // namespace uQueueOrdersFeed
