#include "platform/db/OraSession.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <cmath>
#include <exception>
#include <libpq-fe.h>
#include <mutex>
#include <optional>
#include <unordered_map>

#include "platform/db/OraBinding.h"
#include "platform/db/OraQuery.h"
#include "platform/db/OracleDialect.h"
#include "platform/vcl/WallClock.h"

namespace vtq::db {

namespace {

std::atomic<quint64> nextSessionId{1};

// Translated statement texts, shared by all sessions and threads.
QString translated(const QString& sql) {
    static std::mutex m;
    static QHash<QString, QString> cache;
    std::lock_guard l(m);
    auto it = cache.constFind(sql);
    if (it != cache.constEnd()) return *it;
    QString t;
    int n = 0;
    for (const SqlToken& tok : tokenizeSql(toPostgres(sql)))
        t += tok.kind == SqlToken::Param ? QStringLiteral("$%1").arg(++n) : tok.text;
    if (cache.size() > 4096) cache.clear();
    cache.insert(sql, t);
    return t;
}

thread_local QString tlsLastError;

// The error of a connection found gone by the session itself.
OraError lostConnection() {
    return OraError(3113, oraText(3113, QStringLiteral("end-of-file on communication channel")), true);
}

// What every later statement and commit of a transaction repeat once its work is gone: the error
// that took it, and that nothing of it counts (a lost connection stays a lost connection).
OraError transactionGone(const OraError& cause) {
    return OraError(cause.code(),
                    cause.message() + (cause.connectionLost()
                                           ? QStringLiteral("\nthe transaction was lost with its connection: nothing "
                                                            "of it is committed; roll back before the next statement")
                                           : QStringLiteral("\nthe server undid the whole transaction: nothing of it "
                                                            "is committed; roll back before the next statement")),
                    cause.connectionLost());
}

PGconn* pgHandle(const QSqlDatabase& db) {
    if (!db.driver()) return nullptr;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || db.driverName() != QLatin1String("QPSQL")) return nullptr;
    return *static_cast<PGconn* const*>(h.constData());
}

// Whether the server has closed an idle connection of the stand-in (what it sent meanwhile, a
// termination notice and the end of the stream, is read without waiting).
bool endedByServer(const QSqlDatabase& db) {
    PGconn* pg = pgHandle(db);
    if (!pg) return false;
    if (PQstatus(pg) == CONNECTION_BAD) return true;
    if (PQisBusy(pg) || PQpipelineStatus(pg) != PQ_PIPELINE_OFF) return false;
    // The first read takes the notice, the second meets the end of the stream.
    for (int i = 0; i < 2 && PQconsumeInput(pg);) ++i;
    return PQstatus(pg) == CONNECTION_BAD;
}

// Whether a query takes row locks (FOR UPDATE): a change, as far as its transaction goes. A
// match inside a literal only errs on the safe side.
bool locksRows(const QString& sql) {
    static const QRegularExpression re(QStringLiteral("\\bFOR\\s+UPDATE\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

// The most bound values one statement takes (the protocol's count is 16 bits).
constexpr qsizetype kMaxBoundValues = 65535;

// A statement error of a driver other than the stand-in's. The Oracle drivers name a lost
// connection in their text; a driver over libpq tells it by the connection's state.
OraError driverError(const QSqlDatabase& db, const QSqlError& e) {
    OraError err = fromDriverError(e, ErrorPhase::Statement);
    if (err.connectionLost() || !db.driver()) return err;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || qstrcmp(h.typeName(), "pg_conn*") != 0) return err;   // libpq's PGconn
    PGconn* pg = *static_cast<PGconn* const*>(h.constData());
    if (pg && PQstatus(pg) != CONNECTION_BAD) return err;
    return OraError(3113, lostConnection().message() + QLatin1Char('\n') + err.message(), true);
}

// Why a bound value cannot be stored as given (empty when it can): the server would truncate
// text at a NUL, turn a lone surrogate into '?', and numbers have no NaN or infinity in Oracle.
QString refusedValue(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString s = v.toString();
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar ch = s[i];
            if (ch.isNull()) return QStringLiteral("text holds a NUL character at position %1").arg(i + 1);
            if (ch.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) { ++i; continue; }
            if (ch.isSurrogate()) return QStringLiteral("text holds a lone surrogate at position %1").arg(i + 1);
        }
        return {};
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return std::isfinite(v.toDouble()) ? QString() : QStringLiteral("number is not finite (%1)").arg(v.toDouble());
    default:
        return {};
    }
}

}  // namespace

