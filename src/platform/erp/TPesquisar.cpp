/*
 * Splits ScriptSQL into marker-delimited blocks, joins the base block with one index block, turns
 * named parameters into positional '?' values and runs the result on the component's OraQuery.
 * Blocks are parsed again on every call, so a change to ScriptSQL applies to the next search.
 * Pesquisar, Exec and ExecMultiplo, and Find through Pesquisar, end in aposPesquisa, so
 * AfterFindExec fires whether or not a row was found; Consultar never fires it.
 */
#include "platform/erp/TPesquisar.h"

#include <QRegularExpression>
#include <algorithm>

#include "platform/db/OraError.h"
#include "platform/db/OracleDialect.h"
#include "platform/erp/MessageService.h"

namespace vtq::erp {

namespace {

DialogoPesquisa* g_dialogo = nullptr;

// Index block numbers come from exactly two digits (0 to 99), so -1 cannot collide with any of
// them.
constexpr int kBlocoBase = -1;

struct Bloco {
    int indice;   // kBlocoBase for BEGIN SELECT
    QString texto;
};

// The blocks of a script, in the order written. A block left open runs to the end of the text.
std::vector<Bloco> blocos(const QString& pScript) {
    static const QRegularExpression abreBase(QStringLiteral("^BEGIN\\s+SELECT$"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression abreIndice(QStringLiteral("^BEGIN\\s+(\\d{2})$"), QRegularExpression::CaseInsensitiveOption);
    std::vector<Bloco> out;
    std::optional<Bloco> aberto;
    QStringList linhas;
    const QStringList todas = pScript.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& linha : todas) {
        const QString marca = linha.trimmed();
        // Tested before the BEGIN patterns, so a BEGIN line inside an open block is kept as text
        // and blocks never nest.
        if (aberto) {
            if (marca.compare(QLatin1String("END;"), Qt::CaseInsensitive) == 0) {
                aberto->texto = linhas.join(QLatin1Char('\n'));
                out.push_back(*aberto);
                aberto.reset();
            } else {
                linhas << linha;
            }
            continue;
        }
        if (abreBase.match(marca).hasMatch()) {
            aberto = Bloco{kBlocoBase, {}};
        } else if (const auto m = abreIndice.match(marca); m.hasMatch()) {
            // "BEGIN 07" gives index 7. "BEGIN 100" does not match, so that line is skipped as
            // text outside any block.
            aberto = Bloco{m.captured(1).toInt(), {}};
        } else {
            continue;   // outside any block
        }
        linhas.clear();
    }
    if (aberto) {
        aberto->texto = linhas.join(QLatin1Char('\n'));
        out.push_back(*aberto);
    }
    return out;
}

// The first block of that index; empty when there is none.
QString bloco(const QString& pScript, int pIndice) {
    // With duplicate index numbers, the first block written wins.
    for (const Bloco& b : blocos(pScript))
        if (b.indice == pIndice) return b.texto;
    return {};
}

}  // namespace

void setDialogoPesquisa(DialogoPesquisa* pDialogo) { g_dialogo = pDialogo; }
DialogoPesquisa* dialogoPesquisa() { return g_dialogo; }

TPesquisar::TPesquisar(const QString& pNome) : Name(pNome) {}

QString TPesquisar::BlocoBase() const { return bloco(ScriptSQL, kBlocoBase); }

QString TPesquisar::BlocoIndice(int pIndice) const {
    // Without this check, -1 would fetch the base block and MontarSQL would repeat it.
    if (pIndice < 0) return {};
    return bloco(ScriptSQL, pIndice);
}

QString TPesquisar::MontarSQL(int pIndice) const {
    const QString base = BlocoBase();
    const QString indice = BlocoIndice(pIndice);
    if (indice.trimmed().isEmpty()) return base;
    return base + QLatin1Char('\n') + indice;
}

int TPesquisar::QuantidadeIndices() const {
    int n = 0;
    // Counts from the highest number, not the number of blocks: blocks 00 and 03 give 4. The base
    // block adds -1 + 1 = 0, so it never raises the count.
    for (const Bloco& b : blocos(ScriptSQL)) n = std::max(n, b.indice + 1);
    return n;
}

QStringList TPesquisar::Legendas() const {
    QStringList out;
    const qsizetype n = std::max<qsizetype>(Indice.size(), qsizetype(IndiceCompleto.size()));
    for (qsizetype i = 0; i < n; ++i) {
        QString l = Indice.value(i);
        if (l.isEmpty() && size_t(i) < IndiceCompleto.size()) l = IndiceCompleto[size_t(i)].Descricao;
        out << l;
    }
    return out;
}

std::pair<QString, QVariantList> TPesquisar::Vincular(const QString& pSql, const QVariant& pValor) const {
    using vtq::db::SqlToken;
    const std::vector<SqlToken> t = vtq::db::tokenizeSql(pSql);
    std::vector<SqlToken> out;
    out.reserve(t.size());
    QVariantList valores;
    for (size_t i = 0; i < t.size(); ++i) {
        // Only a ':' token followed directly by a word token is a named parameter. Literals and
        // comments arrive as single tokens, so a colon inside them never reaches this test.
        const bool nomeado = t[i].kind == SqlToken::Punct && t[i].text == QLatin1String(":") && i + 1 < t.size() &&
                             t[i + 1].kind == SqlToken::Word;
        if (!nomeado) {
            out.push_back(t[i]);
            continue;
        }
        const QString nome = t[++i].text;
        QVariant valor;
        // :PARAM1 matches in any letter case and always takes pValor, even when Parametros holds a
        // PARAM1 entry.
        if (nome.compare(QLatin1String("PARAM1"), Qt::CaseInsensitive) == 0) {
            valor = pValor;
        } else {
            for (const auto& [chave, v] : Parametros) {
                // Keys are trimmed and lose a leading colon, and the comparison ignores case, so "
                // :CodFilial" matches :CODFILIAL. When several keys match, the first in map order
                // wins.
                QString k = chave.trimmed();
                if (k.startsWith(QLatin1Char(':'))) k.remove(0, 1);
                if (k.compare(nome, Qt::CaseInsensitive) == 0) {
                    valor = v;
                    break;
                }
            }
        }
        // Each occurrence gets its own '?' and value, so a name used twice is bound twice, in text
        // order.
        out.push_back({SqlToken::Param, QStringLiteral("?")});
        valores << valor;
    }
    return {vtq::db::joinTokens(out), valores};
}

bool TPesquisar::abrir(const QString& pSql, const QVariant& pValor) {
    if (!DataSet) return false;
    DataSet->close();
    auto [texto, valores] = Vincular(pSql, pValor);
    DataSet->setSqlText(texto);
    DataSet->setParams(valores);
    try {
        DataSet->open();
    } catch (const vtq::db::OraError& e) {
        DataSet->close();
        messages().erro(e.message());
        return false;
    }
    return true;
}

void TPesquisar::aposPesquisa() {
    if (AfterFindExec && DataSet) AfterFindExec(*this, *DataSet);
}

bool TPesquisar::Consultar(int pIndice, const QVariant& pValor) {
    return abrir(MontarSQL(pIndice), pValor) && !DataSet->isEmpty();
}

bool TPesquisar::Pesquisar(int pIndice, const QVariant& pValor) {
    const bool achou = Consultar(pIndice, pValor);
    aposPesquisa();
    return achou;
}

bool TPesquisar::Find(const QVariant& pValor) { return Pesquisar(IndiceDefault, pValor); }

bool TPesquisar::Exec(const QString& pValorInicial) {
    DialogoPesquisa* d = dialogoPesquisa();
    const bool ok = d && DataSet && d->executar(*this, IndiceDefault, pValorInicial, false, nullptr);
    aposPesquisa();
    return ok;
}

bool TPesquisar::ExecMultiplo(std::vector<std::map<QString, QVariant>>& pSelecionados, const QString& pValorInicial) {
    pSelecionados.clear();
    DialogoPesquisa* d = dialogoPesquisa();
    const bool ok = d && DataSet && d->executar(*this, IndiceDefault, pValorInicial, true, &pSelecionados);
    // A dialog that filled the list but answered false leaves it empty, so selections exist only
    // on success.
    if (!ok) pSelecionados.clear();
    aposPesquisa();
    return ok && !pSelecionados.empty();
}

void TPesquisar::AbrirVazio() {
    if (!DataSet) return;
    // A blank SQLNull closes the DataSet instead of running an empty statement.
    if (SQLNull.trimmed().isEmpty()) {
        DataSet->close();
        return;
    }
    abrir(SQLNull, QVariant());
}

}  // namespace vtq::erp
