/*
 * Builds the order side's statements and implements TAlvosInsercao. Every component comes from
 * componenteRotina under its own name, most with a SQL template. The feed's SQL shares fragments
 * through the macro and the column list below, so a list and its count, or a queue and its log,
 * read the same rows and columns. TAlvosInsercao shares one set of opened insert targets per
 * thread through the thread_local pointer: the first object constructed on a thread registers
 * itself, and alvo on any object there then uses that object's map.
 */
#include "sync/orders/udmOrders.h"

#include "sync/engine/TMotorFila.h"

TdmOrders* dmOrders = nullptr;

namespace {

// Null while no TAlvosInsercao is registered on this thread; it is set and cleared only by the
// registering object's constructor and destructor.
thread_local TAlvosInsercao* tAlvos = nullptr;

using vtq::sync::componenteRotina;

// The reading type 1 and both dates (today, truncated) are fixed in the text, so only the three %s
// vary from call to call.
const char* const kIntegracao =
    "BEGIN\n"
    "  DUDEZUDIVAR.IMPORTARPEDIDO(1, -- TIPOLEITURA (CAMPO: IMPORTADO)\n"
    "                             TRUNC (SYSDATE), -- DATAINICIAL\n"
    "                             TRUNC (SYSDATE), -- DATAFINAL\n"
    "                             %s, -- CODFILIAL\n"
    "                             NULL, -- TIPOREG\n"
    "                             %s, -- CODUSUR\n"
    "                             %s); -- NUMPEDRCA\n"
    "END;";

// Eleven placeholders: ten values, with the order number last. DTPEDIDO must arrive as text in the
// DD/MM/RRRR HH24:MI:SS shape. The CASE keeps 'N' and maps every other value, NULL included, to
// 'S': a NULL record (imported, not yet updated) becomes 'S'.
const char* const kUpDadosFeedOrders =
    "UPDATE VTQTBL_FEEDORDERS_ANYMARKET SET STATUS = %s, MARKETPLACEID = %s, MARKETPLACENUMBER = %s, "
    "MARKETPLACE = %s, MARKETPLACESTATUS = %s, DTPEDIDO = TO_DATE(%s, 'DD/MM/RRRR HH24:MI:SS'), "
    "CGCCLIENTE = %s, CLIENTE = %s, VLTOTAL = %s, CHAVENFE = %s, "
    // A record whose import is pending stays so: the update does not make its order known.
    "PROCESSADO = CASE WHEN PROCESSADO = 'N' THEN 'N' ELSE 'S' END WHERE NUMPEDRCA = %s";

// Shared by the list and its count, so both see the same records. A record that has a STATUS, such
// as kStatusNaoEncontrado, is not among them.
#define VTQ_FEED_INCOMPLETOS " FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE PROCESSADO IS NULL AND STATUS IS NULL"

// One column list serves the status queue and its log target, so each row read from the queue maps
// column for column onto the log.
const char* const kColunasStatus =
    "CODFILASTATUS, DTINCLUSAO, NUMPEDRCA, NUMPEDCLI, NUMPED, NUMTRANSVENDA, CODCLI, POSICAO, STATUS, "
    "COMANDO, COMANDOREQUEST, NUMNOTA, SERIE, CHAVENFE, DTA_HORAENVIOSEFAZ, DTPREVENTREGA, VLTOTAL, XMLNFE, "
    "LINKXML, LINKDANFE, DTPROCESSAMENTO, OBSPROCESSAMENTO";

// The queue's ORDER BY DTINCLUSAO below sends status rows out in arrival order.
QByteArray comColunas(const char* pInicio, const char* pFim) {
    return QByteArray(pInicio) + kColunasStatus + pFim;
}

}  // namespace