struct OraSession::Conn {
    QString connName;
    bool postgres = false;
    bool inTx = false;      // a statement has run since the transaction began
    // The transaction has changed or locked something (it has an id on the server): Oracle's
    // notion of an open transaction, where a read opens none. Only such a transaction is lost
    // with its connection; after reads alone the next statement simply connects again.
    bool changed = false;
    bool dead = false;   // lost: replaced by a new connection at the next use, unless changed
    // The transaction's work is gone (its connection died, or the server undid it whole): every
    // statement and commit on this thread fail with this error until rollback().
    std::optional<OraError> txLost;
    // Statements kept prepared on this connection: translated text -> name.
    QHash<QByteArray, QByteArray> prepared;
    quint64 preparedSeq = 0;
    // Texts run once on this connection: a text met again is kept prepared from then on.
    QSet<QByteArray> seen;
    QSqlDatabase db() const { return QSqlDatabase::database(connName, false); }
    void ended() {
        inTx = false;
        changed = false;
    }

    ~Conn() {
        { QSqlDatabase d = db(); if (d.isOpen()) d.close(); }
        QSqlDatabase::removeDatabase(connName);
    }

};

namespace {
// This thread's connections, by session id; closed when the thread ends.
thread_local std::unordered_map<quint64, std::unique_ptr<OraSession::Conn>> tlsConns;
}

OraSession::OraSession(const QString& name) : id_(nextSessionId++), name_(name) {}

OraSession::~OraSession() { tlsConns.erase(id_); }

void OraSession::setSettings(const ConnectionSettings& s) { settings_ = s; }
ConnectionSettings OraSession::settings() const { return settings_; }
bool OraSession::isPostgres() const { return settings_.driver == QLatin1String("QPSQL"); }
QString OraSession::lastErrorText() { return tlsLastError; }

OraSession::Conn* OraSession::findConn() const {
    auto it = tlsConns.find(id_);
    return it == tlsConns.end() ? nullptr : it->second.get();
}

bool OraSession::connectedOnThisThread() const {
    Conn* c = findConn();
    return c && !c->dead && c->db().isOpen();
}

bool OraSession::transactionOpen() const {
    Conn* c = findConn();
    return c && (c->changed || c->txLost);
}

bool OraSession::transactionLost() const {
    Conn* c = findConn();
    return c && c->txLost;
}

void OraSession::disconnectThisThread() { tlsConns.erase(id_); }

void OraSession::fail(const OraError& e) {
    if (e.connectionLost())
        if (Conn* c = findConn()) {
            c->dead = true;
            if (c->changed && !c->txLost) c->txLost = transactionGone(e);
        }
    tlsLastError = e.message();
    if (hook_) hook_(e);
    throw e;
}

OraSession::Conn& OraSession::conn() {
    if (Conn* c = findConn()) {
        if (c->txLost) fail(*c->txLost);
        if (!c->dead && c->db().isOpen()) {
            if (!replaceEnded_ || c->changed || !endedByServer(c->db())) return *c;
            c->dead = true;   // nothing of a transaction went with it: a new one takes its place
        }
        // A transaction never goes on over a new connection: what it did went with the old one.
        if (c->changed) {
            c->dead = true;
            c->txLost = transactionGone(lostConnection());
            fail(*c->txLost);
        }
        tlsConns.erase(id_);
    }
    auto c = std::make_unique<Conn>();
    c->connName = QStringLiteral("%1#%2@%3").arg(name_).arg(id_).arg(quintptr(QThread::currentThreadId()));
    c->postgres = isPostgres();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(settings_.driver, c->connName);
        if (!db.isValid()) {
            QSqlDatabase::removeDatabase(c->connName);
            c.reset();
            fail(OraError(12560, oraText(12560, QStringLiteral("TNS:protocol adapter error (driver %1 not available)")
                                                    .arg(settings_.driver))));
        }
        db.setHostName(settings_.host);
        if (settings_.port > 0) db.setPort(settings_.port);
        db.setDatabaseName(settings_.database);
        db.setUserName(settings_.user);
        db.setPassword(settings_.password);
        QString opts = settings_.options;
        if (c->postgres) {
            const QString extra = QStringLiteral("connect_timeout=%1;application_name=VTQKR7052")
                                      .arg(settings_.connectTimeoutSeconds);
            opts = opts.isEmpty() ? extra : opts + QLatin1Char(';') + extra;
        }
        db.setConnectOptions(opts);
        // Numbers as text, converted exactly (OraBinding.h): no 64-bit value passes through a double.
        db.setNumericalPrecisionPolicy(c->postgres ? QSql::LowPrecisionDouble : QSql::HighPrecision);
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            c.reset();  // removes the connection
            fail(isPostgres() ? fromPostgres(ErrorPhase::Connect, e.nativeErrorCode(), e.databaseText(), false)
                              : fromDriverError(e, ErrorPhase::Connect));
        }
        if (c->postgres) {
            if (PGconn* pg = pgHandle(db)) PQclear(PQexec(pg, "SET search_path = public, oracompat, oracle, pg_catalog"));
        }
        for (const QString& sql : sessionSetup(settings_.driver)) {
            QSqlQuery q(db);
            if (!q.exec(sql)) {
                const QSqlError e = q.lastError();
                q = QSqlQuery();
                db = QSqlDatabase();
                c.reset();
                fail(fromDriverError(e, ErrorPhase::Connect));
            }
        }
    }
    Conn& ref = *c;
    tlsConns[id_] = std::move(c);
    return ref;
}

