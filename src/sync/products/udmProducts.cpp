#include "sync/products/udmProducts.h"

#include "core/udmRotina.h"

TdmProducts* dmProducts = nullptr;

namespace {

vtq::db::OraQuery consulta(const char* nome, const char* sql = "") {
    return vtq::db::OraQuery(&dmRotina->dbLogin, QString::fromLatin1(nome), QString::fromUtf8(sql));
}

}  // namespace

TdmProducts::TdmProducts()
    : TDataModule(QStringLiteral("TdmProducts")),
      qryProcFilaProduto(consulta("qryProcFilaProduto", "BEGIN\n    VTQPRC_FILAPRODUTO_ANYMARKET;\nEND;")),
      qryProdutoFilaValid(consulta("qryProdutoFilaValid", "SELECT COUNT(*) AS QTREGS FROM VTQTBL_FILAPRODUTO_ANYMARKET")),
      qryProdutoFila(consulta("qryProdutoFila",
                              "SELECT * FROM VTQTBL_FILAPRODUTO_ANYMARKET WHERE 0 = 0 ORDER BY DECODE (OPERACAO, "
                              "'MOVERLOG', 1, 2), DECODE (NIVELGRADE,  'PAI', 1,  'FILHO', 2,  3), CODPRODPRINC, "
                              "CODPROD")),
      qryProdutoFilaLogEmpty(consulta("qryProdutoFilaLogEmpty", "SELECT * FROM VTQTBL_LOGFILAPRODUTO_ANYMARKET WHERE 0 = 1")),
      qryProdutoRemoverFila(consulta("qryProdutoRemoverFila",
                                     "DELETE FROM VTQTBL_FILAPRODUTO_ANYMARKET WHERE CODPROD = %s AND CODAUXILIAR = %s "
                                     "AND DTINCLUSAO = %s")),
      qryProdutoRemoverFilaExec(consulta("qryProdutoRemoverFilaExec")),
      qryConsultaProdPai(consulta("qryConsultaProdPai",
                                  "SELECT IDANYMARKET FROM PCEMBALAGEM WHERE CODFILIAL = %s AND CODPROD = %s AND "
                                  "IDANYMARKET <> 0 AND ROWNUM = 1")),
      qryConsultaProdPaiExec(consulta("qryConsultaProdPaiExec")),
      qryProdutoUpdateId(consulta("qryProdutoUpdateId", "UPDATE PCPRODUT SET IDANYMARKET = %s WHERE CODPROD = %s")),
      qryProdutoUpdateIdExec(consulta("qryProdutoUpdateIdExec")),
      qryEmbalagemUpdateId(consulta("qryEmbalagemUpdateId",
                                    "UPDATE PCEMBALAGEM SET IDANYMARKET = %s, IDSKUANYMARKET = %s, CODPRODANYMARKET = %s "
                                    "WHERE CODFILIAL = %s AND CODAUXILIAR = %s")),
      qryEmbalagemUpdateIdExec(consulta("qryEmbalagemUpdateIdExec")),
      qryProdutoUpdateEst(consulta("qryProdutoUpdateEst",
                                   "UPDATE PCEST SET GERARFILAHOMOLOGACAO = 'S' WHERE CODFILIAL = %s AND CODPROD = %s")),
      qryProdutoUpdateEstExec(consulta("qryProdutoUpdateEstExec")),
      qryProdutoFilaLog(consulta("qryProdutoFilaLog", "SELECT * FROM VTQTBL_LOGFILAPRODUTO_ANYMARKET WHERE 0 = 0")),
      qrySearchProducts(consulta("qrySearchProducts",
                                 "/***CONSULTA SEARCH PRODUCTS*************/       SELECT * FROM "
                                 "VTQTBL_SEARCHPRODUCT_ANY WHERE PRODUCTID = %s")),
      qrySearchProductsExec(consulta("qrySearchProductsExec")),
      qrySearchSKU(consulta("qrySearchSKU", "SELECT * FROM VTQTBL_SEARCHSKU_ANY WHERE SKUID = %s")),
      qrySearchSKUExec(consulta("qrySearchSKUExec")),
      qrySearchSKUVariations(consulta("qrySearchSKUVariations",
                                      "SELECT * FROM VTQTBL_SEARCHSKU_VARIATION_ANY WHERE SKUID = %s AND VARIATIONID = %s")),
      qrySearchSKUCharacteristics(consulta("qrySearchSKUCharacteristics",
                                           "SELECT * FROM VTQTBL_SEARCHSKU_CHARACTERISTICS_ANY WHERE SKUID = %s AND "
                                           "CHARACTERISTICID = %s")) {}
