#pragma once
// The filters of the log page's searches and the WHERE conditions they add to a log template.
// Every operator value is bound ('?'): dates as QDate against the day of the processing date,
// order numbers as whole numbers, the marketplace number and the platform status as text, the
// positions and the selected products as IN lists. The errors-only filters count a row whose
// outcome is empty (NULL) as an error; on the catalogue logs the outcome is RETORNOAPI, and an
// empty RETORNOVODAVUZ (a column no catalogue queue writes) is not an error.

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "core/uhelOraQuery.h"

namespace vtq::ui::principal {

enum class TRelatorioLog {
    Categorias, Marcas, Variacoes, Produtos, Precos, Estoques,   // "Catálogo", in its radio order
    Pedidos, StatusPedidos, StatusPagamento                      // "Pedidos", in its radio order
};

struct TFiltrosLog {
    TRelatorioLog relatorio = TRelatorioLog::Categorias;
    std::optional<QDate> dataInicial;
    std::optional<QDate> dataFinal;
    bool somenteErros = false;
    QStringList produtos;                 // CODPRODPRINC codes ("Produtos")
    std::optional<qint64> numPedRca;
    std::optional<qint64> numPed;
    QString numPedMktPlace;               // empty: no condition
    // "Posição Pedido"
    bool bloqueado = false, pendente = false, liberado = false, montado = false;
    bool faturado = false, cancelado = false, naoImportado = false;
    QString statusPlataforma;             // a caption of "Status Pedido Plataforma"; empty or "Todos": none
};

// The conditions, in the order they are added; none for "Status Pagamento".
std::vector<BoundSql> condicoesLog(const TFiltrosLog& pFiltros);

// Adds the conditions to pQuery, whose text is the report's template.
void aplicarFiltrosLog(vtq::db::OraQuery& pQuery, const TFiltrosLog& pFiltros);

// False when the start date is later than the end date; an empty date is earlier than any date.
bool periodoValido(const std::optional<QDate>& pInicial, const std::optional<QDate>& pFinal);

}  // namespace vtq::ui::principal
