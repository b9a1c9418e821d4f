#pragma once
// Base of a catalogue queue's data module: the five statements every queue has, on the routine's
// session, named from the components' stem and made from the queue's two tables. A queue declares
// its names, its tables, how its statements differ from the usual ones, and its own statements.

#include "platform/db/OraQuery.h"
#include "platform/vcl/TDataModule.h"
#include "sync/engine/TMotorFila.h"

namespace vtq::sync {

// Where a queue's statements differ from the usual ones.
struct TDiferencasFila {
    const char* ordemFila = "CODFILA";           // ORDER BY of the waiting rows
    const char* chaveRemocao = "CODFILA = %s";   // WHERE of the removal
    const char* ordemLog = "CODFILA DESC";       // ORDER BY of the log; "" for none
};

class TdmFila : public TDataModule {
public:
    // After dmRotina. pRadical: "qryMarca" gives qryMarcaFilaValid ... qryMarcaFilaLog.
    TdmFila(const QString& pClasse, const char* pRadical, const char* pFila, const char* pLog,
            const TDiferencasFila& pDiferencas = {});

    vtq::db::OraQuery contagem;   // <stem>FilaValid: "SELECT COUNT(*) AS QTREGS FROM <queue>"
    vtq::db::OraQuery fila;       // <stem>Fila: "SELECT * FROM <queue> WHERE 0 = 0 ORDER BY <order>"
    vtq::db::OraQuery logVazio;   // <stem>FilaLogEmpty: "SELECT * FROM <log> WHERE 0 = 1"
    vtq::db::OraQuery remocao;    // <stem>RemoverFila: "DELETE FROM <queue> WHERE <key>"
    vtq::db::OraQuery logFila;    // <stem>FilaLog: "SELECT * FROM <log> WHERE 0 = 0 [ORDER BY <order>]"

    // The statements the engine runs of them.
    TComandosFila comandos() const { return {&contagem, &fila, &logVazio, &remocao}; }
};

}   // namespace vtq::sync
