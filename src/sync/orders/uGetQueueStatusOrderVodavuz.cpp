/*
 * Sends each queued order-status row to the marketplace and records the outcome on the row itself.
 * The status rows map one-to-one onto the queue table's columns. comandosStatus supplies the
 * queue's validate, read and log queries. retirarDaFila removes every row of the same order that
 * the pass read. For each row, salvar first rewrites "S/N" texts, then uses POSICAO to choose a
 * cancel call (C) or an invoice call followed by its XML (F); any other position sends nothing and
 * only leaves a note.
 */
#include "sync/orders/uGetQueueStatusOrderVodavuz.h"

#include "sync/orders/udmOrders.h"

namespace uGetQueueStatusOrderVodavuz {

VTQ_JSON_MAP(TItems,
             .field(VTQ_F(FCodfilastatus), "CODFILASTATUS")
             .field(VTQ_F(FDtinclusao), "DTINCLUSAO", SuppressZeroAttribute{})
             .field(VTQ_F(FNumpedrca), "NUMPEDRCA")
             .field(VTQ_F(FNumpedcli), "NUMPEDCLI")
             .field(VTQ_F(FNumped), "NUMPED")
             .field(VTQ_F(FNumtransvenda), "NUMTRANSVENDA")
             .field(VTQ_F(FCodcli), "CODCLI")
             .field(VTQ_F(FPosicao), "POSICAO")
             .field(VTQ_F(FStatus), "STATUS")
             .field(VTQ_F(FComando), "COMANDO")
             .field(VTQ_F(FComandorequest), "COMANDOREQUEST")
             .field(VTQ_F(FNumnota), "NUMNOTA")
             .field(VTQ_F(FSerie), "SERIE")
             .field(VTQ_F(FChavenfe), "CHAVENFE")
             .field(VTQ_F(FDtaHoraenviosefaz), "DTA_HORAENVIOSEFAZ")
             .field(VTQ_F(FDtpreventrega), "DTPREVENTREGA")
             .field(VTQ_F(FVltotal), "VLTOTAL")
             .field(VTQ_F(FXmlnfe), "XMLNFE")
             .field(VTQ_F(FLinkxml), "LINKXML")
             .field(VTQ_F(FLinkdanfe), "LINKDANFE")
             .field(VTQ_F(FDtprocessamento), "DTPROCESSAMENTO", SuppressZeroAttribute{})
             .field(VTQ_F(FObsprocessamento), "OBSPROCESSAMENTO"))

VTQ_FILA_MAP(TGetQueueStatusOrderVodavuz)

namespace {

using vtq::sync::TMotorFila;

// Refusal texts written to OBSPROCESSAMENTO are cut to this many characters; a 500-character
// refusal keeps its first 400.
const qsizetype kTamanhoObs = 400;   // OBSPROCESSAMENTO

// "No number" in an address, as the ERP writes it, becomes "SN" in every text of the row but the
// invoice XML.
void semBarraNoNumero(TItems& l) {
    // FXmlnfe is not in this list, so the invoice XML goes out exactly as queued.
    for (QString* t : {&l.FNumpedcli, &l.FPosicao, &l.FStatus, &l.FComando, &l.FComandorequest, &l.FSerie,
                       &l.FChavenfe, &l.FDtaHoraenviosefaz, &l.FDtpreventrega, &l.FLinkxml, &l.FLinkdanfe,
                       &l.FObsprocessamento}) {
        // Both the slash and the backslash forms become SN.
        t->replace(QLatin1String("S/N"), QLatin1String("SN"));
        t->replace(QLatin1String("S\\N"), QLatin1String("SN"));
    }
}

}  // namespace

TGetQueueStatusOrderVodavuz::TGetQueueStatusOrderVodavuz()
    : TFilaCatalogo(QStringLiteral("TGetQueueStatusOrderVodavuz"), comandosStatus) {}

vtq::sync::TComandosFila TGetQueueStatusOrderVodavuz::comandosStatus() {
    TdmOrders& dm = *dmOrders;
    vtq::sync::TComandosFila c{&dm.qryFilaStatusPedidoValid, &dm.qryFilaStatusPedido, &dm.qryFilaStatusPedidoLog};
    // Log rows are keyed by the queue entry's own code, since one order (NUMPEDRCA) can have
    // several status rows.
    c.chaveLog = {QStringLiteral("CODFILASTATUS")};
    return c;
}

bool TGetQueueStatusOrderVodavuz::retirarDaFila(TItems& pLinha) {
    // The order's first row takes all of the order's rows this pass read, each by its key.
    return retirarGrupo(
        pLinha, [](const TItems& l) { return l.FNumpedrca; },
        [this](const TItems& outra) {
            // The delete matches both the order and the queue code, so it removes only rows
            // already read, not ones queued for the order later.
            return motor().executar(dmOrders->qryStatusPedRemoverFila,
                                    {QVariant(outra.FNumpedrca), QVariant(outra.FCodfilastatus)});
        });
}

void TGetQueueStatusOrderVodavuz::salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) {
    semBarraNoNumero(pLinha);
    const QStringList pedido{TMotorFila::digitos(pLinha.FNumpedrca)};
    if (pLinha.FPosicao == QLatin1String("C")) {
        pEstado.retorno = motor().chamar(QStringLiteral("PutCanceledOrders"), pedido,
                                         QStringLiteral("{\"status\": \"CANCELED\"}"));
    } else if (pLinha.FPosicao == QLatin1String("F")) {
        pEstado.retorno = motor().chamar(QStringLiteral("PutInvoicedOrders"), pedido, pLinha.FComandorequest);
        // The XML goes out only after the invoice call is accepted, and pEstado.retorno then holds
        // the XML call's answer. A refused XML therefore marks the row as refused even though the
        // invoice went through.
        if (pEstado.retorno.codretorno == 200)
            pEstado.retorno = motor().chamar(QStringLiteral("PutInvoicedXMLOrders"), pedido, pLinha.FXmlnfe,
                                             QStringLiteral("application/xml"));
    } else {
        pLinha.FObsprocessamento =
            QStringLiteral("Nada enviado ao marketplace: a posição \"%1\" não é C nem F.").arg(pLinha.FPosicao);
        // Returns before enviada is set, since nothing was sent; only the note stays on the row.
        return;
    }
    pEstado.enviada = true;
    pLinha.FObsprocessamento = pEstado.retorno.codretorno == 200
                                   ? QStringLiteral("Operação realizada com sucesso")
                                   : TMotorFila::textoRecusa(pEstado.retorno).left(kTamanhoObs);
}

void TGetQueueStatusOrderVodavuz::gerarLog(TItems& pLinha) {
    // The processing time is stamped before the base class writes the log row, so the log carries
    // it.
    pLinha.FDtprocessamento = vtq::vcl::wallClockNow();
    TFilaCatalogo::gerarLog(pLinha);
}

}  // namespace uGetQueueStatusOrderVodavuz