QSqlDatabase OraSession::connection() { return conn().db(); }

namespace {

struct PgResult {
    PGresult* r = nullptr;
    ~PgResult() { if (r) PQclear(r); }
    bool ok() const {
        const auto st = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
        return st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    }
};

QByteArray pgText(const QVariant& v, bool& isNull) {
    isNull = v.isNull();
    if (isNull) return {};
    switch (v.typeId()) {
    case QMetaType::QString: {
        const QString s = v.toString();
        isNull = s.isEmpty();   // Oracle has no empty text
        return s.toUtf8();
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return formatNumber(v.toDouble()).toLatin1();
    case QMetaType::Bool:
        return v.toBool() ? "1" : "0";
    case QMetaType::QDateTime: {   // the wall clock, unchanged: the server takes it as written
        const QString t = vtq::vcl::wallClockText(v.toDateTime());
        isNull = t.isEmpty();
        return t.toLatin1();
    }
    case QMetaType::QDate:
        isNull = !v.toDate().isValid();
        return v.toDate().toString(Qt::ISODate).toLatin1();
    default:
        return v.toString().toUtf8();
    }
}

// A result column's name as Oracle gives it: unquoted names (folded to lower case by PostgreSQL)
// in upper case; a quoted alias with an upper-case letter ("Dt. Inclusão") as written.
QString columnName(const QString& name) { return name == name.toLower() ? name.toUpper() : name; }

// The type a column's values arrive as (the type of its null values).
QMetaType pgType(Oid type) {
    switch (type) {
    case 20: case 21: case 23: case 26: case 1700: case 700: case 701: return QMetaType::fromType<double>();
    case 16: return QMetaType::fromType<bool>();
    case 1082: case 1114: case 1184: return QMetaType::fromType<QDateTime>();
    default: return QMetaType::fromType<QString>();
    }
}

QVariant pgValue(const PGresult* r, int row, int col) {
    const Oid type = PQftype(r, col);
    const bool null = PQgetisnull(r, row, col);
    const char* raw = PQgetvalue(r, row, col);
    switch (type) {
    case 20: case 21: case 23: case 26: case 1700: {
        if (null) return QVariant(QMetaType::fromType<double>());
        if (const auto n = wholeNumber(raw)) return QVariant(*n);
        return QVariant(QByteArray(raw).toDouble());
    }
    case 700: case 701:
        return null ? QVariant(QMetaType::fromType<double>()) : QVariant(QByteArray(raw).toDouble());
    case 16:
        return null ? QVariant(QMetaType::fromType<bool>()) : QVariant(raw[0] == 't');
    case 1082: case 1114: case 1184: {
        // date and timestamp are wall-clock readings, kept as stored; a timestamptz is a moment,
        // read as the local clock shows it.
        QDateTime dt;
        if (!null && vtq::vcl::parseIsoDateTime(QString::fromLatin1(raw), dt)) dt = vtq::vcl::toWallClock(dt);
        return dt.isValid() ? QVariant(dt) : QVariant(QMetaType::fromType<QDateTime>());
    }
    default:
        return null ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromUtf8(raw));
    }
}

}  // namespace

