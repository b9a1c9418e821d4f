#include "sync/stocks/udmStocks.h"

#include "core/udmRotina.h"

TdmStocks* dmStocks = nullptr;

namespace {

vtq::db::OraQuery consulta(const char* nome, const char* sql = "") {
    return vtq::db::OraQuery(&dmRotina->dbLogin, QString::fromLatin1(nome), QString::fromUtf8(sql));
}

}  // namespace

TdmStocks::TdmStocks()
    : TDataModule(QStringLiteral("TdmStocks")),
      qryEstoqueFilaValid(consulta("qryEstoqueFilaValid", "SELECT COUNT(*) AS QTREGS FROM VTQTBL_FILAESTOQUE_ANYMARKET")),
      qryEstoqueFila(consulta("qryEstoqueFila", "SELECT * FROM VTQTBL_FILAESTOQUE_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA")),
      qryEstoqueFilaLogEmpty(consulta("qryEstoqueFilaLogEmpty", "SELECT * FROM VTQTBL_LOGFILAESTOQUE_ANYMARKET WHERE 0 = 1")),
      qryEstoqueRemoverFila(consulta("qryEstoqueRemoverFila", "DELETE FROM VTQTBL_FILAESTOQUE_ANYMARKET WHERE CODFILA = %s")),
      qryEstoqueRemoverFilaExec(consulta("qryEstoqueRemoverFilaExec")),
      qryEstoqueRemoverLog(consulta("qryEstoqueRemoverLog", "DELETE FROM VTQTBL_LOGFILAESTOQUE_ANYMARKET WHERE CODFILA = %s")),
      qryEstoqueRemoverLogExec(consulta("qryEstoqueRemoverLogExec")),
      qryEstoqueFilaLog(consulta("qryEstoqueFilaLog",
                                 "SELECT * FROM VTQTBL_LOGFILAESTOQUE_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA DESC")) {}
