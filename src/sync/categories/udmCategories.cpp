#include "sync/categories/udmCategories.h"

#include "core/udmRotina.h"

TdmCategories* dmCategories = nullptr;

namespace {

vtq::db::OraQuery consulta(const char* nome, const char* sql = "") {
    return vtq::db::OraQuery(&dmRotina->dbLogin, QString::fromLatin1(nome), QString::fromUtf8(sql));
}

}  // namespace

TdmCategories::TdmCategories()
    : TDataModule(QStringLiteral("TdmCategories")),
      qryCategoriaFilaValid(consulta("qryCategoriaFilaValid", "SELECT COUNT(*) AS QTREGS FROM VTQTBL_FILACATEGORIA_ANYMARKET")),
      qryCategoriaFila(consulta("qryCategoriaFila", "SELECT * FROM VTQTBL_FILACATEGORIA_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA")),
      qryCategoriaFilaLogEmpty(consulta("qryCategoriaFilaLogEmpty", "SELECT * FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET WHERE 0 = 1")),
      qryCategoriaRemoverFila(consulta("qryCategoriaRemoverFila", "DELETE FROM VTQTBL_FILACATEGORIA_ANYMARKET WHERE CODFILA = %s")),
      qryCategoriaRemoverFilaExec(consulta("qryCategoriaRemoverFilaExec")),
      qryDeptoUpdateId(consulta("qryDeptoUpdateId", "UPDATE PCDEPTO SET IDANYMARKET = %s WHERE CODEPTO = %s")),
      qryDeptoUpdateIdExec(consulta("qryDeptoUpdateIdExec")),
      qrySecUpdateId(consulta("qrySecUpdateId", "UPDATE PCSECAO SET IDANYMARKET = %s WHERE CODEPTO = %s AND CODSEC = %s")),
      qrySecUpdateIdExec(consulta("qrySecUpdateIdExec")),
      qryCatUpdateId(consulta("qryCatUpdateId",
                              "UPDATE PCCATEGORIA SET IDANYMARKET = %s WHERE CODSEC = %s AND CODCATEGORIA = %s")),
      qryCatUpdateIdExec(consulta("qryCatUpdateIdExec")),
      qrySubCatUpdateId(consulta("qrySubCatUpdateId",
                                 "UPDATE PCSUBCATEGORIA SET IDANYMARKET = %s WHERE CODSEC = %s AND CODCATEGORIA = %s AND "
                                 "CODSUBCATEGORIA = %s")),
      qrySubCatUpdateIdExec(consulta("qrySubCatUpdateIdExec")),
      qryCategoriaFilaLog(consulta("qryCategoriaFilaLog",
                                   "SELECT * FROM VTQTBL_LOGFILACATEGORIA_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA DESC")) {}
