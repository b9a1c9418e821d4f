#include "platform/db/OracleDialect.h"

#include <algorithm>
#include <atomic>
#include <optional>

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

SqlToken word(const QString& s) { return {SqlToken::Word, s}; }
SqlToken punct(const QString& s) { return {SqlToken::Punct, s}; }
SqlToken space() { return {SqlToken::Space, QStringLiteral(" ")}; }

// Index of the next significant token at or after i, or e.
size_t nextSig(const Tokens& t, size_t i, size_t e) {
    while (i < e && !significant(t[i])) ++i;
    return i;
}

// Index of the ')' matching the '(' at i, or e when unbalanced.
size_t matching(const Tokens& t, size_t i, size_t e) {
    int depth = 0;
    for (size_t j = i; j < e; ++j) {
        if (isPunct(t[j], "(")) ++depth;
        else if (isPunct(t[j], ")") && --depth == 0) return j;
    }
    return e;
}

void append(Tokens& out, const Tokens& in) { out.insert(out.end(), in.begin(), in.end()); }

Tokens rewriteRange(const Tokens& t, size_t b, size_t e);
Tokens applyRownum(Tokens g);

// Oracle lets a subquery in FROM go without an alias; PostgreSQL 15 does not.
bool needsAlias(const Tokens& out, const Tokens& t, size_t open, size_t close, size_t e) {
    size_t p = out.size() - 1;   // out ends with the group just written: find what preceded '('
    int depth = 0;
    for (; p > 0; --p) {
        if (isPunct(out[p], ")")) ++depth;
        else if (isPunct(out[p], "(") && --depth == 0) break;
    }
    size_t b = p;
    while (b > 0 && !significant(out[b - 1])) --b;
    if (b == 0 || !(isWord(out[b - 1], "FROM") || isWord(out[b - 1], "JOIN"))) return false;
    const size_t first = nextSig(t, open + 1, close);
    if (first >= close || !(isWord(t[first], "SELECT") || isWord(t[first], "WITH"))) return false;
    const size_t n = nextSig(t, close + 1, e);
    if (n >= e || isPunct(t[n], ")") || isPunct(t[n], ",") || isPunct(t[n], ";")) return true;
    for (const char* w : {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "INTERSECT", "MINUS", "EXCEPT", "JOIN",
                          "INNER", "LEFT", "RIGHT", "FULL", "CROSS", "NATURAL", "ON", "CONNECT", "START", "FOR"})
        if (isWord(t[n], w)) return true;
    return false;
}

Tokens rewriteDecode(const Tokens& t, size_t open, size_t close) {
    // Split the arguments at commas of depth 0.
    std::vector<Tokens> args;
    size_t start = open + 1;
    int depth = 0;
    for (size_t j = open + 1; j <= close; ++j) {
        if (j == close || (depth == 0 && isPunct(t[j], ","))) {
            args.push_back(rewriteRange(t, start, j));
            start = j + 1;
            continue;
        }
        if (isPunct(t[j], "(")) ++depth;
        else if (isPunct(t[j], ")")) --depth;
    }
    Tokens out;
    if (args.size() < 3) {  // not a valid DECODE: leave it to the server to complain
        out.push_back(word(QStringLiteral("DECODE")));
        out.push_back(punct(QStringLiteral("(")));
        for (size_t i = 0; i < args.size(); ++i) {
            if (i) out.push_back(punct(QStringLiteral(",")));
            append(out, args[i]);
        }
        out.push_back(punct(QStringLiteral(")")));
        return out;
    }
    auto paren = [&](const Tokens& x) {
        out.push_back(punct(QStringLiteral("(")));
        append(out, x);
        out.push_back(punct(QStringLiteral(")")));
    };
    out.push_back(punct(QStringLiteral("(")));
    out.push_back(word(QStringLiteral("CASE")));
    size_t i = 1;
    for (; i + 1 < args.size(); i += 2) {
        out.push_back(space());
        out.push_back(word(QStringLiteral("WHEN")));
        out.push_back(space());
        paren(args[0]);
        out.push_back(space());
        out.push_back(word(QStringLiteral("IS NOT DISTINCT FROM")));
        out.push_back(space());
        paren(args[i]);
        out.push_back(space());
        out.push_back(word(QStringLiteral("THEN")));
        out.push_back(space());
        paren(args[i + 1]);
    }
    if (i < args.size()) {
        out.push_back(space());
        out.push_back(word(QStringLiteral("ELSE")));
        out.push_back(space());
        paren(args[i]);
    }
    out.push_back(space());
    out.push_back(word(QStringLiteral("END")));
    out.push_back(punct(QStringLiteral(")")));
    return out;
}

