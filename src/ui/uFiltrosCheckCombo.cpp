/*
 * Fills TCheckComboBox filters from an open query or from a statement built over a TabelaFiltro,
 * gives them one of three set-ups (tool tip, Delete key, empty-selection text), and turns a
 * selection into a bound IN condition or a weekday group into a route-day condition. Every loader
 * ends in carregar, which walks the query and adds one item per row. The public functions differ
 * only in the Variante they pass and in whether the query is reopened. The short descriptions
 * stored at load time show whether codes were quoted, and MontarClausulaIN reads that back to
 * choose text or number binding.
 */
#include "ui/uFiltrosCheckCombo.h"

#include <QAbstractButton>

using vtq::db::OraQuery;

namespace {

// Wraps in single quotes and doubles the inner ones, so O'BRIEN becomes 'O''BRIEN'. The parameter
// is taken by value because replace edits it in place.
QString comAspas(QString v) { return QLatin1Char('\'') + v.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\''); }

// Padrao, Tres and Dois select the set-up of the unsuffixed, ...3 and ...2 public functions. Tres
// also makes an item without concatenation show its code.
enum class Variante { Padrao, Tres, Dois };

void configurar(TCheckComboBox& c, const QString& psNome, Variante v) {
    c.setTeclaLimpar(Qt::Key_Delete);
    c.setFormatoValor(TCheckComboBox::EditValueFormat::Captions);
    // A blank name leaves the tool tip as it was. The key, the value format and the empty text are
    // still set.
    if (!psNome.trimmed().isEmpty()) {
        // "selcionadas" of the third set-up is kept: texts are matched as written for translation
        QString hint = QStringLiteral(
            ">> Deixe em branco ou selecione todos(as) os(as) %1 disponíveis  \r"
            "   para apresentar os dados referentes a todos(as) os(as) %1.    \r"
            ">> Para limpar os valores, pressione a tecla <DELETE> ou \r"
            "   desmarque os(as) %1 %2.")
                           .arg(psNome, v == Variante::Dois ? QStringLiteral("selcionadas") : QStringLiteral("selecionadas"));
        // The hint text is written with three CR breaks, and each one becomes LF before it is set,
        // so the tool tip shows four lines.
        c.setToolTip(hint.replace(QLatin1Char('\r'), QLatin1Char('\n')));
    }
    switch (v) {
    case Variante::Padrao: c.setTextoVazio(QStringLiteral("Nenhuma Seleção")); break;
    case Variante::Tres: c.setTextoVazio(QStringLiteral("Todas Filiais")); break;
    case Variante::Dois: c.setTextoVazio(QStringLiteral("Nenhum(a) selecionado(a) ")); break;
    }
}

void carregar(OraQuery& q, const QString& campoCodigo, const QString& campoDescricao, TCheckComboBox& c,
              bool concat, const QString& psDescricao, bool aspas, bool reabrir, Variante v) {
    c.LimparItens();
    c.setFormatoValor(TCheckComboBox::EditValueFormat::Captions);
    if (reabrir) {
        q.close();
        q.open();
    }
    // first() rewinds in either case, so a query that was not reopened is still read from its
    // first row.
    for (q.first(); !q.eof(); q.next()) {
        const QString codigo = q.fieldByName(campoCodigo).asString();
        QString descricao;
        if (concat) descricao = codigo + QStringLiteral(" - ") + q.fieldByName(campoDescricao).asString();
        else if (v == Variante::Tres) descricao = codigo;
        else descricao = q.fieldByName(campoDescricao).asString();
        // The second argument is the short description, quoted when aspas is set, and the third is
        // the value, as MontarClausulaIN reads them. Example: code 1 and description MATRIZ with
        // concat give the caption "1 - MATRIZ" and the short description '1'.
        c.AdicionarItem(descricao, aspas ? comAspas(codigo) : codigo, codigo);
    }
    // A query reopened here is closed again. One that was not reopened stays open at eof.
    if (reabrir) q.close();
    // The set-up runs only when a description is given, after the items are in.
    if (!psDescricao.isEmpty()) configurar(c, psDescricao, v);
}

// Builds SELECT code, description FROM table [WHERE filter] ORDER BY code, description from the
// compile-time names of TabelaFiltro. Only the filter's values are bound, through setParams.
bool carregarTabela(OraQuery& q, const TabelaFiltro& t, const BoundSql& filtro, const QString& psDescricao,
                    TCheckComboBox& c, bool concat, bool aspas, Variante v) {
    const QString codigo = QString::fromLatin1(t.campoCodigo);
    const QString descricao = QString::fromLatin1(t.campoDescricao);
    q.close();
    q.clearSql();
    q.addSqlLine(QStringLiteral(" SELECT %1, %2").arg(codigo, descricao));
    q.addSqlLine(QStringLiteral("   FROM %1").arg(QString::fromLatin1(t.tabela)));
    // A blank filter adds no WHERE, so every row of the table is listed.
    if (!filtro.sql.trimmed().isEmpty()) q.addSqlLine(QStringLiteral("  WHERE ") + filtro.sql);
    q.addSqlLine(QStringLiteral("  ORDER BY %1, %2").arg(codigo, descricao));
    q.setParams(filtro.params);
    // When the open fails it returns before carregar, so the combo keeps its previous items.
    if (!hel(q).Abrir()) return false;
    // With reabrir true, carregar closes and reopens the statement, then closes it when done.
    carregar(q, codigo, descricao, c, concat, psDescricao, aspas, true, v);
    return true;
}

}  // namespace