ResultSet OraSession::run(const QString& sql, const QVariantList& params, bool fetchRows, const RunOptions& options) {
    if (params.size() > kMaxBoundValues)
        fail(OraError(1745, oraText(1745, QStringLiteral("invalid host/bind variable name")) +
                                QStringLiteral("\n%1 bound values; a statement takes at most %2")
                                    .arg(params.size())
                                    .arg(kMaxBoundValues)));
    if (options.commit && !isPostgres()) {
        ResultSet rs;
        try {
            RunOptions alone = options;
            alone.commit = false;
            rs = run(sql, params, fetchRows, alone);
        } catch (const OraError& e) {
            if (!e.connectionLost()) {
                try {
                    rollback();
                } catch (const OraError&) {
                }
            }
            throw;
        }
        commit();
        return rs;
    }
    for (int i = 0; i < params.size(); ++i)
        if (const QString why = refusedValue(params[i]); !why.isEmpty())
            fail(OraError(1460, oraText(1460, QStringLiteral("unimplemented or unreasonable conversion requested")) +
                                    QStringLiteral("\nbound value %1: %2").arg(i + 1).arg(why)));
    Conn& c = conn();
    if (c.postgres) return runPostgres(c, sql, params, fetchRows, options);

    QSqlDatabase db = c.db();
    const bool first = !c.inTx;
    auto failWith = [&](const QSqlError& e) {
        const OraError err = driverError(db, e);
        // Oracle undoes a failed statement only; a transaction's first one leaves nothing pending.
        if (first && err.connectionLost()) c.ended();
        fail(err);
    };
    // A read outside a transaction runs in the driver's autocommit: nothing to end after it.
    const bool alone = first && options.outsideTransaction;
    if (first && !alone) {
        if (!db.transaction()) failWith(db.lastError());
        c.inTx = true;
    }
    ResultSet rs;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    if (params.isEmpty()) ok = q.exec(sql);
    else {
        ok = q.prepare(sql);
        for (int i = 0; ok && i < params.size(); ++i) q.bindValue(i, driverBindValue(params[i]));
        ok = ok && q.exec();
    }
    if (!ok) failWith(q.lastError());
    if (!alone && (!q.isSelect() || locksRows(sql))) c.changed = true;
    if (fetchRows && q.isSelect()) {
        const QSqlRecord rec = q.record();
        std::vector<bool> numeros(size_t(rec.count()));
        for (int i = 0; i < rec.count(); ++i) {
            rs.columns << columnName(rec.fieldName(i));
            numeros[size_t(i)] = numericColumn(rec.field(i), settings_.driver);
            rs.types.push_back(numeros[size_t(i)] ? QMetaType::fromType<double>()
                                                  : fromDriverType(rec.field(i).metaType()));
            const QSqlField f = rec.field(i);
            rs.widths.push_back(rs.types.back() == QMetaType::fromType<QString>() && f.length() > 0 ? int(f.length())
                                                                                                    : 0);
        }
        rs.widthsInBytes = true;
        int n = 0;
        while (q.next()) {
            QVector<QVariant> row(rec.count());
            for (int i = 0; i < rec.count(); ++i) row[i] = fromDriverValue(q.value(i), numeros[size_t(i)]);
            ++n;
            if (options.eachRow) options.eachRow(rs.columns, std::move(row));
            else rs.rows.push_back(std::move(row));
        }
        rs.rowsAffected = n;
        return rs;
    }
    rs.rowsAffected = q.isSelect() ? int(rs.rows.size()) : q.numRowsAffected();
    return rs;
}