Tokens rewriteRange(const Tokens& t, size_t b, size_t e) {
    Tokens out;
    for (size_t i = b; i < e; ++i) {
        const SqlToken& tok = t[i];
        if (tok.kind == SqlToken::Word) {
            const size_t n = nextSig(t, i + 1, e);
            const bool call = n < e && isPunct(t[n], "(");
            const bool qualified = !out.empty() && isPunct(out.back(), ".");
            if (isWord(tok, "DECODE") && call) {
                const size_t close = matching(t, n, e);
                if (close < e) {
                    append(out, rewriteDecode(t, n, close));
                    i = close;
                    continue;
                }
            }
            if (!call && !qualified && isWord(tok, "SYSDATE")) {
                out.push_back(word(QStringLiteral("LOCALTIMESTAMP(0)")));
                continue;
            }
            if (!call && !qualified && isWord(tok, "SYSTIMESTAMP")) {
                out.push_back(word(QStringLiteral("CURRENT_TIMESTAMP")));
                continue;
            }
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
        } else if (tok.kind == SqlToken::String && tok.text == QLatin1String("''")) {
            out.push_back(word(QStringLiteral("NULL")));
            continue;
        } else if (isPunct(tok, "(")) {
            const size_t close = matching(t, i, e);
            if (close < e) {
                out.push_back(tok);
                append(out, applyRownum(rewriteRange(t, i + 1, close)));
                out.push_back(t[close]);
                if (needsAlias(out, t, i, close, e)) {
                    static std::atomic<int> n{0};
                    out.push_back(space());
                    out.push_back(word(QStringLiteral("vtq_sub%1").arg(++n % 1000)));
                }
                i = close;
                continue;
            }
        }
        out.push_back(tok);
    }
    return out;
}

