/*
 * Keeps one RoutineModules per test binary, built for the queue modules with the simulator on,
 * from SetUpTestSuite to TearDownTestSuite; sim() reaches the simulator through it, so it is
 * usable only between those two calls. Before each test, SetUp resets the simulator, empties the
 * routine log and then each table in tablesToClear. insert builds a parameterised INSERT. row and
 * routineLog each open their own session, run one read and roll back before returning.
 */
#include "sync/support/QueueScenario.h"

#include <QSqlQuery>

namespace vtq::test {

// Filled by each suite's SetUpTestSuite, either replaced before the base call or appended to after
// it; SetUp deletes every row of each listed table.
QStringList QueueScenario::tablesToClear;

namespace {

std::unique_ptr<RoutineModules> modules_;

}  // namespace

vtq::sim::Simulator& QueueScenario::simulator() { return modules_->sim(); }

void QueueScenario::SetUpTestSuite() {
    RoutineOptions o;
    o.modules = TAlcanceModulos::Filas;
    o.simulator = true;
    modules_ = std::make_unique<RoutineModules>(o);
}

void QueueScenario::TearDownTestSuite() {
    modules_.reset();
}

void QueueScenario::SetUp() {
    sim().reset();
    exec(QStringLiteral("DELETE FROM VTQTBL_LOGROTINA_ANYMARKET"));
    // The routine log is cleared even when the list is empty, so routineLog only sees what the
    // current test produced.
    for (const QString& t : tablesToClear) exec(QStringLiteral("DELETE FROM ") + t);
}

void QueueScenario::insert(const QString& table, const QVariantMap& values) {
    QStringList marks;
    // One placeholder per key; keys() and values() come in the same key order, so columns and
    // bound values line up, e.g. {CODGRADE: 7, DESCRICAO: "P"} gives "INSERT INTO PCGRADE
    // (CODGRADE, DESCRICAO) VALUES (?, ?)" bound to 7, "P".
    for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, values.keys().join(", "), marks.join(", ")),
         values.values());
}

QVariantMap QueueScenario::row(const QString& sql, const QVariantList& params) {
    vtq::db::OraSession s(QStringLiteral("scenario"));
    s.setSettings(databaseSettings());
    const vtq::db::ResultSet rs = s.run(sql, params, true);
    s.rollback();
    QVariantMap out;
    // Only the first row is mapped; any further rows are ignored.
    if (rs.rows.empty()) return out;
    for (int i = 0; i < rs.columns.size(); ++i) out[rs.columns[i]] = rs.rows[0][i];
    return out;
}

// Takes the first value of the query through scalar; a COUNT(*) query gives the row count.
int QueueScenario::count(const QString& sql, const QVariantList& params) { return scalar(sql, params).toInt(); }

QStringList QueueScenario::routineLog(const QString& prefix) {
    vtq::db::OraSession s(QStringLiteral("scenario"));
    s.setSettings(databaseSettings());
    const vtq::db::ResultSet rs =
        s.run(QStringLiteral("SELECT PROCESSO || ': ' || MENSAGEM FROM VTQTBL_LOGROTINA_ANYMARKET WHERE PROCESSO LIKE ? "
                             "ORDER BY 1"),
              {prefix + QLatin1Char('%')}, true);
    s.rollback();
    QStringList out;
    for (const auto& r : rs.rows) out << r[0].toString();
    return out;
}

}  // namespace vtq::test
