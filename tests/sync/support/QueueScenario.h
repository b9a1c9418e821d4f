#pragma once
// The scenario fixture of the queue tests: the routine's modules on this binary's database with a
// simulator the endpoint table points at, the queues' data modules (catalogue and orders), and helpers to seed queue and
// ERP rows, run one pass of a queue and read back the log rows, the ERP rows and the calls sent.

#include <QVariantMap>
#include <gtest/gtest.h>
#include <memory>

#include "sim/Simulator.h"
#include "sync/Filas.h"
#include "support/RoutineModules.h"
#include "support/TestDatabase.h"

namespace vtq::test {

class QueueScenario : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static vtq::sim::Simulator& sim() { return simulator(); }

    // Inserts one row; `values` maps column names to values (QVariant() for NULL).
    static void insert(const QString& table, const QVariantMap& values);
    // The first row a query gives, columns by upper-case name; empty when none.
    static QVariantMap row(const QString& sql, const QVariantList& params = {});
    static int count(const QString& sql, const QVariantList& params = {});
    // Routine-log messages of processes that start with `prefix`.
    static QStringList routineLog(const QString& prefix = {});
    // A log row's RETORNOAPI against a case's expectation: "*" stands for any non-empty text.
    static void expectOutcome(const QString& retorno, const char* expected) {
        if (QString::fromUtf8(expected) == QLatin1String("*")) {
            EXPECT_FALSE(retorno.isEmpty()) << "the outcome is visible";
        } else {
            EXPECT_EQ(retorno, QString::fromUtf8(expected));
        }
    }

    // Runs validar and, when rows wait, sincronizar, as the drivers do; returns sincronizar's result
    // ("-" when validar found nothing).
    template <class TQueue>
    static QString pass() {
        const vtq::sync::TPassagem p = vtq::sync::passar<TQueue>();
        return p.executada() ? p.resultado : QStringLiteral("-");
    }

    // Tables emptied before each test (queue, log and ERP tables of the suite).
    static QStringList tablesToClear;

private:
    static vtq::sim::Simulator& simulator();
};

}  // namespace vtq::test
