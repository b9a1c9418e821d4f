/*
 * Turns a TFiltrosLog into bound WHERE conditions for one log report and adds them to a query.
 * condicoesLog picks, by report, a date period, an errors-only test and the report's own filters.
 * The small helpers here build each of these as a BoundSql: text with '?' placeholders plus its
 * values. aplicarFiltrosLog passes each non-empty condition to the query's addWhere in that order.
 * periodoValido is a separate check of the two dates.
 */
#include "ui/principal/uFiltrosLog.h"

#include "ui/udmDados.h"

namespace vtq::ui::principal {

namespace {

using R = TRelatorioLog;

// "NOT IN" alone drops a NULL outcome; an empty outcome is an error too.
QString semSucesso(const QString& pCampo, const QString& pSucessos) {
    // The result holds a bare OR, so each caller wraps it in parentheses to keep it apart from the
    // conditions around it. Example: ("RETORNOAPI", "'Ok.'") gives "RETORNOAPI IS NULL OR
    // RETORNOAPI NOT IN ('Ok.')".
    return QStringLiteral("%1 IS NULL OR %1 NOT IN (%2)").arg(pCampo, pSucessos);
}

// RETORNOAPI is every catalogue queue's outcome: empty is an error. RETORNOVODAVUZ is only carried
// from the queue row and is empty on every row the routine logs: only a refusal written there counts.
QString retornosComErro(bool pComoTexto) {
    // With pComoTexto, each column is compared as TO_CHAR(column) against the text 'Ok.'. The
    // second column gets no IS NULL test, and NOT IN on a NULL is unknown, so a NULL there adds
    // nothing.
    const auto campo = [pComoTexto](const char* pNome) {
        const QString n = QString::fromLatin1(pNome);
        return pComoTexto ? QStringLiteral("TO_CHAR(%1)").arg(n) : n;
    };
    const QString ok = QStringLiteral("'Ok.'");
    return QLatin1Char('(') + semSucesso(campo("RETORNOAPI"), ok) + QStringLiteral(" OR ") + campo("RETORNOVODAVUZ") +
           QStringLiteral(" NOT IN (") + ok + QStringLiteral("))");
}

// Both ends are inclusive. Each end is added only when it is set, so an unset end leaves that side
// open.
void periodo(std::vector<BoundSql>& pSaida, const QString& pData, const TFiltrosLog& f) {
    if (f.dataInicial) pSaida.push_back({pData + QStringLiteral(" >= ?"), {*f.dataInicial}});
    if (f.dataFinal) pSaida.push_back({pData + QStringLiteral(" <= ?"), {*f.dataFinal}});
}

void igual(std::vector<BoundSql>& pSaida, const char* pCampo, const QVariant& pValor) {
    pSaida.push_back({QString::fromLatin1(pCampo) + QStringLiteral(" = ?"), {pValor}});
}

void numeros(std::vector<BoundSql>& pSaida, const TFiltrosLog& f, const char* pRca, const char* pErp) {
    if (f.numPedRca) igual(pSaida, pRca, *f.numPedRca);
    if (!f.numPedMktPlace.isEmpty()) igual(pSaida, "O.MARKETPLACENUMBER", f.numPedMktPlace);
    if (f.numPed) igual(pSaida, pErp, *f.numPed);
}

void pedidos(std::vector<BoundSql>& s, const TFiltrosLog& f) {
    periodo(s, QStringLiteral("NVL (TRUNC (O.DTPROCESSAMENTO), TRUNC (P.DTFECHAMENTOPEDPALM))"), f);
    // A position 'F' maps to 2 and is not an error. Otherwise the import flag of F, then of B,
    // decides, and a row with neither maps to 1 and is kept. Example: C.POSICAO NULL, F.IMPORTADO
    // NULL and B.IMPORTADO 2 give 2, so the row is left out.
    if (f.somenteErros)
        s.push_back({QStringLiteral("NVL (DECODE (C.POSICAO, 'F', 2, NVL (F.IMPORTADO, B.IMPORTADO)), 1) <> 2"), {}});
    numeros(s, f, "O.NUMPEDRCA", "C.NUMPED");
    const std::pair<bool, const char*> posicoes[] = {{f.bloqueado, "B"}, {f.pendente, "P"}, {f.liberado, "L"},
                                                     {f.montado, "M"},   {f.faturado, "F"}, {f.cancelado, "C"},
                                                     {f.naoImportado, "R"}};
    // One '?' per checked position: bloqueado and faturado give "?, ?" with "B" and "F". A row
    // with no position anywhere counts as 'R'. With nothing checked no condition is added, so
    // every position passes.
    BoundSql in;
    for (const auto& [marcada, letra] : posicoes) {
        if (!marcada) continue;
        in.sql += in.params.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
        in.params << QString::fromLatin1(letra);
    }
    if (!in.params.isEmpty()) {
        in.sql = QStringLiteral("NVL (NVL (C.POSICAO, NVL(F.POSICAO_ATUAL, B.POSICAO_ATUAL)), 'R') IN (") + in.sql +
                 QLatin1Char(')');
        s.push_back(in);
    }
    if (!f.statusPlataforma.isEmpty() && f.statusPlataforma != QLatin1String("Todos"))
        s.push_back({QStringLiteral(VTQ_STATUS_PEDIDO " = ?"), {f.statusPlataforma}});
}

void statusPedidos(std::vector<BoundSql>& s, const TFiltrosLog& f) {
    numeros(s, f, "S.NUMPEDRCA", "S.NUMPED");
    periodo(s, QStringLiteral("TRUNC (S.DTPROCESSAMENTO)"), f);
    if (f.somenteErros)
        s.push_back({QLatin1Char('(') +
                         semSucesso(QStringLiteral("OBSPROCESSAMENTO"),
                                    QStringLiteral("'Operação realizada com sucesso', 'Ok', 'Ok.'")) +
                         QLatin1Char(')'),
                     {}});
}

}  // namespace

std::vector<BoundSql> condicoesLog(const TFiltrosLog& f) {
    std::vector<BoundSql> s;
    // Every catalogue log has its processing date; the period the operator sees applies to each.
    const QString dataCatalogo = QStringLiteral("TRUNC(DTPROCESSAMENTO)");
    switch (f.relatorio) {
    case R::Categorias:
    case R::Marcas:
    case R::Variacoes:
        periodo(s, dataCatalogo, f);
        if (f.somenteErros) s.push_back({retornosComErro(true), {}});
        break;
    case R::Produtos:
        periodo(s, dataCatalogo, f);
        // The selected product codes go in as one IN clause built by THelOraQuery::ClausulaIN.
        if (!f.produtos.isEmpty()) s.push_back(THelOraQuery::ClausulaIN(QStringLiteral("CODPRODPRINC"), f.produtos, false));
        if (f.somenteErros) s.push_back({retornosComErro(false), {}});
        break;
    case R::Precos:
    case R::Estoques:
        periodo(s, dataCatalogo, f);
        if (f.somenteErros) s.push_back({retornosComErro(false), {}});
        break;
    case R::Pedidos: pedidos(s, f); break;
    case R::StatusPedidos: statusPedidos(s, f); break;
    // "Status Pagamento" gets no conditions at all, not even the period.
    case R::StatusPagamento: break;
    }
    return s;
}

void aplicarFiltrosLog(vtq::db::OraQuery& pQuery, const TFiltrosLog& pFiltros) {
    for (const BoundSql& c : condicoesLog(pFiltros))
        if (!c.sql.isEmpty()) pQuery.addWhere(c.sql, c.params);
}

bool periodoValido(const std::optional<QDate>& pInicial, const std::optional<QDate>& pFinal) {
    // A start date with no end date returns false; only a missing start is always valid.
    if (!pInicial) return true;
    return pFinal && *pInicial <= *pFinal;
}

}  // namespace vtq::ui::principal
