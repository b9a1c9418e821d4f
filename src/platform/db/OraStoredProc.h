#pragma once
// Stored-procedure call: name, parameters in and out. Built as an Oracle "BEGIN name(...); END;"
// block; on PostgreSQL the dialect layer turns it into CALL and OUT values come back as its row.

#include <QString>
#include <QVariant>
#include <vector>

#include "platform/db/OraSession.h"

namespace vtq::db {

struct ProcParam {
    enum Direction { In, Out, InOut };
    QString name;
    Direction direction = In;
    QVariant value;
    QString serverType;   // PostgreSQL type name, used to type the bound value
};

class OraStoredProc {
public:
    explicit OraStoredProc(OraSession* session = nullptr, const QString& name = {});

    void setSession(OraSession* s) { session_ = s; }
    OraSession* session() const { return session_; }
    const QString& name() const { return name_; }

    QString storedProcName;
    std::vector<ProcParam> params;

    void clearParams() { params.clear(); }
    // Reads the procedure's parameter list from the server's catalogue. Throws OraError.
    void describeParams();
    ProcParam& paramByName(const QString& name);
    void prepare() {}
    // Throws OraError. OUT and IN OUT values are stored back into `params`.
    void execProc();

    // The statement text that execProc runs (Oracle form).
    QString callText() const;

private:
    OraSession* session_;
    QString name_;
};

}  // namespace vtq::db
