/*
 * Defines the products data module's global pointer and its constructor, which hands the queue
 * base its statement name, queue and log tables and the ordering and removal fragments, then
 * builds each member statement from SQL text whose %s slots are filled later.
 */
#include "sync/products/udmProducts.h"

// Starts null; nothing here sets it, so code that reaches the module through it needs it set
// first.
TdmProducts* dmProducts = nullptr;

using vtq::sync::componenteRotina;

namespace {

// The queue comes MOVERLOG first, then parents, children and the rest; a row is removed by its
// product, barcode and queueing time; the log is read in no order.
const vtq::sync::TDiferencasFila kDiferencas{
    "DECODE (OPERACAO, 'MOVERLOG', 1, 2), DECODE (NIVELGRADE,  'PAI', 1,  'FILHO', 2,  3), CODPRODPRINC, CODPROD",
    "CODPROD = %s AND CODAUXILIAR = %s AND DTINCLUSAO = %s", ""};

}   // namespace

// The ordering sorts by operation first, then by grade level, so a FILHO row of parent 10 (keys 2,
// 2) comes after a PAI row of parent 20 (keys 2, 1), since CODPRODPRINC only breaks ties. The
// parent lookup stops at the first packaging of that branch and product with a nonzero id (ROWNUM
// = 1), and the packaging write-back is keyed by branch and barcode, so it touches only that
// barcode's packaging.
TdmProducts::TdmProducts()
    : TdmFila(QStringLiteral("TdmProducts"), "qryProduto", "VTQTBL_FILAPRODUTO_ANYMARKET",
              "VTQTBL_LOGFILAPRODUTO_ANYMARKET", kDiferencas),
      qryProcFilaProduto(componenteRotina("qryProcFilaProduto", "BEGIN\n    VTQPRC_FILAPRODUTO_ANYMARKET;\nEND;")),
      qryConsultaProdPai(
          componenteRotina("qryConsultaProdPai",
                           "SELECT IDANYMARKET FROM PCEMBALAGEM WHERE CODFILIAL = %s AND CODPROD = %s AND "
                           "IDANYMARKET <> 0 AND ROWNUM = 1")),
      qryProdutoUpdateId(
          componenteRotina("qryProdutoUpdateId", "UPDATE PCPRODUT SET IDANYMARKET = %s WHERE CODPROD = %s")),
      qryEmbalagemUpdateId(
          componenteRotina("qryEmbalagemUpdateId",
                           "UPDATE PCEMBALAGEM SET IDANYMARKET = %s, IDSKUANYMARKET = %s, CODPRODANYMARKET = %s "
                           "WHERE CODFILIAL = %s AND CODAUXILIAR = %s")),
      qryProdutoUpdateEst(componenteRotina(
          "qryProdutoUpdateEst", "UPDATE PCEST SET GERARFILAHOMOLOGACAO = 'S' WHERE CODFILIAL = %s AND CODPROD = %s")),
      qrySearchProducts(componenteRotina("qrySearchProducts",
                                         "/***CONSULTA SEARCH PRODUCTS*************/       SELECT * FROM "
                                         "VTQTBL_SEARCHPRODUCT_ANY WHERE PRODUCTID = %s")),
      qrySearchSKU(componenteRotina("qrySearchSKU", "SELECT * FROM VTQTBL_SEARCHSKU_ANY WHERE SKUID = %s")),
      qrySearchSKUVariations(
          componenteRotina("qrySearchSKUVariations",
                           "SELECT * FROM VTQTBL_SEARCHSKU_VARIATION_ANY WHERE SKUID = %s AND VARIATIONID = %s")),
      qrySearchSKUCharacteristics(
          componenteRotina("qrySearchSKUCharacteristics",
                           "SELECT * FROM VTQTBL_SEARCHSKU_CHARACTERISTICS_ANY WHERE SKUID = %s AND "
                           "CHARACTERISTICID = %s")) {}
