#pragma once
// Rewrites Oracle statement texts into what PostgreSQL's parser takes. Works on tokens, so string
// literals, quoted names and comments are never touched. Constructs it does not know stay as written.
//
//   SYSDATE                      -> LOCALTIMESTAMP(0)
//   SYSTIMESTAMP                 -> CURRENT_TIMESTAMP
//   seq.NEXTVAL / seq.CURRVAL    -> nextval('seq') / currval('seq')
//   DECODE(e, s1, r1, ..., d)    -> CASE oracompat.decode_match(e, s1, ...) WHEN 1 THEN r1 ...:
//                                   e evaluated once, NULL matches NULL, results of the first
//                                   result's type when that is text
//   WHERE ... AND ROWNUM <= n    -> the condition removed, LIMIT n on that query level (on a wrapped
//                                   subquery of its FROM item when the level aggregates, groups,
//                                   sorts or removes duplicates); other ROWNUM forms stay as written
//   '' and N''                   -> NULL (Oracle has no empty text)
//   q'[...]'                     -> '...'
//   BEGIN proc(args); END;       -> CALL proc(args)
//   BEGIN ...; END;              -> DO block (no bound values)
// A word used as an alias keeps its text. A statement nested deeper than kMaxSqlNesting
// parentheses is refused (OraError).

#include <QString>
#include <QStringList>
#include <vector>

namespace vtq::db {

struct SqlToken {
    enum Kind { Space, Comment, String, QuotedName, Word, Number, Punct, Param } kind;
    QString text;
};

constexpr size_t kMaxSqlNesting = 1000;

std::vector<SqlToken> tokenizeSql(const QString& sql);
QString joinTokens(const std::vector<SqlToken>& tokens);

QString toPostgres(const QString& oracleSql);

// Adds `condition` to the statement's top-level WHERE clause (AND with what is there), or adds a
// WHERE clause before GROUP BY / HAVING / START WITH / CONNECT BY / ORDER BY / FOR UPDATE or at
// the end. A compound query (UNION, INTERSECT, MINUS) has no single WHERE: refused (OraError).
// `paramsBefore`, when given, receives how many '?' placeholders come before the added condition.
QString addWhereCondition(const QString& sql, const QString& condition, int* paramsBefore = nullptr);

}  // namespace vtq::db
