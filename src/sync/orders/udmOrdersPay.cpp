#include "sync/orders/udmOrdersPay.h"

#include "sync/engine/TMotorFila.h"

TdmOrdersPay* dmOrdersPay = nullptr;

namespace {

using vtq::sync::componenteRotina;

#define VTQ_CANDIDATOS                                                                 \
    " FROM PCPEDC, PCCLIENT, VTQTBL_FILAPEDIDOC_ANYMARKET F"                           \
    " WHERE PCPEDC.CODCLI = PCCLIENT.CODCLI AND PCPEDC.NUMPEDRCA = F.NUMPEDRCA"        \
    " AND PCPEDC.DATA >= TRUNC (SYSDATE) - 5 AND PCPEDC.OBS2 = 'INTEGRACAO ANYMARKET'" \
    " AND UPPER (PCPEDC.OBS1) = 'AGUARDANDO PAGAMENTO' AND NVL (PCPEDC.POSICAO, ' ') NOT IN ('C', 'F')"

#define VTQ_DESTA_INTEGRACAO " WHERE NUMPEDRCA = %s AND OBS2 = 'INTEGRACAO ANYMARKET'"

// What the ERP decided wins: an order it cancelled or invoiced is no longer the check's, whatever
// the hub says, and the row may have changed since the candidates were read.
#define VTQ_AGUARDANDO \
    VTQ_DESTA_INTEGRACAO " AND UPPER (OBS1) = 'AGUARDANDO PAGAMENTO' AND NVL (POSICAO, ' ') NOT IN ('C', 'F')"

}  // namespace

// qryCancPayPed runs after the ERP cancelled the order, so it leaves POSICAO as the ERP set it.
TdmOrdersPay::TdmOrdersPay()
    : TDataModule(QStringLiteral("TdmOrdersPay")),
      qryFilaStatusPayPedido(componenteRotina("qryFilaStatusPayPedido",
                                              "SELECT PCPEDC.DATA, PCPEDC.NUMPEDRCA, PCPEDC.VLATEND, PCPEDC.POSICAO, "
                                              "PCPEDC.OBS1, F.NUMPEDCLI, F.CLIENTE" VTQ_CANDIDATOS
                                              " ORDER BY PCPEDC.DATA")),
      qryFilaStatusPayPedidoValid(
          componenteRotina("qryFilaStatusPayPedidoValid", "SELECT COUNT (*) AS QTREGS" VTQ_CANDIDATOS)),
      qryBloqPedido(componenteRotina("qryBloqPedido",
                                     "UPDATE PCPEDC SET POSICAO = 'B', OBS1 = 'Aguardando Pagamento'" VTQ_AGUARDANDO)),
      qryAtualizaPayPed(componenteRotina(
          "qryAtualizaPayPed", "UPDATE PCPEDC SET POSICAO = 'L', OBS1 = 'Pagamento Aprovado'" VTQ_AGUARDANDO)),
      qryCancPayPed(
          componenteRotina("qryCancPayPed", "UPDATE PCPEDC SET OBS1 = 'Pagamento Recusado'" VTQ_DESTA_INTEGRACAO)),
      qryNumpedPayPed(componenteRotina("qryNumpedPayPed",
                                       "SELECT NUMPED, POSICAO FROM PCPEDC" VTQ_AGUARDANDO " FOR UPDATE SKIP LOCKED")),
      // A record still waiting for its import or its update (STATUS empty) is the feed's to fill.
      qryStatusFeedPayPed(componenteRotina("qryStatusFeedPayPed",
                                           "UPDATE VTQTBL_FEEDORDERS_ANYMARKET SET STATUS = %s WHERE NUMPEDRCA = %s "
                                           "AND STATUS IS NOT NULL AND UPPER (STATUS) <> 'CANCELADO'")),
      qryFilaStatusPayPedidoLog(
          componenteRotina("qryFilaStatusPayPedidoLog",
                           "SELECT CLIENTE, DATA, NUMPEDCLI, NUMPEDRCA, OBS1, POSICAO, VLATEND, DTPROCESSAMENTO "
                           "FROM VTQTBL_LOGSTATUSPAY_ANYMARKET WHERE 0 = 1")) {}
