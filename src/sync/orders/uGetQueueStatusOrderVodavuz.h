#pragma once
// The order-status queue (VTQTBL_STATUSPEDIDO_ANYMARKET, filled by the ERP): a cancelled order
// (POSICAO "C") is reported to the hub as cancelled; an invoiced one ("F") gets its invoice and
// then its invoice XML. Every row this pass takes off the queue is logged in
// VTQTBL_LOGSTATUSPEDIDO_ANYMARKET with a non-empty OBSPROCESSAMENTO: the success text, why the
// hub refused or did not answer, or that its POSICAO sends nothing.
//
// A row is keyed by the order (NUMPEDRCA): the order's first row takes every row of the order
// that this pass read off the queue (each by CODFILASTATUS), and those rows are all pushed and
// logged; rows of the order queued after the read stay for the next pass.
//
// "S/N" and "S\N" become "SN" in the row's texts, except the invoice XML, which reaches the hub
// byte for byte.

#include <QDateTime>
#include <optional>

#include "sync/engine/TFilaCatalogo.h"

namespace uGetQueueStatusOrderVodavuz {

// One queue row; JSON names are the columns.
class TItems {
public:
    qint64 FCodfilastatus = 0;
    QDateTime FDtinclusao;
    qint64 FNumpedrca = 0;
    QString FNumpedcli;
    qint64 FNumped = 0;
    qint64 FNumtransvenda = 0;
    qint64 FCodcli = 0;
    QString FPosicao;
    QString FStatus;
    QString FComando;
    QString FComandorequest;   // body of the invoice call
    qint64 FNumnota = 0;
    QString FSerie;
    QString FChavenfe;
    QString FDtaHoraenviosefaz;
    QString FDtpreventrega;
    double FVltotal = 0;
    QString FXmlnfe;
    QString FLinkxml;
    QString FLinkdanfe;
    QDateTime FDtprocessamento;
    QString FObsprocessamento;

    // Not a column: whether this pass took the row off the queue (unset until it tried).
    std::optional<bool> retirada;
    VTQ_JSON_CLASS
};

class TGetQueueStatusOrderVodavuz : public vtq::sync::TFilaCatalogo<TItems> {
public:
    TGetQueueStatusOrderVodavuz();
    VTQ_JSON_DTO

protected:
    static vtq::sync::TComandosFila comandosStatus();
    bool retirarDaFila(TItems& pLinha) override;
    void salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) override;
    void gerarLog(TItems& pLinha) override;
};

}  // namespace uGetQueueStatusOrderVodavuz

using uGetQueueStatusOrderVodavuz::TGetQueueStatusOrderVodavuz;
