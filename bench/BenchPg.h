#pragma once
// What the benchmarks that measure a raw path share: a libpq connection that runs one statement at
// a time (committed at once, failures printed) or a batch of them in pipeline mode, a steady-clock
// timer, and a libcurl write callback that appends the answer to a std::string.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <string>
#include <unordered_map>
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
    // A statement with values is prepared the first time it is sent (in the same round trip) and
    // run prepared from then on, as the engine's session runs the statements it repeats. Per
    // statement, the rows it touched (or gave); -1 when it failed or the server skipped it after
    // an earlier failure (the failure printed).
    std::vector<long long> emLote(const std::vector<Comando>& comandos) const {
        std::vector<long long> linhas(comandos.size(), -1);
        if (!PQenterPipelineMode(c_)) {
            std::fprintf(stderr, "pipeline mode: %s", PQerrorMessage(c_));
            return linhas;
        }
        std::vector<std::size_t> passos;   // per result sent: its statement, or none for a preparation
        constexpr std::size_t kPreparo = std::size_t(-1);
        for (std::size_t k = 0; k < comandos.size(); ++k) {
            const Comando& cmd = comandos[k];
            std::vector<const char*> p;
            for (const auto& v : cmd.valores) p.push_back(v.empty() ? nullptr : v.c_str());
            std::string nome;
            if (!p.empty()) {
                auto [it, novo] = preparados_.try_emplace(cmd.sql, "bench_" + std::to_string(preparados_.size() + 1));
                nome = it->second;
                if (novo) {
                    if (!PQsendPrepare(c_, nome.c_str(), cmd.sql.c_str(), int(p.size()), nullptr)) {
                        preparados_.erase(it);
                        std::fprintf(stderr, "%s: %s", cmd.sql.substr(0, 60).c_str(), PQerrorMessage(c_));
                        break;
                    }
                    passos.push_back(kPreparo);
                }
            }
            const int enviado =
                nome.empty() ? PQsendQueryParams(c_, cmd.sql.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0)
                             : PQsendQueryPrepared(c_, nome.c_str(), int(p.size()), p.data(), nullptr, nullptr, 0);
            if (!enviado) {
                std::fprintf(stderr, "%s: %s", cmd.sql.substr(0, 60).c_str(), PQerrorMessage(c_));
                break;
            }
            passos.push_back(k);
        }
        PQpipelineSync(c_);
        // Each step's results end with a null; the sync's result ends the batch.
        for (std::size_t i = 0;;) {
            PGresult* r = PQgetResult(c_);
            if (!r) {
                if (++i > passos.size()) break;   // the connection failed: no sync will come
                continue;
            }
            const ExecStatusType st = PQresultStatus(r);
            if (st == PGRES_PIPELINE_SYNC) {
                PQclear(r);
                break;
            }
            const std::size_t k = i < passos.size() ? passos[i] : kPreparo;
            if (st == PGRES_FATAL_ERROR || st == PGRES_NONFATAL_ERROR || st == PGRES_BAD_RESPONSE)
                std::fprintf(stderr, "%s: %s", k == kPreparo ? "prepare" : comandos[k].sql.substr(0, 60).c_str(),
                             PQresultErrorMessage(r));
            else if (k != kPreparo && st == PGRES_TUPLES_OK)
                linhas[k] = PQntuples(r);
            else if (k != kPreparo && st == PGRES_COMMAND_OK)
                linhas[k] = std::atoll(PQcmdTuples(r));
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
    mutable std::unordered_map<std::string, std::string> preparados_;   // text -> prepared name
};

}  // namespace vtq::bench
