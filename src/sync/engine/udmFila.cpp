/*
 * Builds the five statements of a queue's data module. Each is a routine component whose name is
 * the stem plus a fixed suffix, and whose SQL is made from the queue table, the log table and the
 * queue's differences.
 */
#include "sync/engine/udmFila.h"

namespace vtq::sync {

namespace {

using L = QLatin1String;

// Joins the stem and the suffix into the component name, so "qryMarca" and "Fila" give
// qryMarcaFila, then hands that name and the SQL to componenteRotina.
vtq::db::OraQuery componente(const char* pRadical, const char* pSufixo, const QString& pSql) {
    return componenteRotina(L(pRadical) + L(pSufixo), pSql);
}

}   // namespace

// logVazio's condition 0 = 1 yields the log's columns with no rows. logFila gets an ORDER BY only
// when ordemLog is not an empty string.
TdmFila::TdmFila(const QString& pClasse, const char* pRadical, const char* pFila, const char* pLog,
                 const TDiferencasFila& pDiferencas)
    : TDataModule(pClasse),
      contagem(componente(pRadical, "FilaValid", QStringLiteral("SELECT COUNT(*) AS QTREGS FROM %1").arg(L(pFila)))),
      fila(componente(
          pRadical, "Fila",
          QStringLiteral("SELECT * FROM %1 WHERE 0 = 0 ORDER BY %2").arg(L(pFila), L(pDiferencas.ordemFila)))),
      logVazio(componente(pRadical, "FilaLogEmpty", QStringLiteral("SELECT * FROM %1 WHERE 0 = 1").arg(L(pLog)))),
      remocao(componente(pRadical, "RemoverFila",
                         QStringLiteral("DELETE FROM %1 WHERE %2").arg(L(pFila), L(pDiferencas.chaveRemocao)))),
      logFila(componente(
          pRadical, "FilaLog",
          *pDiferencas.ordemLog
              ? QStringLiteral("SELECT * FROM %1 WHERE 0 = 0 ORDER BY %2").arg(L(pLog), L(pDiferencas.ordemLog))
              : QStringLiteral("SELECT * FROM %1 WHERE 0 = 0").arg(L(pLog)))) {}

}   // namespace vtq::sync