namespace {

// One step of a statement's round trip.
struct PgStep {
    enum Kind { Command, Prepare, Statement } kind;
    const char* text;   // a command's text; the statement's own for Prepare and Statement
};

// Appends a query result's rows (or hands them to `each`), and its columns when they are not
// known yet.
using RowSink = std::function<void(const QStringList&, QVector<QVariant>&&)>;
void addRows(ResultSet& rs, const PGresult* r, const RowSink& each, std::exception_ptr& failed) {
    const int cols = PQnfields(r), rows = PQntuples(r);
    if (rs.columns.isEmpty()) {
        for (int i = 0; i < cols; ++i) {
            rs.columns << columnName(QString::fromUtf8(PQfname(r, i)));
            rs.types.push_back(pgType(PQftype(r, i)));
            const Oid type = PQftype(r, i);
            const int modificador = PQfmod(r, i);   // varchar(n) and char(n): n + 4
            rs.widths.push_back((type == 1043 || type == 1042) && modificador >= 4 ? modificador - 4 : 0);
        }
    }
    for (int row = 0; row < rows; ++row) {
        QVector<QVariant> v(cols);
        for (int i = 0; i < cols; ++i) v[i] = pgValue(r, row, i);
        if (!each) {
            rs.rows.push_back(std::move(v));
            continue;
        }
        ++rs.rowsAffected;
        if (failed) continue;
        try {
            each(rs.columns, std::move(v));
        } catch (...) {   // thrown once the connection is done with the statement
            failed = std::current_exception();
        }
    }
}

// The statement's last result completes its set: the rows (when asked for) with their columns,
// or the rows it touched.
void finishResultSet(ResultSet& rs, const PGresult* r, bool fetchRows, const RowSink& each,
                     std::exception_ptr& failed) {
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
        if (!fetchRows) {
            rs.rowsAffected = PQntuples(r);
            return;
        }
        addRows(rs, r, each, failed);
        if (!each) rs.rowsAffected = int(rs.rows.size());
    } else {
        rs.rowsAffected = QByteArray(PQcmdTuples(const_cast<PGresult*>(r))).toInt();
    }
}

// How many statements a connection keeps prepared, and how many texts run once it remembers.
constexpr qsizetype kKeptStatements = 256;
constexpr qsizetype kSeenTexts = 4096;

bool retryablePrepared(const PGresult* r) {
    // The prepared statement is gone (DEALLOCATE, DISCARD) or its plan no longer fits the table.
    const char* state = r ? PQresultErrorField(r, PG_DIAG_SQLSTATE) : nullptr;
    return state && (qstrcmp(state, "26000") == 0 || qstrcmp(state, "0A000") == 0);
}

}  // namespace