bool endsClause(const Tokens& g, size_t i) {
    for (const char* w : {"GROUP", "ORDER", "HAVING", "UNION", "INTERSECT", "MINUS", "EXCEPT", "CONNECT", "START", "FOR"})
        if (isWord(g[i], w)) return true;
    return isPunct(g[i], ";");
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

Tokens applyRownum(Tokens g) {
    for (;;) {
        const auto top = topLevel(g);
        std::optional<size_t> at;  // position in `top` of the first token of the predicate
        long limit = -1;
        for (size_t k = 0; k + 2 < top.size() + 0 && !at; ++k) {
            const SqlToken &a = g[top[k]], &op = g[top[k + 1]], &c = g[top[k + 2]];
            if (isWord(a, "ROWNUM") && c.kind == SqlToken::Number) {
                const long n = c.text.toLong();
                if (isPunct(op, "<=")) limit = n;
                else if (isPunct(op, "<")) limit = n - 1;
                else if (isPunct(op, "=") && n == 1) limit = 1;
                else continue;
                at = k;
            } else if (a.kind == SqlToken::Number && isWord(c, "ROWNUM")) {
                const long n = a.text.toLong();
                if (isPunct(op, ">=")) limit = n;
                else if (isPunct(op, ">")) limit = n - 1;
                else if (isPunct(op, "=") && n == 1) limit = 1;
                else continue;
                at = k;
            }
        }
        if (!at) return g;
        size_t k = *at;
        size_t from = top[k], to = top[k + 2] + 1;  // token range [from, to) to remove
        const bool prevAnd = k > 0 && isWord(g[top[k - 1]], "AND");
        const bool prevWhere = k > 0 && isWord(g[top[k - 1]], "WHERE");
        const bool nextAnd = k + 3 < top.size() && isWord(g[top[k + 3]], "AND");
        if (prevAnd) from = top[k - 1];
        else if (nextAnd) to = top[k + 3] + 1;
        else if (prevWhere) from = top[k - 1];
        while (from > 0 && g[from - 1].kind == SqlToken::Space) --from;
        g.erase(g.begin() + long(from), g.begin() + long(to));
        // LIMIT goes before FOR UPDATE, else at the end of this query level.
        const auto top2 = topLevel(g);
        size_t insertAt = g.size();
        for (size_t j = 0; j + 1 < top2.size(); ++j)
            if (isWord(g[top2[j]], "FOR") && isWord(g[top2[j + 1]], "UPDATE")) insertAt = top2[j];
        while (insertAt == g.size() && insertAt > 0 && (!significant(g[insertAt - 1]) || isPunct(g[insertAt - 1], ";")))
            --insertAt;
        Tokens lim = {space(), word(QStringLiteral("LIMIT")), space(),
                      {SqlToken::Number, QString::number(std::max(0L, limit))}};
        if (insertAt < g.size() && significant(g[insertAt])) lim.push_back(space());
        g.insert(g.begin() + long(insertAt), lim.begin(), lim.end());
    }
}

std::optional<QString> rewriteBlock(const Tokens& t) {
    std::vector<size_t> sig;
    for (size_t i = 0; i < t.size(); ++i)
        if (significant(t[i])) sig.push_back(i);
    if (sig.size() < 2 || !isWord(t[sig.front()], "BEGIN")) return std::nullopt;
    size_t last = sig.size() - 1;
    if (isPunct(t[sig[last]], ";")) --last;
    if (last == 0 || !isWord(t[sig[last]], "END")) return std::nullopt;
    const size_t bodyFrom = sig.front() + 1, bodyTo = sig[last];
    const Tokens body = rewriteRange(t, bodyFrom, bodyTo);
    // A single procedure call: name[.name...] [ ( args ) ] ;
    std::vector<size_t> bs;
    for (size_t i = 0; i < body.size(); ++i)
        if (significant(body[i])) bs.push_back(i);
    size_t k = 0;
    bool single = !bs.empty() && body[bs[0]].kind == SqlToken::Word;
    if (single) {
        k = 1;
        while (k + 1 < bs.size() && isPunct(body[bs[k]], ".") && body[bs[k + 1]].kind == SqlToken::Word) k += 2;
        size_t callEnd = bs[k - 1] + 1;
        if (k < bs.size() && isPunct(body[bs[k]], "(")) {
            const size_t close = matching(body, bs[k], body.size());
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
    return QStringLiteral("DO $vtq$BEGIN %1 END$vtq$").arg(joinTokens(body).trimmed());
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
            ++i;
            while (i < n) {
                if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            out.push_back({c == QLatin1Char('\'') ? SqlToken::String : SqlToken::QuotedName, s.mid(start, i - start)});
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
    if (auto block = rewriteBlock(t)) return *block;
    return joinTokens(applyRownum(rewriteRange(t, 0, t.size())));
}

QString addWhereCondition(const QString& sql, const QString& condition, int* paramsBefore) {
    if (condition.trimmed().isEmpty()) return sql;
    Tokens g = tokenizeSql(sql);
    const auto top = topLevel(g);
    std::optional<size_t> where;
    size_t end = g.size();
    for (size_t k = 0; k < top.size(); ++k) {
        if (!where && isWord(g[top[k]], "WHERE")) { where = k; continue; }
        if (endsClause(g, top[k]) && (where || isWord(g[top[k]], "GROUP") || isWord(g[top[k]], "ORDER") ||
                                      isWord(g[top[k]], "HAVING") || isPunct(g[top[k]], ";"))) {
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
