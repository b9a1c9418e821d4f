/*
 * Implements the cancellable wait and the replaceable process clock: a mutex-guarded flag with a
 * wait condition lets any thread cut waits short, and an atomic pointer selects the clock, falling
 * back to a function-local system instance.
 */
#include "sync/workers/uRelogioSync.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <atomic>

namespace vtq::sync {

namespace {

class TRelogioSistema final : public TRelogioSync {
public:
    QDateTime agora() override { return QDateTime::currentDateTime(); }
    void esperar(std::chrono::milliseconds pDuracao, const TCorteEspera& pCorte) override { pCorte.aguardar(pDuracao); }
};

TRelogioSistema& sistema() {
    static TRelogioSistema r;
    return r;
}

std::atomic<TRelogioSync*> gRelogio{nullptr};

}  // namespace

void TCorteEspera::cortar() {
    const QMutexLocker trava(&mutex_);
    cortado_ = true;
    condicao_.wakeAll();
}

bool TCorteEspera::cortado() const {
    const QMutexLocker trava(&mutex_);
    return cortado_;
}

bool TCorteEspera::aguardar(std::chrono::milliseconds pDuracao) const {
    // The deadline is fixed before locking, so spurious wakeups and repeated waits never stretch
    // the total beyond pDuracao.
    const QDeadlineTimer prazo(pDuracao);
    QMutexLocker trava(&mutex_);
    while (!cortado_ && !prazo.hasExpired()) condicao_.wait(&mutex_, prazo);   // wakes spuriously too
    return cortado_;
}

TRelogioSync& relogioSync() {
    // A null pointer means no clock was set, so the system clock serves.
    TRelogioSync* r = gRelogio.load();
    return r ? *r : sistema();
}

void definirRelogioSync(TRelogioSync* pRelogio) { gRelogio.store(pRelogio); }

QString textoMomento(const QDateTime& pMomento) {
    // Fixed digits: the form does not depend on the process locale.
    return pMomento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

}  // namespace vtq::sync