// The 'WHERE 0 = 1' selects return no rows, only the table's columns, and serve as insert targets
// through TAlvosInsercao. qryConsultarPedido counts a NULL PROCESSADO as not pending through NVL.
// Both reservation queries use SKIP LOCKED, so a row held by another session yields no row instead
// of a wait. qryReservarPedido also yields none for a record that is neither pending nor
// 'CANCELADO'.
TdmOrders::TdmOrders()
    : TDataModule(QStringLiteral("TdmOrders")),
      qryUpStatusFeedOrders(componenteRotina(
          "qryUpStatusFeedOrders", "UPDATE VTQTBL_FEEDORDERS_ANYMARKET SET STATUS = %s WHERE NUMPEDRCA = %s")),
      qryExcluirPagtoImpPed(
          componenteRotina("qryExcluirPagtoImpPed", "DELETE FROM VTQTBL_FILAPEDIDOP_ANYMARKET WHERE NUMPEDRCA = %s")),
      qryExcluirItemImpPed(
          componenteRotina("qryExcluirItemImpPed", "DELETE FROM VTQTBL_FILAPEDIDOI_ANYMARKET WHERE NUMPEDRCA = %s")),
      qryExcluirCabImpPed(
          componenteRotina("qryExcluirCabImpPed", "DELETE FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE NUMPEDRCA = %s")),
      qryIntegrarPedido(componenteRotina(
          "qryIntegrarPedido", "UPDATE VTQTBL_FILAPEDIDOC_ANYMARKET SET INTEGRADO = 'N' WHERE NUMPEDRCA = %s")),
      qryIntegrarPedidoExec(componenteRotina("qryIntegrarPedidoExec")),
      qryNotaImpPed(
          componenteRotina("qryNotaImpPed",
                           "INSERT INTO VTQTBL_LOGIMPPED_ANYMARKET (DTPROCESSAMENTO, PROCESSO, ERRO, NUMPEDRCA) "
                           "VALUES (SYSDATE, %s, %s, %s)")),
      qryIntegracao(componenteRotina("qryIntegracao", kIntegracao)),
      qryIntegracaoFull(componenteRotina("qryIntegracaoFull", "BEGIN\n  DUDEZUDIVAR.IMPORTARPEDIDO;\nEND;")),
      qryUpDadosFeedOrders(componenteRotina("qryUpDadosFeedOrders", kUpDadosFeedOrders)),
      qryDelFeedOrdersWint(
          componenteRotina("qryDelFeedOrdersWint", "DELETE FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = %s")),
      qryFilaPedido(componenteRotina("qryFilaPedido", "SELECT * FROM VTQTBL_FILAPEDIDOC_ANYMARKET WHERE 0 = 1")),
      qryFilaPedidoItem(
          componenteRotina("qryFilaPedidoItem", "SELECT * FROM VTQTBL_FILAPEDIDOI_ANYMARKET WHERE 0 = 1")),
      qryFilaPedidoPagto(
          componenteRotina("qryFilaPedidoPagto", "SELECT * FROM VTQTBL_FILAPEDIDOP_ANYMARKET WHERE 0 = 1")),
      // 'Cancelado' is what earlier versions of the import wrote: such a record makes its order new.
      qryConsultarPedido(
          componenteRotina("qryConsultarPedido",
                           "SELECT COUNT (*), MAX (TOKEN), MAX (STATUS) FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE "
                           "UPPER (NVL (STATUS, ' ')) <> 'CANCELADO' AND NVL (PROCESSADO, ' ') <> 'N' AND "
                           "NUMPEDRCA = %s")),
      qryConsultarPedidoExec(componenteRotina("qryConsultarPedidoExec")),
      qryTokenFeedOrders(componenteRotina("qryTokenFeedOrders",
                                          "UPDATE VTQTBL_FEEDORDERS_ANYMARKET SET TOKEN = %s WHERE NUMPEDRCA = %s")),
      qryReservarPedido(componenteRotina("qryReservarPedido",
                                         "SELECT NUMPEDRCA FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = %s AND "
                                         "(PROCESSADO = 'N' OR UPPER (NVL (STATUS, ' ')) = 'CANCELADO') "
                                         "FOR UPDATE SKIP LOCKED")),
      qryMarcarImportado(componenteRotina("qryMarcarImportado",
                                          "UPDATE VTQTBL_FEEDORDERS_ANYMARKET SET PROCESSADO = NULL, STATUS = NULL "
                                          "WHERE NUMPEDRCA = %s")),
      qryFeedOrdersIncompletos(
          componenteRotina("qryFeedOrdersIncompletos", "SELECT NUMPEDRCA" VTQ_FEED_INCOMPLETOS " ORDER BY NUMPEDRCA")),
      qryFeedOrdersIncompletosValid(
          componenteRotina("qryFeedOrdersIncompletosValid", "SELECT COUNT (*) AS QTREGS" VTQ_FEED_INCOMPLETOS)),
      qryFeedOrdersLog(componenteRotina("qryFeedOrdersLog", "SELECT * FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE 0 = 1")),
      qryFeedOrders(componenteRotina("qryFeedOrders")),
      qryFeedOrdersBkp(componenteRotina("qryFeedOrdersBkp",
                                        "[{\"id\": 262731081, \"token\": \"9f0c1d2e3a4b5c6d7e8f90a1b2c3d4e5\"}]")),
      qryPedidoErpAberto(componenteRotina("qryPedidoErpAberto",
                                          "SELECT NUMPED, POSICAO FROM PCPEDC WHERE NUMPEDRCA = %s AND OBS2 = "
                                          "'INTEGRACAO ANYMARKET' AND NVL (POSICAO, ' ') NOT IN ('C', 'F') AND "
                                          "UPPER (NVL (OBS1, ' ')) <> 'AGUARDANDO PAGAMENTO'")),
      qrySituacaoErp(componenteRotina("qrySituacaoErp",
                                      "SELECT NVL (MAX (IMPORTADO), 0), MAX (OBSERVACAO_PC) FROM PCPEDCFV "
                                      "WHERE NUMPEDRCA = %s")),
      qryPedidoErp(componenteRotina("qryPedidoErp",
                                    "SELECT NUMPED FROM PCPEDC WHERE NUMPEDRCA = %s AND OBS2 = "
                                    "'INTEGRACAO ANYMARKET'")),
      qryReservarRegistro(componenteRotina("qryReservarRegistro",
                                           "SELECT NUMPEDRCA FROM VTQTBL_FEEDORDERS_ANYMARKET "
                                           "WHERE NUMPEDRCA = %s FOR UPDATE SKIP LOCKED")),
      qryExisteRegistro(componenteRotina("qryExisteRegistro",
                                         "SELECT COUNT (*) FROM VTQTBL_FEEDORDERS_ANYMARKET WHERE NUMPEDRCA = %s")),
      qryFilaStatusPedidoValid(
          componenteRotina("qryFilaStatusPedidoValid", "SELECT COUNT(*) AS QTREGS FROM VTQTBL_STATUSPEDIDO_ANYMARKET")),
      qryFilaStatusPedido(componenteRotina(
          "qryFilaStatusPedido",
          comColunas("SELECT ", " FROM VTQTBL_STATUSPEDIDO_ANYMARKET WHERE 0 = 0 ORDER BY DTINCLUSAO").constData())),
      qryFilaStatusPedidoLog(
          componenteRotina("qryFilaStatusPedidoLog",
                           comColunas("SELECT ", " FROM VTQTBL_LOGSTATUSPEDIDO_ANYMARKET WHERE 0 = 1").constData())),
      qryStatusPedRemoverFila(componenteRotina("qryStatusPedRemoverFila",
                                               "DELETE FROM VTQTBL_STATUSPEDIDO_ANYMARKET WHERE NUMPEDRCA = %s "
                                               "AND CODFILASTATUS = %s")) {}

