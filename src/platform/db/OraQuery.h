#pragma once
// Query component: design-time text and current text, open / execute, rows held in memory with a
// current row, fields by name without regard to case, added WHERE conditions, positional bound
// values ('?'), bookmarks and freezing of the views bound to it.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

#include "platform/db/OraSession.h"
#include "platform/vcl/WallClock.h"

namespace vtq::db {

class OraQuery;

class OraField {
public:
    OraField(const OraQuery* q, int column) : q_(q), col_(column) {}
    QString fieldName() const;
    QVariant value() const;
    bool isNull() const;
    QString asString() const;     // numbers as plain digits, "." as decimal mark
    qint32 asInteger() const;
    qint64 asLargeInt() const;
    double asFloat() const;
    QDateTime asDateTime() const;   // a wall-clock reading (platform/vcl/WallClock.h)
    int index() const { return col_; }

private:
    const OraQuery* q_;
    int col_;
};

class OraFields {
public:
    explicit OraFields(const OraQuery* q) : q_(q) {}
    int count() const;
    OraField operator[](int i) const { return OraField(q_, i); }
    OraField field(int i) const { return OraField(q_, i); }
    int indexOf(const QString& name) const;                          // -1 when missing
    OraField fieldByName(const QString& name) const;                 // throws std::runtime_error

private:
    const OraQuery* q_;
};

struct Bookmark {
    int row = -1;
    quint64 generation = 0;
    bool isSet() const { return row >= 0; }
};

class OraQuery {
public:
    explicit OraQuery(OraSession* session = nullptr, const QString& name = {},
                      const QString& designSql = {});

    const QString& name() const { return name_; }
    OraSession* session() const { return session_; }
    void setSession(OraSession* s) { session_ = s; }

    // Text
    QString sqlText() const { return sql_; }
    void setSqlText(const QString& sql);
    void clearSql() { setSqlText(QString()); }
    void addSqlLine(const QString& line);
    int sqlLineCount() const;
    const QString& designSql() const { return design_; }
    // `values` are the condition's own bound values, placed among the others by position.
    void addWhere(const QString& condition, const QVariantList& values = {});
    // Back to the text before the first added condition (with its bound values), or the design text.
    void restoreSql();

    // Bound values, in the order of the '?' placeholders
    void setParams(const QVariantList& p) { params_ = p; }
    const QVariantList& params() const { return params_; }
    void clearParams() { params_.clear(); }

    // Navigation does not apply the filter; the dataset helper's walk evaluates it.
    bool filtered = false;
    QString filter;

    // Statements run once a row are kept prepared on the connection (RunOptions::prepared).
    // sem chamador: setPrepared
    void setPrepared(bool p) { prepared_ = p; }
    bool prepared() const { return prepared_; }
    // open() outside a transaction when none is open (RunOptions::outsideTransaction).
    void setOutsideTransaction(bool o) { outsideTransaction_ = o; }

    void open();      // throws OraError
    void execSql();   // throws OraError
    // Executes and commits with the thread's transaction (RunOptions::commit). Throws OraError,
    // the transaction rolled back.
    void execSqlAndCommit();
    void close();
    bool isOpen() const { return open_; }
    int rowsProcessed() const { return rowsProcessed_; }

    // Navigation
    int recordCount() const { return open_ ? int(rows_.size()) : 0; }
    bool isEmpty() const { return recordCount() == 0; }
    bool eof() const { return !open_ || eof_; }
    bool bof() const { return !open_ || bof_; }
    int recNo() const { return cur_; }   // 0-based, -1 when empty
    void first();
    void next();
    void prior();
    void last();

    OraFields fields() const { return OraFields(this); }
    OraField fieldByName(const QString& name) const { return fields().fieldByName(name); }
    QVariant value(int row, int col) const;
    const QStringList& columnNames() const { return columns_; }
    // Per column, the type its values arrive as (also known for a query with no rows).
    const std::vector<QMetaType>& columnTypes() const { return types_; }
    // Per column, how much text it holds, 0 when unbounded or unknown (ResultSet::widths).
    const std::vector<int>& columnWidths() const { return widths_; }
    bool columnWidthsInBytes() const { return widthsInBytes_; }

    // Bookmarks
    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark& b) const;
    void gotoBookmark(const Bookmark& b);
    void freeBookmark(Bookmark& b) { b = Bookmark{}; }

    // Bound views: frozen while controlsDisabled(); `onControlsEnabled` runs when they thaw.
    void disableControls() { ++frozen_; }
    void enableControls();
    bool controlsDisabled() const { return frozen_ > 0; }
    std::function<void()> onControlsEnabled;

private:
    friend class OraField;
    OraSession& requireSession() const;

    OraSession* session_;
    QString name_;
    QString design_;
    QString sql_;
    QString savedSql_;
    QVariantList savedParams_;
    bool hasSaved_ = false;
    QVariantList params_;
    bool open_ = false;
    QStringList columns_;
    std::vector<QMetaType> types_;
    std::vector<int> widths_;
    bool widthsInBytes_ = false;
    std::vector<QVector<QVariant>> rows_;
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    int rowsProcessed_ = 0;
    quint64 generation_ = 0;
    int frozen_ = 0;
    bool prepared_ = false;
    bool outsideTransaction_ = false;
};

// Numbers in SQL, URLs and texts: plain digits, no exponent, no grouping, "." as decimal mark.
QString formatNumber(double v);

}  // namespace vtq::db
