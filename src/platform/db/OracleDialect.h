#pragma once
// Rewrites Oracle statement texts into what PostgreSQL's parser takes. Works on tokens, so string
// literals, quoted names and comments are never touched. Constructs it does not know stay as written.
//
//   SYSDATE                      -> LOCALTIMESTAMP(0)
//   SYSTIMESTAMP                 -> CURRENT_TIMESTAMP
//   seq.NEXTVAL / seq.CURRVAL    -> nextval('seq') / currval('seq')
//   DECODE(e, s1, r1, ..., d)    -> CASE with Oracle's NULL-matches-NULL comparison
//   WHERE ... ROWNUM <= n ...    -> the condition removed, LIMIT n on that query level
//   ''                           -> NULL (Oracle has no empty text)
//   BEGIN proc(args); END;       -> CALL proc(args)
//   BEGIN ...; END;              -> DO block (no bound values)

#include <QString>
#include <QStringList>
#include <vector>

namespace vtq::db {

struct SqlToken {
    enum Kind { Space, Comment, String, QuotedName, Word, Number, Punct, Param } kind;
    QString text;
};

std::vector<SqlToken> tokenizeSql(const QString& sql);
QString joinTokens(const std::vector<SqlToken>& tokens);

QString toPostgres(const QString& oracleSql);

// Adds `condition` to the statement's top-level WHERE clause (AND with what is there), or adds a
// WHERE clause before ORDER BY / GROUP BY / HAVING / UNION or at the end. `paramsBefore`, when
// given, receives how many '?' placeholders of the statement come before the added condition.
QString addWhereCondition(const QString& sql, const QString& condition, int* paramsBefore = nullptr);

}  // namespace vtq::db
