#include "platform/db/OracleDialect.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

#include "platform/db/OraError.h"

namespace vtq::db {

using Tokens = std::vector<SqlToken>;

namespace {

bool isWordStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#');
}

bool significant(const SqlToken& t) { return t.kind != SqlToken::Space && t.kind != SqlToken::Comment; }
bool isWord(const SqlToken& t, const char* w) {
    return t.kind == SqlToken::Word && t.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
}
bool isPunct(const SqlToken& t, const char* p) { return t.kind == SqlToken::Punct && t.text == QLatin1String(p); }

// '' and N'' are the empty text, which Oracle takes as NULL.
bool isEmptyText(const QString& literal) {
    return literal == QLatin1String("''") || literal.compare(QLatin1String("N''"), Qt::CaseInsensitive) == 0;
}

SqlToken word(const QString& s) { return {SqlToken::Word, s}; }
SqlToken punct(const QString& s) { return {SqlToken::Punct, s}; }
SqlToken space() { return {SqlToken::Space, QStringLiteral(" ")}; }

// Index of the next significant token at or after i, or e.
size_t nextSig(const Tokens& t, size_t i, size_t e) {
    while (i < e && !significant(t[i])) ++i;
    return i;
}

constexpr size_t kNone = size_t(-1);

// The statement's tokens with, for each '(', the index of its ')' (kNone when unbalanced).
// Built once, so that every rewrite below is one pass over the tokens.
struct Source {
    const Tokens& t;
    std::vector<size_t> close;
    explicit Source(const Tokens& tokens) : t(tokens), close(tokens.size(), kNone) {
        std::vector<size_t> open;
        for (size_t i = 0; i < t.size(); ++i) {
            if (isPunct(t[i], "(")) {
                open.push_back(i);
                if (open.size() > kMaxSqlNesting)
                    throw OraError(0, QStringLiteral("statement refused: parentheses nested deeper than %1 levels")
                                          .arg(kMaxSqlNesting));
            } else if (isPunct(t[i], ")") && !open.empty()) {
                close[open.back()] = i;
                open.pop_back();
            }
        }
    }
    // The ')' of the '(' at i when it lies before e, else kNone.
    size_t matching(size_t i, size_t e) const { return close[i] != kNone && close[i] < e ? close[i] : kNone; }
};

void append(Tokens& out, const Tokens& in) { out.insert(out.end(), in.begin(), in.end()); }

bool rewriteRange(const Source& src, size_t b, size_t e, Tokens& out);
Tokens applyRownum(Tokens g);

bool isKeyword(const SqlToken& t, std::initializer_list<const char*> words) {
    for (const char* w : words)
        if (isWord(t, w)) return true;
    return false;
}

// Oracle lets a subquery in FROM go without an alias; PostgreSQL 15 does not. `openAt` is the
// index of the group's '(' in out.
bool needsAlias(const Tokens& out, size_t openAt, const Tokens& t, size_t open, size_t close, size_t e) {
    size_t b = openAt;
    while (b > 0 && !significant(out[b - 1])) --b;
    if (b == 0 || !(isWord(out[b - 1], "FROM") || isWord(out[b - 1], "JOIN"))) return false;
    const size_t first = nextSig(t, open + 1, close);
    if (first >= close || !(isWord(t[first], "SELECT") || isWord(t[first], "WITH"))) return false;
    const size_t n = nextSig(t, close + 1, e);
    if (n >= e || isPunct(t[n], ")") || isPunct(t[n], ",") || isPunct(t[n], ";")) return true;
    return isKeyword(t[n], {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "INTERSECT", "MINUS", "EXCEPT", "JOIN",
                            "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "ON", "CONNECT", "START", "FOR"});
}

// The only significant token of [b, e), or kNone.
size_t soleToken(const Tokens& t, size_t b, size_t e) {
    const size_t i = nextSig(t, b, e);
    return i < e && nextSig(t, i + 1, e) == e ? i : kNone;
}

bool isTextLiteral(const Tokens& t, size_t b, size_t e) {
    const size_t i = soleToken(t, b, e);
    return i != kNone && t[i].kind == SqlToken::String;
}

bool isNullLiteral(const Tokens& t, size_t b, size_t e) {
    const size_t i = soleToken(t, b, e);
    return i != kNone && isWord(t[i], "NULL");
}

// DECODE(e, s1, r1, ..., d) -> CASE oracompat.decode_match(e, s1, ...) WHEN 1 THEN r1 ... ELSE d END.
// decode_match gives the position of the first search value equal to e, NULL matching NULL, so e
// is evaluated (and a value bound in it) once. As in Oracle, the results take the first result's
// type when that is text.
void rewriteDecode(const Source& src, size_t open, size_t close, Tokens& out) {
    const Tokens& t = src.t;
    std::vector<std::pair<size_t, size_t>> args;   // token ranges [first, second)
    size_t start = open + 1;
    for (size_t j = open + 1; j <= close; ++j) {
        if (j == close || isPunct(t[j], ",")) {
            args.emplace_back(start, j);
            start = j + 1;
        } else if (const size_t c = src.matching(j, close); c != kNone) {
            j = c;
        }
    }
    auto emitArg = [&](size_t k, bool paren) {
        if (paren) out.push_back(punct(QStringLiteral("(")));
        rewriteRange(src, args[k].first, args[k].second, out);
        if (paren) out.push_back(punct(QStringLiteral(")")));
    };
    if (args.size() < 3) {  // not a valid DECODE: leave it to the server to complain
        out.push_back(word(QStringLiteral("DECODE")));
        out.push_back(punct(QStringLiteral("(")));
        for (size_t k = 0; k < args.size(); ++k) {
            if (k) out.push_back(punct(QStringLiteral(",")));
            emitArg(k, false);
        }
        out.push_back(punct(QStringLiteral(")")));
        return;
    }
    const size_t pairs = (args.size() - 1) / 2;
    const bool textResult = isTextLiteral(t, args[2].first, args[2].second);
    auto emitResult = [&](size_t k) {
        const bool convert = textResult && k != 2 && !isTextLiteral(t, args[k].first, args[k].second) &&
                             !isNullLiteral(t, args[k].first, args[k].second);
        if (convert) out.push_back(word(QStringLiteral("TO_CHAR")));
        emitArg(k, true);
    };
    out.push_back(punct(QStringLiteral("(")));
    out.push_back(word(QStringLiteral("CASE oracompat.decode_match")));
    out.push_back(punct(QStringLiteral("(")));
    emitArg(0, true);
    for (size_t p = 0; p < pairs; ++p) {
        out.push_back(punct(QStringLiteral(",")));
        out.push_back(space());
        emitArg(1 + 2 * p, true);
    }
    out.push_back(punct(QStringLiteral(")")));
    for (size_t p = 0; p < pairs; ++p) {
        out.push_back(space());
        out.push_back(word(QStringLiteral("WHEN %1 THEN").arg(p + 1)));
        out.push_back(space());
        emitResult(2 + 2 * p);
    }
    if (args.size() % 2 == 0) {
        out.push_back(space());
        out.push_back(word(QStringLiteral("ELSE")));
        out.push_back(space());
        emitResult(args.size() - 1);
    }
    out.push_back(space());
    out.push_back(word(QStringLiteral("END")));
    out.push_back(punct(QStringLiteral(")")));
}

// A word that stands as a column or table alias (after AS, or right after an expression), which
// keeps its text whatever keyword it is named like.
bool isAlias(const Tokens& out) {
    size_t p = out.size();
    while (p > 0 && !significant(out[p - 1])) --p;
    if (p == 0) return false;
    const SqlToken& prev = out[p - 1];
    return isWord(prev, "AS") || isPunct(prev, ")") || prev.kind == SqlToken::String ||
           prev.kind == SqlToken::QuotedName || prev.kind == SqlToken::Number;
}

// Rewrites t[b, e) onto the end of out. Returns whether a ROWNUM stands at this level.
bool rewriteRange(const Source& src, size_t b, size_t e, Tokens& out) {
    const Tokens& t = src.t;
    bool rownum = false;
    for (size_t i = b; i < e; ++i) {
        const SqlToken& tok = t[i];
        if (tok.kind == SqlToken::Word) {
            const size_t n = nextSig(t, i + 1, e);
            const bool call = n < e && isPunct(t[n], "(");
            const bool qualified = !out.empty() && isPunct(out.back(), ".");
            if (isWord(tok, "DECODE") && call && !qualified) {
                const size_t close = src.matching(n, e);
                if (close != kNone) {
                    rewriteDecode(src, n, close, out);
                    i = close;
                    continue;
                }
            }
            const bool bare = !call && !qualified && !isAlias(out);
            if (bare && isWord(tok, "SYSDATE")) {
                out.push_back(word(QStringLiteral("LOCALTIMESTAMP(0)")));
                continue;
            }
            if (bare && isWord(tok, "SYSTIMESTAMP")) {
                out.push_back(word(QStringLiteral("CURRENT_TIMESTAMP")));
                continue;
            }
            if (!qualified && isWord(tok, "ROWNUM")) rownum = true;
            if ((isWord(tok, "NEXTVAL") || isWord(tok, "CURRVAL")) && qualified && out.size() >= 2 &&
                out[out.size() - 2].kind == SqlToken::Word) {
                QStringList parts;
                while (out.size() >= 2 && isPunct(out.back(), ".") && out[out.size() - 2].kind == SqlToken::Word) {
                    out.pop_back();
                    parts.prepend(out.back().text);
                    out.pop_back();
                }
                out.push_back(word(QStringLiteral("%1('%2')").arg(tok.text.toLower(), parts.join(QLatin1Char('.')))));
                continue;
            }
        } else if (tok.kind == SqlToken::String && isEmptyText(tok.text)) {
            out.push_back(word(QStringLiteral("NULL")));
            continue;
        } else if (isPunct(tok, "(")) {
            const size_t close = src.matching(i, e);
            if (close != kNone) {
                const size_t openAt = out.size();
                out.push_back(tok);
                if (rewriteRange(src, i + 1, close, out)) {
                    Tokens g(out.begin() + long(openAt + 1), out.end());
                    out.resize(openAt + 1);
                    append(out, applyRownum(std::move(g)));
                }
                out.push_back(t[close]);
                if (needsAlias(out, openAt, t, i, close, e)) {
                    static std::atomic<int> aliasNo{0};
                    out.push_back(space());
                    out.push_back(word(QStringLiteral("vtq_sub%1").arg(++aliasNo % 1000)));
                }
                i = close;
                continue;
            }
        }
        out.push_back(tok);
    }
    return rownum;
}

// Depth-0 indexes of the significant tokens of g.
std::vector<size_t> topLevel(const Tokens& g) {
    std::vector<size_t> idx;
    int depth = 0;
    for (size_t i = 0; i < g.size(); ++i) {
        if (!significant(g[i])) continue;
        if (isPunct(g[i], "(")) {
            if (depth == 0) idx.push_back(i);
            ++depth;
            continue;
        }
        if (isPunct(g[i], ")")) {
            --depth;
            continue;
        }
        if (depth == 0) idx.push_back(i);
    }
    return idx;
}

bool isSetOperator(const SqlToken& t) { return isKeyword(t, {"UNION", "INTERSECT", "MINUS", "EXCEPT"}); }

// The top-level token at k starts a clause that ends the FROM / WHERE part of a query.
bool startsTailClause(const Tokens& g, const std::vector<size_t>& top, size_t k) {
    const SqlToken& w = g[top[k]];
    const bool nextBy = k + 1 < top.size() && isWord(g[top[k + 1]], "BY");
    if ((isWord(w, "GROUP") || isWord(w, "ORDER") || isWord(w, "CONNECT")) && nextBy) return true;
    if (isWord(w, "START") && k + 1 < top.size() && isWord(g[top[k + 1]], "WITH")) return true;
    if (isWord(w, "FOR") && k + 1 < top.size() && isWord(g[top[k + 1]], "UPDATE")) return true;
    return isWord(w, "HAVING") || isSetOperator(w) || isPunct(w, ";");
}

Tokens slice(const Tokens& g, size_t b, size_t e) {
    while (b < e && !significant(g[b])) ++b;
    while (e > b && !significant(g[e - 1])) --e;
    return Tokens(g.begin() + long(b), g.begin() + long(e));
}

// The LIMIT that a ROWNUM condition sets: ROWNUM <= n, ROWNUM < n, ROWNUM = 1 and their mirrored
// forms, n a number literal (ROWNUM counts 1, 2, ...: "<= 5.5" keeps 5 rows, a bound beyond 64 bits
// keeps all). Other comparisons (ROWNUM = 2, ROWNUM > 1) have no LIMIT of the same meaning.
std::optional<QString> rownumLimit(const SqlToken& a, const SqlToken& op, const SqlToken& c) {
    const bool left = isWord(a, "ROWNUM");
    if (!(left ? c.kind == SqlToken::Number : isWord(c, "ROWNUM") && a.kind == SqlToken::Number)) return std::nullopt;
    const QString& text = (left ? c : a).text;
    bool exact = false, ok = false;
    const qint64 whole = text.toLongLong(&exact);
    const double x = exact ? double(whole) : text.toDouble(&ok);
    if (!exact && (!ok || !std::isfinite(x))) return std::nullopt;
    auto rows = [&](bool inclusive) -> QString {
        if (exact) return QString::number(std::max<qint64>(0, inclusive ? whole : whole - 1));
        const double n = inclusive ? std::floor(x) : std::ceil(x) - 1;
        if (n >= 9.2e18) return QStringLiteral("ALL");
        return QString::number(std::max<qint64>(0, qint64(n)));
    };
    if (isPunct(op, left ? "<=" : ">=")) return rows(true);
    if (isPunct(op, left ? "<" : ">")) return rows(false);
    if (isPunct(op, "=") && x == 1) return QStringLiteral("1");
    return std::nullopt;
}

// The forms of ROWNUM whose meaning a LIMIT keeps: one ROWNUM condition, a top-level conjunct of
// the WHERE clause of a plain SELECT. When the query aggregates, groups, sorts, removes duplicates
// or uses analytic functions, Oracle numbers the rows before that: the rows are then limited in a
// wrapped subquery over the single FROM item. Any other form is left as written, so that the
// server refuses it rather than give other rows.
Tokens applyRownum(Tokens g) {
    const auto top = topLevel(g);
    size_t kSelect = 0;   // past a WITH clause's named subqueries
    if (!top.empty() && isWord(g[top[0]], "WITH"))
        while (kSelect < top.size() && !isWord(g[top[kSelect]], "SELECT")) ++kSelect;
    if (kSelect >= top.size() || !isWord(g[top[kSelect]], "SELECT")) return g;
    size_t kFrom = kNone, kWhere = kNone, kRownum = kNone, kTail = top.size();
    int rownums = 0;
    bool wrap = false, forUpdate = false;
    for (size_t k = 0; k < top.size(); ++k) {
        const SqlToken& w = g[top[k]];
        if (isWord(w, "ROWNUM") && !(k > 0 && isPunct(g[top[k - 1]], "."))) {
            ++rownums;
            kRownum = k;
        }
        if (kFrom == kNone && isWord(w, "FROM")) kFrom = k;
        if (kWhere == kNone && kFrom != kNone && isWord(w, "WHERE")) kWhere = k;
        if (isKeyword(w, {"DISTINCT", "UNIQUE", "OVER"}) && kFrom == kNone) wrap = true;
        if (kTail == top.size() && kFrom != kNone && startsTailClause(g, top, k)) kTail = k;
        if (isSetOperator(w) || ((isWord(w, "CONNECT") || isWord(w, "START")) && startsTailClause(g, top, k))) return g;
        if (isWord(w, "FOR") && k + 1 < top.size() && isWord(g[top[k + 1]], "UPDATE")) forUpdate = true;
        if (isKeyword(w, {"GROUP", "ORDER", "HAVING"})) wrap = true;
    }
    if (rownums != 1 || kWhere == kNone || kRownum <= kWhere || kRownum >= kTail) return g;
    // The condition's first token: ROWNUM itself, or the number of the mirrored form.
    if (kRownum + 2 >= kTail || g[top[kRownum + 2]].kind != SqlToken::Number) {
        if (kRownum < kWhere + 3) return g;
        kRownum -= 2;
    }
    // Aggregates anywhere in the select list.
    for (size_t i = top[kSelect]; i < top[kFrom]; ++i)
        if (isKeyword(g[i], {"COUNT", "SUM", "MIN", "MAX", "AVG", "LISTAGG", "STDDEV", "VARIANCE", "MEDIAN",
                             "STRING_AGG", "ARRAY_AGG", "OVER"}) &&
            nextSig(g, i + 1, g.size()) < g.size() && isPunct(g[nextSig(g, i + 1, g.size())], "("))
            wrap = true;
    const auto limit = rownumLimit(g[top[kRownum]], g[top[kRownum + 1]], g[top[kRownum + 2]]);
    if (!limit) return g;
    // A conjunct: AND or WHERE before it, AND or the clause's end after it, no OR in the clause.
    for (size_t k = kWhere + 1; k < kTail; ++k)
        if (isWord(g[top[k]], "OR")) return g;
    const bool andBefore = isWord(g[top[kRownum - 1]], "AND");
    if (!andBefore && kRownum - 1 != kWhere) return g;
    const bool andAfter = kRownum + 3 < kTail && isWord(g[top[kRownum + 3]], "AND");
    if (!andAfter && kRownum + 3 != kTail) return g;
    // The other conditions of the WHERE clause, without the ROWNUM one and its AND.
    const size_t clauseEnd = kTail < top.size() ? top[kTail] : g.size();
    Tokens cond;
    if (andBefore) {
        cond = slice(g, top[kWhere] + 1, top[kRownum - 1]);
        const Tokens after = slice(g, top[kRownum + 2] + 1, clauseEnd);
        if (!after.empty()) {
            cond.push_back(space());
            append(cond, after);
        }
    } else if (andAfter) {
        cond = slice(g, top[kRownum + 3] + 1, clauseEnd);
    }
    const Tokens tail = slice(g, clauseEnd, g.size());
    Tokens lim = {space(), word(QStringLiteral("LIMIT")), space(), word(*limit)};
    Tokens out;
    if (!wrap) {
        out = slice(g, 0, top[kWhere]);
        if (!cond.empty()) {
            append(out, {space(), word(QStringLiteral("WHERE")), space()});
            append(out, cond);
        }
        append(out, lim);
    } else {
        // Wrapping needs a single FROM item: a name or a subquery, with an optional alias.
        if (forUpdate) return g;
        const auto from = slice(g, top[kFrom] + 1, top[kWhere]);
        const auto ft = topLevel(from);
        size_t k = 0;
        QString alias;
        if (!ft.empty() && isPunct(from[ft[0]], "(")) k = 1;
        else {
            while (k < ft.size() && from[ft[k]].kind == SqlToken::Word &&
                   (k == 0 || isPunct(from[ft[k - 1]], "."))) {
                alias = from[ft[k]].text;
                ++k;
                if (k < ft.size() && isPunct(from[ft[k]], ".")) ++k;
                else break;
            }
        }
        if (k == 0) return g;
        if (k < ft.size() && isWord(from[ft[k]], "AS")) ++k;
        if (k < ft.size() && (from[ft[k]].kind == SqlToken::Word || from[ft[k]].kind == SqlToken::QuotedName)) {
            alias = from[ft[k]].text;
            ++k;
        }
        if (k != ft.size() || alias.isEmpty()) return g;
        out = slice(g, 0, top[kFrom]);
        append(out, {space(), word(QStringLiteral("FROM")), space(), punct(QStringLiteral("(")),
                     word(QStringLiteral("SELECT * FROM")), space()});
        append(out, from);
        if (!cond.empty()) {
            append(out, {space(), word(QStringLiteral("WHERE")), space()});
            append(out, cond);
        }
        append(out, lim);
        append(out, {punct(QStringLiteral(")")), space(), word(alias)});
    }
    if (!tail.empty()) {
        if (!isPunct(tail.front(), ";")) out.push_back(space());
        append(out, tail);
    }
    // Keep what followed the statement (a newline, a comment) as it was.
    size_t e = g.size();
    while (e > 0 && !significant(g[e - 1])) --e;
    out.insert(out.end(), g.begin() + long(e), g.end());
    return out;
}

// Words that begin a PL/SQL statement rather than name a procedure.
bool isPlsqlKeyword(const SqlToken& t) {
    return isKeyword(t, {"NULL", "COMMIT", "ROLLBACK", "RETURN", "RAISE", "EXIT", "CONTINUE", "GOTO"});
}

std::optional<QString> rewriteBlock(const Source& src) {
    const Tokens& t = src.t;
    std::vector<size_t> sig;
    for (size_t i = 0; i < t.size(); ++i)
        if (significant(t[i])) sig.push_back(i);
    if (sig.size() < 2 || !isWord(t[sig.front()], "BEGIN")) return std::nullopt;
    size_t last = sig.size() - 1;
    if (isPunct(t[sig[last]], ";")) --last;
    if (last == 0 || !isWord(t[sig[last]], "END")) return std::nullopt;
    const size_t bodyFrom = sig.front() + 1, bodyTo = sig[last];
    Tokens body;
    rewriteRange(src, bodyFrom, bodyTo, body);
    // A single procedure call: name[.name...] [ ( args ) ] ;
    std::vector<size_t> bs;
    for (size_t i = 0; i < body.size(); ++i)
        if (significant(body[i])) bs.push_back(i);
    size_t k = 0;
    bool single = !bs.empty() && body[bs[0]].kind == SqlToken::Word && !isPlsqlKeyword(body[bs[0]]);
    if (single) {
        k = 1;
        while (k + 1 < bs.size() && isPunct(body[bs[k]], ".") && body[bs[k + 1]].kind == SqlToken::Word) k += 2;
        size_t callEnd = bs[k - 1] + 1;
        if (k < bs.size() && isPunct(body[bs[k]], "(")) {
            int depth = 0;
            size_t close = body.size();
            for (size_t j = bs[k]; j < body.size() && close == body.size(); ++j) {
                if (isPunct(body[j], "(")) ++depth;
                else if (isPunct(body[j], ")") && --depth == 0) close = j;
            }
            if (close == body.size()) single = false;
            else {
                callEnd = close + 1;
                while (k < bs.size() && bs[k] <= close) ++k;
            }
        }
        if (single && k < bs.size() && isPunct(body[bs[k]], ";")) ++k;
        single = single && k == bs.size();
        if (single) {
            Tokens call(body.begin() + long(bs[0]), body.begin() + long(callEnd));
            QString text = QStringLiteral("CALL ") + joinTokens(call).trimmed();
            if (!text.endsWith(QLatin1Char(')'))) text += QStringLiteral("()");
            return text;
        }
    }
    // The dollar quote must not occur in the body (a literal may hold "$vtq$").
    const QString code = joinTokens(body).trimmed();
    QString tag = QStringLiteral("$vtq$");
    for (int n = 1; code.contains(tag); ++n) tag = QStringLiteral("$vtq%1$").arg(n);
    return QStringLiteral("DO %1BEGIN %2 END%1").arg(tag, code);
}

// The end of a quoted text starting at `open` (the quote), past the closing quote; a doubled
// quote stands for itself.
qsizetype quotedEnd(const QString& s, qsizetype open) {
    const QChar q = s[open];
    qsizetype i = open + 1;
    while (i < s.size()) {
        if (s[i] == q) {
            if (i + 1 < s.size() && s[i + 1] == q) { i += 2; continue; }
            return i + 1;
        }
        ++i;
    }
    return s.size();
}

// Oracle's alternative quoting q'[...]', q'{...}', q'(...)', q'<...>', q'#...#': the end past the
// closing quote, or -1 when s[i] does not start one.
qsizetype alternativeQuoteEnd(const QString& s, qsizetype i) {
    if (i + 2 >= s.size() || (s[i] != QLatin1Char('q') && s[i] != QLatin1Char('Q')) || s[i + 1] != QLatin1Char('\''))
        return -1;
    const QChar d = s[i + 2];
    if (d.isSpace()) return -1;
    const QChar c = d == QLatin1Char('[') ? QLatin1Char(']') : d == QLatin1Char('{') ? QLatin1Char('}')
                  : d == QLatin1Char('(') ? QLatin1Char(')') : d == QLatin1Char('<') ? QLatin1Char('>') : d;
    const qsizetype end = s.indexOf(QString(c) + QLatin1Char('\''), i + 3);
    return end < 0 ? s.size() : end + 2;
}

}  // namespace

std::vector<SqlToken> tokenizeSql(const QString& s) {
    Tokens out;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        const qsizetype start = i;
        if (c.isSpace()) {
            while (i < n && s[i].isSpace()) ++i;
            out.push_back({SqlToken::Space, s.mid(start, i - start)});
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n')) ++i;
            out.push_back({SqlToken::Comment, s.mid(start, i - start)});
        } else if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            out.push_back({SqlToken::Comment, s.mid(start, i - start)});
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            i = quotedEnd(s, i);
            out.push_back({c == QLatin1Char('\'') ? SqlToken::String : SqlToken::QuotedName, s.mid(start, i - start)});
        } else if ((c == QLatin1Char('N') || c == QLatin1Char('n')) && i + 1 < n && s[i + 1] == QLatin1Char('\'')) {
            i = quotedEnd(s, i + 1);   // N'...', national text
            out.push_back({SqlToken::String, s.mid(start, i - start)});
        } else if (const qsizetype qe = alternativeQuoteEnd(s, i); qe >= 0) {
            // Written as an ordinary literal, which both servers take.
            QString inner = s.mid(i + 3, std::max<qsizetype>(0, qe - i - 5));
            inner.replace(QLatin1Char('\''), QLatin1String("''"));
            i = qe;
            out.push_back({SqlToken::String, QLatin1Char('\'') + inner + QLatin1Char('\'')});
        } else if (isWordStart(c)) {
            while (i < n && isWordChar(s[i])) ++i;
            out.push_back({SqlToken::Word, s.mid(start, i - start)});
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && s[i + 1].isDigit())) {
            while (i < n && s[i].isDigit()) ++i;
            if (i < n && s[i] == QLatin1Char('.')) { ++i; while (i < n && s[i].isDigit()) ++i; }
            if (i + 1 < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E')) &&
                (s[i + 1].isDigit() || ((s[i + 1] == QLatin1Char('+') || s[i + 1] == QLatin1Char('-')) && i + 2 < n && s[i + 2].isDigit()))) {
                i += 2;
                while (i < n && s[i].isDigit()) ++i;
            }
            out.push_back({SqlToken::Number, s.mid(start, i - start)});
        } else if (c == QLatin1Char('?')) {
            ++i;
            out.push_back({SqlToken::Param, QStringLiteral("?")});
        } else {
            static const char* two[] = {"<=", ">=", "<>", "!=", "||", "::", ":="};
            QString tok(c);
            if (i + 1 < n) {
                const QString pair = s.mid(i, 2);
                for (const char* t : two)
                    if (pair == QLatin1String(t)) tok = pair;
            }
            i += tok.size();
            out.push_back({SqlToken::Punct, tok});
        }
    }
    return out;
}