void CarregarCxCheckComboBox(OraQuery& q, const QString& cod, const QString& desc, TCheckComboBox& c,
                             bool concat, const QString& psDescricao, bool aspas, bool recarregar) {
    carregar(q, cod, desc, c, concat, psDescricao, aspas, recarregar, Variante::Padrao);
}

void CarregarCxCheckComboBox3(OraQuery& q, const QString& cod, const QString& desc, TCheckComboBox& c,
                              bool concat, const QString& psDescricao, bool aspas, bool recarregar) {
    carregar(q, cod, desc, c, concat, psDescricao, aspas, recarregar, Variante::Tres);
}

void CarregarCxCheckComboBox2(OraQuery& q, const QString& cod, const QString& desc, TCheckComboBox& c,
                              bool concat, const QString& psDescricao, bool aspas) {
    carregar(q, cod, desc, c, concat, psDescricao, aspas, true, Variante::Dois);
}

bool CarregarCxCheckComboBox(OraQuery& q, const TabelaFiltro& t, const BoundSql& filtro, const QString& psDescricao,
                             TCheckComboBox& c, bool concat, bool aspas) {
    return carregarTabela(q, t, filtro, psDescricao, c, concat, aspas, Variante::Padrao);
}

bool CarregarCxCheckComboBox2(OraQuery& q, const TabelaFiltro& t, const BoundSql& filtro, const QString& psDescricao,
                              TCheckComboBox& c, bool concat, bool aspas) {
    return carregarTabela(q, t, filtro, psDescricao, c, concat, aspas, Variante::Dois);
}

void ConfigurarcxCheckComboBox(TCheckComboBox& c, const QString& psNome) { configurar(c, psNome, Variante::Padrao); }
void ConfigurarcxCheckComboBox3(TCheckComboBox& c, const QString& psNome) { configurar(c, psNome, Variante::Tres); }
void ConfigurarcxCheckComboBox2(TCheckComboBox& c, const QString& psNome) { configurar(c, psNome, Variante::Dois); }

int cxCheckCombBox_ContaSelecionado(const TCheckComboBox& c) {
    // the checked items themselves: a short description holding ";" is still one item
    return int(c.IndicesMarcados().size());
}

BoundSql MontarClausulaIN(const QString& pCampo, const TCheckComboBox& c, bool pbComAspas) {
    QList<int> itens = c.IndicesMarcados();
    // When nothing is checked, every index from 0 to Quantidade()-1 is used, so an empty selection
    // filters on all items, not on none.
    if (itens.isEmpty())
        for (int i = 0; i < c.Quantidade(); ++i) itens << i;
    QStringList valores;
    // Starts true only when there are items, and stays true only if every short description equals
    // the quoted value. Value 10 with short description '10' keeps it true, while short
    // description 10 turns it false. An empty combo therefore binds as numbers unless pbComAspas
    // is set.
    bool carregadoComAspas = !itens.isEmpty();
    for (int i : itens) {
        const QVariant v = c.Valor(i);
        // An item with no valid value falls back to its short description.
        const QString valor = v.isValid() ? v.toString() : c.DescricaoCurta(i);
        carregadoComAspas = carregadoComAspas && c.DescricaoCurta(i) == comAspas(valor);
        valores << valor.toUpper();
    }
    return THelOraQuery::ClausulaIN(pCampo, valores, pbComAspas || carregadoComAspas);
}

BoundSql MontarClausulaIN(const QString& pCampo, const QString& psFiltros, bool pbComAspas) {
    if (psFiltros.trimmed().isEmpty()) return {};
    // Parts are not trimmed and empty parts are kept: "A;;B" gives three values, the middle one
    // empty.
    return THelOraQuery::ClausulaIN(pCampo, psFiltros.split(QLatin1Char(';')), pbComAspas);
}

QString CarregarDiasMontagem(const std::array<bool, 7>& pDias, bool pbAND) {
    // Index 0 is Monday (DIASEG) and index 6 is Sunday (DIADOM).
    static const char* const colunas[7] = {"DIASEG", "DIATER", "DIAQUA", "DIAQUI", "DIASEX", "DIASAB", "DIADOM"};
    QStringList linhas;
    for (int i = 0; i < 7; ++i) {
        if (!pDias[size_t(i)]) continue;
        // Checked days are OR-ed inside parentheses, one piece per line. Monday and Friday with
        // pbAND give "AND (", "(PCROTAEXP.DIASEG = 'X')", " OR ", "(PCROTAEXP.DIASEX = 'X')" and
        // ")", each followed by a newline.
        if (!linhas.isEmpty()) linhas << QStringLiteral(" OR ");
        linhas << QStringLiteral("(PCROTAEXP.%1 = 'X')").arg(QLatin1String(colunas[i]));
    }
    // With no day checked the condition always holds, so no route is excluded.
    if (linhas.isEmpty()) return pbAND ? QStringLiteral("AND 0 = 0") : QStringLiteral("0 = 0");
    linhas.prepend(pbAND ? QStringLiteral("AND (") : QStringLiteral("("));
    linhas << QStringLiteral(")");
    QString r;
    for (const QString& l : linhas) r += l + QLatin1Char('\n');
    return r;
}

QString CarregarDiasMontagem(const QList<QAbstractButton*>& pCheckGroup, bool pbAND) {
    std::array<bool, 7> dias{};
    // Only the first seven buttons count. A null button, or a group shorter than seven, leaves
    // those days unchecked.
    for (int i = 0; i < 7 && i < pCheckGroup.size(); ++i) dias[size_t(i)] = pCheckGroup[i] && pCheckGroup[i]->isChecked();
    return CarregarDiasMontagem(dias, pbAND);
}
