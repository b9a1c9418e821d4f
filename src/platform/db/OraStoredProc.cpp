/*
 * Describes and calls a stored procedure through an OraSession. describeParams reads the
 * procedure's argument list from the server catalogue (pg_proc on PostgreSQL, ALL_ARGUMENTS
 * otherwise) into params, in argument order. Callers then set input values, for example through
 * paramByName. execProc binds those values positionally and copies the returned row back into the
 * OUT and IN/OUT parameters.
 */
#include "platform/db/OraStoredProc.h"

#include <QRegularExpression>
#include <stdexcept>

namespace vtq::db {

OraStoredProc::OraStoredProc(OraSession* session, const QString& name) : session_(session), name_(name) {}

static void checkName(const QString& n) {
    // Accepts one to three dot-separated identifiers, so "proc", "pkg.proc" and "owner.pkg.proc"
    // pass, and anything else is refused before it is placed in SQL text.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*){0,2}$"));
    if (!re.match(n).hasMatch())
        throw OraError(6550, oraText(6550, QStringLiteral("invalid procedure name '%1'").arg(n)));
}

void OraStoredProc::describeParams() {
    if (!session_) throw OraError(0, QStringLiteral("stored procedure: no session assigned"));
    checkName(storedProcName);
    params.clear();
    const QStringList parts = storedProcName.split(QLatin1Char('.'));
    const QString proc = parts.last();
    // The qualifier is the part just before the procedure: for "a.b.c" it is "b". A bare name
    // leaves it empty, and the queries then match any schema.
    const QString schema = parts.size() > 1 ? parts[parts.size() - 2] : QString();
    if (session_->isPostgres()) {
        // Only procedures (prokind 'p') match, compared ignoring case; when several schemas hold
        // one, the alphabetically first wins.
        const ResultSet rs = session_->run(
            QStringLiteral(
                "SELECT COALESCE(array_to_string(p.proargnames, ',', ''), ''), "
                "COALESCE(array_to_string(p.proargmodes, ',', ''), ''), p.pronargs, "
                "(SELECT string_agg(format_type(t, NULL), ',' ORDER BY o) FROM unnest(COALESCE(p.proallargtypes, p.proargtypes::oid[])) WITH ORDINALITY AS a(t, o)) "
                "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                "WHERE p.prokind = 'p' AND lower(p.proname) = lower(?::text) "
                "AND (?::text IS NULL OR lower(n.nspname) = lower(?::text)) ORDER BY n.nspname LIMIT 1"),
            {proc, schema.isEmpty() ? QVariant() : QVariant(schema), schema.isEmpty() ? QVariant() : QVariant(schema)},
            true);
        if (rs.rows.empty())
            throw OraError(6550, oraText(6550, QStringLiteral("PLS-00201: identifier '%1' must be declared").arg(storedProcName.toUpper())));
        const QStringList names = rs.rows[0][0].toString().split(QLatin1Char(','));
        // proargmodes is NULL when every argument is IN, which gives an empty list here, so each
        // missing mode defaults to "i".
        const QStringList modes = rs.rows[0][1].toString().split(QLatin1Char(','), Qt::SkipEmptyParts);
        const QStringList types = rs.rows[0][3].toString().split(QLatin1Char(','));
        // Types come from proallargtypes when that array is present, else from proargtypes, so
        // they can outnumber pronargs; the larger count covers both.
        const int count = std::max<int>(int(types.size()), rs.rows[0][2].toInt());
        for (int i = 0; i < count; ++i) {
            ProcParam p;
            p.name = names.value(i).toUpper();
            const QString m = modes.value(i, QStringLiteral("i"));
            p.direction = m == QLatin1String("o") ? ProcParam::Out : m == QLatin1String("b") ? ProcParam::InOut : ProcParam::In;
            p.serverType = types.value(i);
            params.push_back(p);
        }
    } else {
        // Return values, which have no ARGUMENT_NAME, and nested DATA_LEVEL entries are skipped.
        // The qualifier may name either the package or the owner. serverType is not set on this
        // path.
        const ResultSet rs = session_->run(
            QStringLiteral("SELECT ARGUMENT_NAME, IN_OUT FROM ALL_ARGUMENTS WHERE OBJECT_NAME = UPPER(?) "
                           "AND (? IS NULL OR PACKAGE_NAME = UPPER(?) OR OWNER = UPPER(?)) "
                           "AND ARGUMENT_NAME IS NOT NULL AND DATA_LEVEL = 0 ORDER BY POSITION"),
            {proc, schema, schema, schema}, true);
        for (const auto& row : rs.rows) {
            ProcParam p;
            p.name = row[0].toString();
            const QString m = row[1].toString();
            p.direction = m == QLatin1String("OUT") ? ProcParam::Out : m == QLatin1String("IN/OUT") ? ProcParam::InOut : ProcParam::In;
            params.push_back(p);
        }
    }
}

ProcParam& OraStoredProc::paramByName(const QString& n) {
    for (auto& p : params)
        if (p.name.compare(n, Qt::CaseInsensitive) == 0) return p;
    // Throws std::runtime_error, not OraError, and does not pass through the session's error hook.
    throw std::runtime_error(QStringLiteral("Parameter '%1' not found").arg(n).toStdString());
}

QString OraStoredProc::callText() const {
    QStringList marks;
    for (const auto& p : params) {
        static const QRegularExpression typeName(QStringLiteral("^[a-z][a-z0-9_ ]*$"));
        // On PostgreSQL a plain lower-case type name such as "timestamp without time zone" is cast
        // onto its mark, while names like "integer[]" keep a bare "?".
        marks << (session_ && session_->isPostgres() && typeName.match(p.serverType).hasMatch()
                      ? QStringLiteral("?::") + p.serverType
                      : QStringLiteral("?"));
    }
    return QStringLiteral("BEGIN %1(%2); END;").arg(storedProcName, marks.join(QStringLiteral(", ")));
}

void OraStoredProc::execProc() {
    if (!session_) throw OraError(0, QStringLiteral("stored procedure: no session assigned"));
    checkName(storedProcName);
    QVariantList values;
    // OUT parameters are bound as NULL, in the same order as the marks that callText writes.
    for (const auto& p : params) values << (p.direction == ProcParam::Out ? QVariant() : p.value);
    const ResultSet rs = session_->run(callText(), values, true);
    if (!rs.rows.empty()) {
        int col = 0;
        // With params (IN a, OUT b, IN/OUT c) and a row [x, y], b gets x and c gets y. Non-IN
        // parameters beyond the row's width keep their values.
        for (auto& p : params)
            if (p.direction != ProcParam::In && col < rs.rows[0].size()) p.value = rs.rows[0][col++];
    }
}

}  // namespace vtq::db