QString joinTokens(const std::vector<SqlToken>& tokens) {
    QString s;
    for (const auto& t : tokens) s += t.text;
    return s;
}

QString toPostgres(const QString& oracleSql) {
    const Tokens t = tokenizeSql(oracleSql);
    const Source src(t);
    if (auto block = rewriteBlock(src)) return *block;
    Tokens out;
    out.reserve(t.size() + t.size() / 4 + 16);
    if (rewriteRange(src, 0, t.size(), out)) out = applyRownum(std::move(out));
    return joinTokens(out);
}

QString addWhereCondition(const QString& sql, const QString& condition, int* paramsBefore) {
    if (condition.trimmed().isEmpty()) return sql;
    Tokens g = tokenizeSql(sql);
    const auto top = topLevel(g);
    // The condition belongs to the one query's WHERE, which comes before GROUP BY, HAVING,
    // START WITH / CONNECT BY, ORDER BY and FOR UPDATE. A compound query has no one WHERE.
    std::optional<size_t> where;
    size_t end = g.size();
    for (size_t k = 0; k < top.size(); ++k) {
        if (isSetOperator(g[top[k]]))
            throw OraError(0, QStringLiteral("addWhere: a query joined by %1 has no single WHERE clause")
                                  .arg(g[top[k]].text.toUpper()));
    }
    for (size_t k = 0; k < top.size(); ++k) {
        if (!where && isWord(g[top[k]], "WHERE")) { where = k; continue; }
        if (startsTailClause(g, top, k)) {
            end = top[k];
            break;
        }
    }
    while (end > 0 && !significant(g[end - 1])) --end;
    if (paramsBefore)
        *paramsBefore = int(std::count_if(g.begin(), g.begin() + long(end),
                                          [](const SqlToken& t) { return t.kind == SqlToken::Param; }));
    const Tokens cond = {{SqlToken::Word, condition}};
    if (where) {
        const size_t from = top[*where] + 1;
        Tokens existing(g.begin() + long(from), g.begin() + long(end));
        Tokens repl = {space(), punct(QStringLiteral("("))};
        const QString ex = joinTokens(existing).trimmed();
        repl.push_back(word(ex));
        repl.push_back(punct(QStringLiteral(")")));
        repl.push_back(space());
        repl.push_back(word(QStringLiteral("AND")));
        repl.push_back(space());
        append(repl, cond);
        g.erase(g.begin() + long(from), g.begin() + long(end));
        g.insert(g.begin() + long(from), repl.begin(), repl.end());
    } else {
        Tokens ins = {space(), word(QStringLiteral("WHERE")), space()};
        append(ins, cond);
        g.insert(g.begin() + long(end), ins.begin(), ins.end());
    }
    return joinTokens(g);
}

}  // namespace vtq::db
