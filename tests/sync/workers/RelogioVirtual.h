#pragma once
// The workers' clock in tests: virtual time that moves only by the waits (each returns at once,
// and takes no time when its cut was made) and by what a test spends; every wait is recorded.
#include <QDateTime>
#include <QMutex>
#include <QMutexLocker>
#include <chrono>
#include <ostream>
#include <vector>

#include "sync/workers/uRelogioSync.h"

namespace vtq::test {

using std::chrono::milliseconds;

// Virtual time: starts at kInicio, moves only by the waits and by what the document spends.
inline const QDateTime kInicio(QDate(2026, 12, 16), QTime(10, 0, 0));

struct Espera {
    milliseconds duracao;
    bool cortada;   // the cut was made: the wait took no time
    bool operator==(const Espera&) const = default;
    friend void PrintTo(const Espera& e, std::ostream* os) {
        *os << e.duracao.count() << " ms" << (e.cortada ? " cut" : "");
    }
};

class RelogioVirtual final : public vtq::sync::TRelogioSync {
public:
    QDateTime agora() override {
        const QMutexLocker t(&m_);
        return kInicio.addMSecs(decorrido_.count());
    }
    void esperar(milliseconds pDuracao, const vtq::sync::TCorteEspera& pCorte) override {
        const QMutexLocker t(&m_);
        const bool cortada = pCorte.cortado();
        esperas_.push_back({pDuracao, cortada});
        if (!cortada) decorrido_ += pDuracao;
    }
    void avancar(milliseconds d) {
        const QMutexLocker t(&m_);
        decorrido_ += d;
    }
    void reiniciar() {
        const QMutexLocker t(&m_);
        decorrido_ = milliseconds(0);
        esperas_.clear();
    }
    std::vector<Espera> esperas() {
        const QMutexLocker t(&m_);
        return esperas_;
    }

private:
    QMutex m_;
    milliseconds decorrido_{0};
    std::vector<Espera> esperas_;
};

// Installs the clock for the life of the object.
class RelogioInstalado {
public:
    explicit RelogioInstalado(vtq::sync::TRelogioSync& r) { vtq::sync::definirRelogioSync(&r); }
    ~RelogioInstalado() { vtq::sync::definirRelogioSync(nullptr); }
};

}  // namespace vtq::test
