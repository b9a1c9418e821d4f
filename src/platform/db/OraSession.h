#pragma once
// Session of the routine: connection settings, one connection per thread opened on first use,
// commit / rollback, and an error hook called on every failure (connect, open, statement) on the
// thread that met it, with the error in Oracle form.
//
// Oracle behaviour kept on PostgreSQL: a failed statement undoes itself only and leaves the
// transaction and its row locks in place (a savepoint around every statement after the
// transaction's first, released when it succeeds), empty text is stored as NULL, whole numbers
// that fit 64 bits arrive as qint64 and other numbers as floating point, dates are wall-clock
// readings that no time zone touches on the way in or out (platform/vcl/WallClock.h; on the
// Oracle drivers through the formats each connection fixes, OraBinding.h). A bound value the
// server would change (text with NUL or a lone surrogate, NaN or an infinity) is refused. A
// statement failure maps to a lost-connection code only when the connection itself is gone.
//
// A transaction belongs to its connection. When the connection dies while this thread has a
// transaction open (one that changed or locked something: as on Oracle, reads open none), or the
// server undoes the transaction whole, every later statement and commit on the thread fail with
// that error until rollback(); only then does the next statement open a new connection. A commit
// never reports work it did not commit. Otherwise a lost connection is replaced at the next use;
// a session set to replace ended connections (setReplaceEndedConnections) also replaces, before
// the statement, one the server ended while it stood idle (a restart, a killed session), where
// otherwise that statement fails with the lost connection.
// On the stand-in a statement and what brackets it (BEGIN, the savepoint and its release, a
// commit asked for with it) go to the server in one round trip, and a statement text run again on
// a connection is kept prepared there.

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/OraError.h"

namespace vtq::db {

struct ConnectionSettings {
    QString driver = QStringLiteral("QPSQL");   // QPSQL (stand-in), QOCI or QODBC (production)
    QString host;                               // QOCI: TNS alias or //host:port/service
    int port = 0;
    QString database;
    QString user;
    QString password;
    QString options;                            // driver connect options
    int connectTimeoutSeconds = 10;
};

// How run() treats one statement.
struct RunOptions {
    RunOptions(bool keepPrepared = false, bool commitAtOnce = false) : prepared(keepPrepared), commit(commitAtOnce) {}
    // Kept prepared on this thread's connection from its first run and reused by its text (the
    // statements that run once a row; on the stand-in, other drivers prepare each time).
    bool prepared = false;
    // Committed with the thread's transaction as it succeeds; when no transaction is open, the
    // statement is its own transaction. A failure rolls the transaction back before it is thrown.
    bool commit = false;
    // A read that needs no transaction: with none open on this thread it runs as a statement of
    // its own (autocommit: no BEGIN, no COMMIT, one round trip) and leaves nothing to end; inside
    // an open transaction it runs there like any other.
    bool outsideTransaction = false;
    // When set, a query's rows are handed here one by one as they arrive and not kept in the
    // result. A failure after some rows is thrown after them: the caller drops what it took. What
    // the receiver throws is thrown once the statement is over, the transaction as it left it.
    std::function<void(const QStringList& columns, QVector<QVariant>&& row)> eachRow;
};

struct ResultSet {
    QStringList columns;
    std::vector<QMetaType> types;   // per column: qint64/double, bool, QDateTime (a reading) or QString
    // Per column, how much text it holds (0: not a bounded text column, or not known); in bytes
    // of UTF-8 on the Oracle drivers' path (Oracle's default length semantics), else characters.
    std::vector<int> widths;
    bool widthsInBytes = false;
    std::vector<QVector<QVariant>> rows;
    int rowsAffected = 0;
};

class OraSession {
public:
    using ErrorHook = std::function<void(const OraError& error)>;

    explicit OraSession(const QString& name = QStringLiteral("dbLogin"));
    ~OraSession();
    OraSession(const OraSession&) = delete;
    OraSession& operator=(const OraSession&) = delete;

    const QString& name() const { return name_; }
    void setSettings(const ConnectionSettings& s);
    ConnectionSettings settings() const;
    bool isPostgres() const;

    // Called on every failure, before it is thrown as OraError. Set before the session is shared.
    void setErrorHook(ErrorHook hook) { hook_ = std::move(hook); }
    // Whether a statement first looks for a connection the server ended and, when no transaction
    // with changes was on it, runs on a new one (the stand-in's driver; the Oracle drivers learn
    // it from the failed statement). Off by default: a killed session then fails its next
    // statement as lost, as on Oracle.
    void setReplaceEndedConnections(bool on) { replaceEnded_ = on; }

    // This thread's connection, opened when missing or lost. Throws OraError.
    QSqlDatabase connection();
    bool connectedOnThisThread() const;
    // Whether this thread has a transaction with changes or row locks open on the session, its
    // work lost included.
    bool transactionOpen() const;
    // Whether that transaction's work is gone: until rollback() nothing runs on this thread.
    bool transactionLost() const;
    void disconnectThisThread();

    // Runs one statement with positional values ('?'), at most 65535 of them. Throws OraError.
    ResultSet run(const QString& sql, const QVariantList& params, bool fetchRows, const RunOptions& options = {});

    // Throws OraError when the transaction's work is gone; rollback() then ends it without one.
    void commit();
    void rollback();
    // Ends this thread's transaction when it has changed and locked nothing, as after reads: on
    // PostgreSQL a read holds its tables (against DDL, TRUNCATE, LOCK) until its transaction
    // ends, where an Oracle read holds nothing. A transaction with changes or row locks is left
    // open as it is. Throws OraError only when ending it fails.
    void endReadTransaction();

    // The Oracle text of the last failure passed through the hook (per thread).
    static QString lastErrorText();

    struct Conn;   // this thread's connection state (OraSession.cpp)

private:
    Conn& conn();
    ResultSet runPostgres(Conn& c, const QString& sql, const QVariantList& params, bool fetchRows,
                          const RunOptions& options);
    void endTransaction(bool commit);
    Conn* findConn() const;
    [[noreturn]] void fail(const OraError& e);

    quint64 id_;
    QString name_;
    ConnectionSettings settings_;
    ErrorHook hook_;
    bool replaceEnded_ = false;
};

}  // namespace vtq::db
