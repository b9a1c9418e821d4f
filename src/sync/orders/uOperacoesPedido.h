#pragma once
// The operator's operations on one marketplace order and on the web order the ERP import made,
// without a screen: each takes the order's values and answers its outcome, what was done or why
// not, with the text the screens show. Questions, control codes and processing windows are the
// screens' own; these neither ask nor show anything, and end their failures without a text (the
// routine session rolled back).
//
// The reimport replaces the operator's corrections with the hub's data: the answer fetched for
// the operator's question (prepararReimportacao) is the one imported (reimportarPedido), the
// order's import rows purged and the order imported in one transaction, claimed as the feed
// claims an order (vtq::sync::importarDaResposta).

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include "api/http/udmApiNetHTTP.h"
#include "platform/db/OraQuery.h"

// The web order of this integration, in the ERP's web-order header (a condition on its columns).
#define VTQ_PEDIDO_WEB "ORIGEMPED = 'W' AND OBS2 = 'INTEGRACAO ANYMARKET'"
// The digits of a text column, in SQL.
#define VTQ_DIGITOS(x) "REGEXP_REPLACE (" x ", '[^0-9]')"
#define VTQ_CGC_CLIENTE "(SELECT " VTQ_DIGITOS("PCCLIENT.CGCENT") " FROM PCCLIENT WHERE PCCLIENT.CODCLI = %s)"

namespace vtq::sync {

// The statements of the operations (templates with %s placeholders, filled as bound values); the
// screen data module names them as its components too.
// The purge of an order's import rows, in its order: web-order items and header of this
// integration only (another origin's rows with the same number stay; items go with a header of
// this integration), the routine's header, items and payments. NUMPEDRCA; each on a twin of its
// gemeo's name.
struct TComandoPurga {
    const char* sql;
    const char* gemeo;
};
inline constexpr TComandoPurga kPurgaImportacao[] = {
    {"DELETE FROM PCPEDIFV WHERE NUMPEDRCA = %s AND EXISTS (SELECT 1 FROM PCPEDCFV F "
     "WHERE F.NUMPEDRCA = PCPEDIFV.NUMPEDRCA AND F." VTQ_PEDIDO_WEB ")",
     "qryDeletePCPEDIFVExec"},
    {"DELETE FROM PCPEDCFV WHERE NUMPEDRCA = %s AND " VTQ_PEDIDO_WEB, "qryDeletePCPEDCFVExec"},
    {"DELETE FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE NUMPEDRCA = %s", "qryDeleteFilaExec"},
    {"DELETE FROM VTQTBL_FILAPEDIDOI_ANYMARKET WHERE NUMPEDRCA = %s", "qryDeleteFilaExec"},
    {"DELETE FROM VTQTBL_FILAPEDIDOP_ANYMARKET WHERE NUMPEDRCA = %s", "qryDeleteFilaExec"},
};
// The web-order header reopened for the ERP import: NUMPEDRCA, branch.
inline constexpr char kReabrirPedidoWeb[] =
    "UPDATE PCPEDCFV SET IMPORTADO = 1, RETORNO = NULL, POSICAO_ATUAL = NULL "
    "WHERE NUMPEDRCA = %s AND CODFILIAL = %s";
// The operator's customer on the web order: customer (twice), NUMPEDRCA; on its items: customer,
// NUMPEDRCA.
inline constexpr char kClientePedidoWeb[] =
    "UPDATE PCPEDCFV SET CODCLI = %s, CGCCLI = " VTQ_CGC_CLIENTE " WHERE NUMPEDRCA = %s";
inline constexpr char kClienteItensWeb[] = "UPDATE PCPEDIFV SET CGCCLI = " VTQ_CGC_CLIENTE " WHERE NUMPEDRCA = %s";

// Runs pCorpo; a failure (thrown) rolls the routine session back. True when it ran through.
bool semFalha(const std::function<void()>& pCorpo);

// What an operation did, or why it did nothing, for the screens.
struct TDesfechoPedido {
    enum class Aviso { Nenhum, Informacao, Atencao };
    Aviso aviso = Aviso::Nenhum;   // how the screens tell texto (Nenhum: nothing to tell)
    QString texto;
    bool alterou = false;   // order data may have changed: the screens search their orders again
};

// The ERP import of order n, committed; rolled back on failure. True when it ran.
bool importarPedidoErp(qint64 pNumpedRca);
// Deletes order n's import rows (kPurgaImportacao), each statement committed on its own, a failed
// one skipped.
void purgarImportacaoPedido(qint64 pNumpedRca);

// The web order reopened and imported into the ERP again; alterou unless it failed as a whole.
TDesfechoPedido reprocessarPedido(qint64 pNumpedRca);
// The operator's customer pCodCli written on order n's web order and items, on the operator's ERP
// session pSessaoErp; alterou unless it failed as a whole (a failed statement is skipped).
TDesfechoPedido atualizarClientePedido(qint64 pNumpedRca, qint64 pCodCli, vtq::db::OraSession* pSessaoErp);
// The hub's payment status of order n applied to its ERP order: what it changed (Informacao), or
// why it could not (Atencao); nothing told after a failure. Never alterou.
TDesfechoPedido atualizarPagamentoPedido(qint64 pNumpedRca);
// Each order of pNumeros refreshed from the hub in its order (atualizarPedidoDaPlataforma),
// pAvanco told the position (1-based) and the total before each.
void atualizarPedidosDaPlataforma(const QList<qint64>& pNumeros,
                                  const std::function<void(int pPosicao, int pTotal)>& pAvanco = {});

// Before a reimport of n: the order the ERP already has is refused (its ERP order named), and so
// is a number the hub does not know or a hub that does not answer; otherwise the hub's answer,
// the one to import once the operator agrees.
struct TPreparoReimportacao {
    std::optional<TRetornoApi> resposta;   // nullopt: refused, recusa says why
    TDesfechoPedido recusa;
};
TPreparoReimportacao prepararReimportacao(qint64 pNumpedRca);
// The reimport of n from the answer prepararReimportacao gave: imported (Informacao, alterou), or
// why nothing changed (Atencao).
TDesfechoPedido reimportarPedido(qint64 pNumpedRca, const TRetornoApi& pResposta);

}   // namespace vtq::sync
