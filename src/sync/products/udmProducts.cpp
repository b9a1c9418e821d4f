#include "sync/products/udmProducts.h"

#include "sync/engine/TMotorFila.h"

TdmProducts* dmProducts = nullptr;

TdmProducts::TdmProducts()
    : TDataModule(QStringLiteral("TdmProducts")),
      qryProcFilaProduto(vtq::sync::componenteRotina("qryProcFilaProduto", "BEGIN\n    VTQPRC_FILAPRODUTO_ANYMARKET;\nEND;")),
      qryProdutoFilaValid(vtq::sync::componenteRotina("qryProdutoFilaValid", "SELECT COUNT(*) AS QTREGS FROM VTQTBL_FILAPRODUTO_ANYMARKET")),
      qryProdutoFila(vtq::sync::componenteRotina("qryProdutoFila",
                              "SELECT * FROM VTQTBL_FILAPRODUTO_ANYMARKET WHERE 0 = 0 ORDER BY DECODE (OPERACAO, "
                              "'MOVERLOG', 1, 2), DECODE (NIVELGRADE,  'PAI', 1,  'FILHO', 2,  3), CODPRODPRINC, "
                              "CODPROD")),
      qryProdutoFilaLogEmpty(vtq::sync::componenteRotina("qryProdutoFilaLogEmpty", "SELECT * FROM VTQTBL_LOGFILAPRODUTO_ANYMARKET WHERE 0 = 1")),
      qryProdutoRemoverFila(vtq::sync::componenteRotina("qryProdutoRemoverFila",
                                     "DELETE FROM VTQTBL_FILAPRODUTO_ANYMARKET WHERE CODPROD = %s AND CODAUXILIAR = %s "
                                     "AND DTINCLUSAO = %s")),
      qryConsultaProdPai(vtq::sync::componenteRotina("qryConsultaProdPai",
                                  "SELECT IDANYMARKET FROM PCEMBALAGEM WHERE CODFILIAL = %s AND CODPROD = %s AND "
                                  "IDANYMARKET <> 0 AND ROWNUM = 1")),
      qryProdutoUpdateId(vtq::sync::componenteRotina("qryProdutoUpdateId", "UPDATE PCPRODUT SET IDANYMARKET = %s WHERE CODPROD = %s")),
      qryEmbalagemUpdateId(vtq::sync::componenteRotina("qryEmbalagemUpdateId",
                                    "UPDATE PCEMBALAGEM SET IDANYMARKET = %s, IDSKUANYMARKET = %s, CODPRODANYMARKET = %s "
                                    "WHERE CODFILIAL = %s AND CODAUXILIAR = %s")),
      qryProdutoUpdateEst(vtq::sync::componenteRotina("qryProdutoUpdateEst",
                                   "UPDATE PCEST SET GERARFILAHOMOLOGACAO = 'S' WHERE CODFILIAL = %s AND CODPROD = %s")),
      qryProdutoFilaLog(vtq::sync::componenteRotina("qryProdutoFilaLog", "SELECT * FROM VTQTBL_LOGFILAPRODUTO_ANYMARKET WHERE 0 = 0")),
      qrySearchProducts(vtq::sync::componenteRotina("qrySearchProducts",
                                 "/***CONSULTA SEARCH PRODUCTS*************/       SELECT * FROM "
                                 "VTQTBL_SEARCHPRODUCT_ANY WHERE PRODUCTID = %s")),
      qrySearchSKU(vtq::sync::componenteRotina("qrySearchSKU", "SELECT * FROM VTQTBL_SEARCHSKU_ANY WHERE SKUID = %s")),
      qrySearchSKUVariations(vtq::sync::componenteRotina("qrySearchSKUVariations",
                                      "SELECT * FROM VTQTBL_SEARCHSKU_VARIATION_ANY WHERE SKUID = %s AND VARIATIONID = %s")),
      qrySearchSKUCharacteristics(vtq::sync::componenteRotina("qrySearchSKUCharacteristics",
                                           "SELECT * FROM VTQTBL_SEARCHSKU_CHARACTERISTICS_ANY WHERE SKUID = %s AND "
                                           "CHARACTERISTICID = %s")) {}