ResultSet OraSession::runPostgres(Conn& c, const QString& sql, const QVariantList& params, bool fetchRows,
                                  const RunOptions& options) {
    QByteArray text;
    try {
        text = translated(sql).toUtf8();
    } catch (const OraError& e) {   // a statement the dialect layer refuses
        fail(e);
    }
    PGconn* pg = pgHandle(c.db());
    std::vector<QByteArray> values(size_t(params.size()));
    std::vector<const char*> ptrs(size_t(params.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        bool isNull = false;
        values[i] = pgText(params[int(i)], isNull);
        ptrs[i] = isNull ? nullptr : values[i].constData();
    }
    auto lostNow = [&] { return !pg || PQstatus(pg) == CONNECTION_BAD; };
    auto errorOf = [&](const PGresult* r) {
        const QString state = r ? QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE)) : QString();
        QString msg = r ? QString::fromUtf8(PQresultErrorMessage(r)) : QString();
        if (msg.isEmpty() && pg) msg = QString::fromUtf8(PQerrorMessage(pg));
        return fromPostgres(ErrorPhase::Statement, state, msg, lostNow());
    };
    if (!pg) fail(errorOf(nullptr));

    for (bool retried = false;; retried = true) {
        // Statement-level atomicity: every statement after the transaction's first runs under a
        // savepoint, released when it succeeds (else each one would hold a subtransaction, and its
        // lock, until the end of the transaction). The first one needs none: undoing it is a
        // rollback; one committed at once with no transaction open is a transaction of its own.
        // What brackets the statement goes in the same round trip.
        const bool first = !c.inTx;
        // Outside a transaction: the statement alone, autocommitted by the server.
        const bool alone = first && options.outsideTransaction;
        QByteArray name;
        bool prepare = false;
        // Kept prepared when asked, or from a text's second run: the server then neither parses
        // nor plans it again. Bounded: past the bound the kept statements are all dropped at once.
        if (!options.prepared && !c.prepared.contains(text) && !c.seen.contains(text)) {
            if (c.seen.size() >= kSeenTexts) c.seen.clear();
            c.seen.insert(text);
        } else {
            const bool full = c.prepared.size() >= kKeptStatements && !c.prepared.contains(text);
            if (full && !c.inTx) {
                // Dropped between transactions only: a DEALLOCATE that fails (a statement dropped
                // behind the session's back) must not abort a transaction's work. Each one on its
                // own, so that one failing leaves the others dropped; this session's own only.
                for (const QByteArray& kept : std::as_const(c.prepared))
                    PgResult{PQexec(pg, QByteArray("DEALLOCATE " + kept).constData())};
                c.prepared.clear();
            }
            auto it = c.prepared.find(text);
            if (it != c.prepared.end()) name = *it;
            else if (!full || !c.inTx) {
                name = "vtq_p" + QByteArray::number(++c.preparedSeq);
                prepare = true;
            }   // else full inside a transaction: run unnamed until the transaction ends
        }
        std::vector<PgStep> steps;
        if (first && !options.commit && !alone) steps.push_back({PgStep::Command, "BEGIN"});
        if (!first) steps.push_back({PgStep::Command, "SAVEPOINT vtq_stmt"});
        if (prepare) steps.push_back({PgStep::Prepare, nullptr});
        const size_t stmt = steps.size();
        steps.push_back({PgStep::Statement, nullptr});
        // Until the transaction changes or locks something, each statement asks whether it did.
        const size_t check = !options.commit && !alone && !c.changed ? steps.size() : 0;
        if (check) steps.push_back({PgStep::Command, "SELECT txid_current_if_assigned() IS NOT NULL"});
        if (!first) steps.push_back({PgStep::Command, "RELEASE SAVEPOINT vtq_stmt"});
        if (!first && options.commit) steps.push_back({PgStep::Command, "COMMIT"});

        auto send = [&](const PgStep& st) {
            switch (st.kind) {
            case PgStep::Command: return PQsendQueryParams(pg, st.text, 0, nullptr, nullptr, nullptr, nullptr, 0);
            case PgStep::Prepare: return PQsendPrepare(pg, name.constData(), text.constData(), int(ptrs.size()), nullptr);
            case PgStep::Statement:
                return name.isEmpty() ? PQsendQueryParams(pg, text.constData(), int(ptrs.size()), nullptr, ptrs.data(),
                                                          nullptr, nullptr, 0)
                                      : PQsendQueryPrepared(pg, name.constData(), int(ptrs.size()), ptrs.data(), nullptr,
                                                            nullptr, 0);
            }
            return 0;
        };
        // A query's rows come one result each (single-row mode), each turned into its row and
        // freed, so that a large result is never held twice.
        std::vector<PgResult> res(steps.size());
        ResultSet rs;
        std::exception_ptr sinkFailed;
        const bool piped = steps.size() > 1;
        bool sent = !piped || PQenterPipelineMode(pg);
        for (const PgStep& st : steps) sent = sent && send(st);
        if (piped) sent = sent && PQpipelineSync(pg);
        if (!sent) {
            // libpq refused to queue a step (the socket failed, no memory): what went before it
            // cannot be told from what ran, so the connection is out of step and dropped as lost.
            const QString why = QString::fromUtf8(PQerrorMessage(pg));
            if (piped) PQexitPipelineMode(pg);
            fail(fromPostgres(ErrorPhase::Statement, QString(), why, true));
        }
        {
            // Each step's result, then a null; a step after a failure gives PIPELINE_ABORTED; the
            // sync's result ends the round trip.
            size_t at = 0;
            bool single = false;
            auto arm = [&] {
                if (at == stmt && fetchRows && !single) single = PQsetSingleRowMode(pg) == 1;
            };
            arm();
            for (int nulls = 0; nulls <= int(steps.size()) + 1;) {
                PGresult* r = PQgetResult(pg);
                if (!r) {
                    if (lostNow()) break;
                    if (at < res.size() && res[at].r) {
                        ++at;
                        arm();
                    }
                    ++nulls;
                    if (!piped && at >= res.size()) break;
                    continue;
                }
                const ExecStatusType st = PQresultStatus(r);
                if (st == PGRES_PIPELINE_SYNC) {
                    PQclear(r);
                    break;
                }
                if (st == PGRES_SINGLE_TUPLE) {
                    if (at == stmt) addRows(rs, r, options.eachRow, sinkFailed);
                    PQclear(r);
                    continue;
                }
                if (at < res.size() && !res[at].r) res[at].r = r;
                else PQclear(r);
            }
        }
        if (piped && !PQexitPipelineMode(pg)) {
            // Results still pending: the next statement would read this one's.
            const QString why = QString::fromUtf8(PQerrorMessage(pg));
            fail(fromPostgres(ErrorPhase::Statement, QString(), why, true));
        }
        size_t failed = steps.size();
        for (size_t i = 0; i < steps.size() && failed == steps.size(); ++i)
            if (!res[i].ok()) failed = i;
        if (failed == steps.size()) {
            if (prepare) c.prepared.insert(text, name);
            if (options.commit)
                c.ended();
            else if (!alone)
                c.inTx = true;
            if (check && PQntuples(res[check].r) == 1 && PQgetvalue(res[check].r, 0, 0)[0] == 't') c.changed = true;
            finishResultSet(rs, res[stmt].r, fetchRows, options.eachRow, sinkFailed);
            if (sinkFailed) std::rethrow_exception(sinkFailed);
            return rs;
        }

        // The first failure is the error; the steps after it did not run.
        OraError err = errorOf(res[failed].r);
        if (!err.connectionLost()) {
            if (first) {
                if (!options.commit && !alone) PgResult{PQexec(pg, "ROLLBACK")};
            } else if (steps[failed].text && qstrcmp(steps[failed].text, "SAVEPOINT vtq_stmt") == 0) {
                // The transaction was already aborted on the server: its earlier work is gone, and
                // nothing after it may commit as if it were not.
                PgResult{PQexec(pg, "ROLLBACK")};
                if (c.changed)
                    c.txLost = transactionGone(err);
                else
                    c.ended();
            } else if (steps[failed].text && qstrcmp(steps[failed].text, "COMMIT") == 0) {
                c.ended();   // a failed commit ends the transaction
            } else {
                PgResult{PQexec(pg, "ROLLBACK TO SAVEPOINT vtq_stmt; RELEASE SAVEPOINT vtq_stmt")};
            }
            if (first && !options.commit) c.ended();
            const bool gone = failed == stmt && !name.isEmpty() && !prepare && retryablePrepared(res[failed].r);
            if (gone) c.prepared.remove(text);
            // Undone to where it started: once more, prepared anew.
            if (gone && !retried) continue;
            // A statement committed with its transaction takes the transaction with it.
            if (options.commit && c.inTx) {
                PgResult{PQexec(pg, "ROLLBACK")};
                c.ended();
                c.txLost.reset();   // the caller is told by this failure
            }
        }
        fail(err);
    }
}