// daThread_ is true only for an object built while none is registered on the thread. A later
// object leaves the registration alone, so the thread's targets live as long as the first object.
TAlvosInsercao::TAlvosInsercao() : daThread_(tAlvos == nullptr) {
    if (daThread_) tAlvos = this;
}

// Closes only the twins in this object's own map. A later object fills its own map only when alvo
// is called on it while no object is registered.
TAlvosInsercao::~TAlvosInsercao() {
    if (daThread_) tAlvos = nullptr;
    for (auto& [modelo, q] : abertos_) q.close();
}

// Keyed by the model's address, so each model component gets one twin, built from the model's
// session, name and design SQL. If open throws, nothing is stored. The returned reference stays
// valid while other targets are added, because std::map does not move its elements, and lasts
// until the owning object is destroyed.
vtq::db::OraQuery& TAlvosInsercao::alvo(const vtq::db::OraQuery& pModelo) {
    std::map<const vtq::db::OraQuery*, vtq::db::OraQuery>& abertos = (tAlvos ? tAlvos : this)->abertos_;
    auto it = abertos.find(&pModelo);
    if (it == abertos.end()) {
        vtq::db::OraQuery q(pModelo.session(), pModelo.name(), pModelo.designSql());
        q.open();
        it = abertos.emplace(&pModelo, std::move(q)).first;
    }
    return it->second;
}
