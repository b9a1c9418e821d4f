#include "sync/prices/udmPrices.h"

#include "core/udmRotina.h"

TdmPrices* dmPrices = nullptr;

namespace {

vtq::db::OraQuery consulta(const char* nome, const char* sql = "") {
    return vtq::db::OraQuery(&dmRotina->dbLogin, QString::fromLatin1(nome), QString::fromUtf8(sql));
}

}  // namespace

TdmPrices::TdmPrices()
    : TDataModule(QStringLiteral("TdmPrices")),
      qryPrecoFilaValid(consulta("qryPrecoFilaValid", "SELECT COUNT(*) AS QTREGS FROM VTQTBL_FILAPRECO_ANYMARKET")),
      qryPrecoFila(consulta("qryPrecoFila", "SELECT * FROM VTQTBL_FILAPRECO_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA")),
      qryPrecoFilaLogEmpty(consulta("qryPrecoFilaLogEmpty", "SELECT * FROM VTQTBL_LOGFILAPRECO_ANYMARKET WHERE 0 = 1")),
      qryPrecoRemoverFila(consulta("qryPrecoRemoverFila", "DELETE FROM VTQTBL_FILAPRECO_ANYMARKET WHERE CODFILA = %s")),
      qryPrecoRemoverFilaExec(consulta("qryPrecoRemoverFilaExec")),
      qryPrecoFilaLog(consulta("qryPrecoFilaLog",
                               "SELECT * FROM VTQTBL_LOGFILAPRECO_ANYMARKET WHERE 0 = 0 ORDER BY CODFILA DESC")) {}
