#pragma once
// What the benchmarks that measure a raw path share: a libpq connection that runs one statement at
// a time (committed at once, failures printed) or a batch of them in pipeline mode, a steady-clock
// timer, and a libcurl write callback that appends the answer to a std::string.

#include <libpq-fe.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace vtq::bench {

using Clock = std::chrono::steady_clock;

inline double segundos(Clock::time_point desde) { return std::chrono::duration<double>(Clock::now() - desde).count(); }

// A statement of a pipeline and its values (an empty value is NULL).
struct Comando {
    std::string sql;
    std::vector<std::string> valores;
};

// libcurl's write callback: the data goes to the std::string given as CURLOPT_WRITEDATA.
inline std::size_t guardar(char* dados, std::size_t tamanho, std::size_t n, void* destino) {
    static_cast<std::string*>(destino)->append(dados, tamanho * n);
    return tamanho * n;
}

class Pg {
public:
    explicit Pg(const std::string& conninfo) : c_(PQconnectdb(conninfo.c_str())) {}
    ~Pg() { PQfinish(c_); }
    Pg(const Pg&) = delete;
    Pg& operator=(const Pg&) = delete;
    bool ok() const { return PQstatus(c_) == CONNECTION_OK; }
    PGconn* get() const { return c_; }
    // Runs one statement (committed at once unless inside BEGIN); false, with the message
    // printed, on failure. An empty value is NULL.
    bool run(const std::string& sql, const std::vector<std::string>& valores = {}) const {
        return executar(sql, valores) >= 0;
    }
    // The same; the rows it touched (or gave), -1 on failure.
    long long executar(const std::string& sql, const std::vector<std::string>& valores = {}) const {
        std::vector<const char*> p;
        for (const auto& v : valores) p.push_back(v.empty() ? nullptr : v.c_str());
        PGresult* r = p.empty() ? PQexec(c_, sql.c_str())
                                : PQexecParams(c_, sql.c_str(), int(p.size()), nullptr, p.data(), nullptr, nullptr, 0);
        long long linhas = -1;
        if (PQresultStatus(r) == PGRES_TUPLES_OK)
            linhas = PQntuples(r);
        else if (PQresultStatus(r) == PGRES_COMMAND_OK)
            linhas = std::atoll(PQcmdTuples(r));
        else
            std::fprintf(stderr, "%s: %s", sql.substr(0, 60).c_str(), PQerrorMessage(c_));
        PQclear(r);
        return linhas;
    }
    // The statements sent in pipeline mode and their results read after one sync: one round trip.
    // Per statement, the rows it touched (or gave); -1 when it failed or the server skipped it
    // after an earlier failure (the failure printed).
    std::vector<long long> emLote(const std::vector<Comando>& comandos) const {
        std::vector<long long> linhas(comandos.size(), -1);
        if (!PQenterPipelineMode(c_)) {
            std::fprintf(stderr, "pipeline mode: %s", PQerrorMessage(c_));
            return linhas;
        }
        std::size_t enviados = 0;
        for (const auto& cmd : comandos) {
            std::vector<const char*> p;
            for (const auto& v : cmd.valores) p.push_back(v.empty() ? nullptr : v.c_str());
            if (!PQsendQueryParams(c_, cmd.sql.c_str(), int(p.size()), nullptr, p.data(), nullptr, nullptr, 0)) {
                std::fprintf(stderr, "%s: %s", cmd.sql.substr(0, 60).c_str(), PQerrorMessage(c_));
                break;
            }
            ++enviados;
        }
        PQpipelineSync(c_);
        // Each statement's results end with a null; the sync's result ends the batch.
        for (std::size_t i = 0;;) {
            PGresult* r = PQgetResult(c_);
            if (!r) {
                if (++i > enviados) break;   // the connection failed: no sync will come
                continue;
            }
            const ExecStatusType st = PQresultStatus(r);
            if (st == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            if (i < enviados) {
                if (st == PGRES_TUPLES_OK)
                    linhas[i] = PQntuples(r);
                else if (st == PGRES_COMMAND_OK)
                    linhas[i] = std::atoll(PQcmdTuples(r));
                else if (st != PGRES_PIPELINE_ABORTED)
                    std::fprintf(stderr, "%s: %s", comandos[i].sql.substr(0, 60).c_str(), PQresultErrorMessage(r));
            }
            PQclear(r);
        }
        PQexitPipelineMode(c_);
        return linhas;
    }
    // The first column of the first row as a number; -1 when the statement fails.
    long long contar(const std::string& sql) const {
        PGresult* r = PQexec(c_, sql.c_str());
        const long long n = PQresultStatus(r) == PGRES_TUPLES_OK ? std::atoll(PQgetvalue(r, 0, 0)) : -1;
        PQclear(r);
        return n;
    }

private:
    PGconn* c_;
};

}  // namespace vtq::bench