void OraSession::endTransaction(bool commit) {
    Conn* c = findConn();
    if (!c) return;   // nothing ran on this thread since its last end
    if (c->txLost || c->dead) {
        // The work is gone: a commit says so until the rollback that owns up to it; a rollback
        // has nothing left to undo, and the next statement opens a new connection.
        if (commit && c->txLost) fail(*c->txLost);
        if (c->dead)
            tlsConns.erase(id_);
        else {
            c->txLost.reset();
            c->ended();
        }
        return;
    }
    if (!c->inTx) return;
    QSqlDatabase db = c->db();
    if (c->postgres) {
        PGconn* pg = pgHandle(db);
        PgResult r{pg ? PQexec(pg, commit ? "COMMIT" : "ROLLBACK") : nullptr};
        if (!r.ok()) {
            const bool lost = !pg || PQstatus(pg) == CONNECTION_BAD;
            if (!lost || !commit) c->ended();   // a failed commit on a live connection ends the transaction
            if (lost && !commit) tlsConns.erase(id_);
            fail(fromPostgres(ErrorPhase::Statement, r.r ? QString::fromLatin1(PQresultErrorField(r.r, PG_DIAG_SQLSTATE)) : QString(),
                              r.r ? QString::fromUtf8(PQresultErrorMessage(r.r)) : QString(), lost));
        }
        c->ended();
        return;
    }
    if (!(commit ? db.commit() : db.rollback())) {
        const OraError e = driverError(db, db.lastError());
        if (!e.connectionLost() || !commit) c->ended();
        if (e.connectionLost() && !commit) tlsConns.erase(id_);
        fail(e);
    }
    c->ended();
}

void OraSession::commit() { endTransaction(true); }
void OraSession::rollback() { endTransaction(false); }

void OraSession::endReadTransaction() {
    Conn* c = findConn();
    // Reads alone never gave the transaction an id (each statement asked, see runPostgres).
    if (!c || !c->inTx || !c->postgres || c->dead || c->txLost || c->changed) return;
    endTransaction(true);
}

}  // namespace vtq::db
