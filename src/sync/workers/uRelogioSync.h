#pragma once
// The workers' clock: the moment a row shows and the waits of a pass (the pauses between passes,
// the second before "Fila vazia!!!"). One clock serves every worker; tests replace it with one
// whose time they set and whose waits return at once. A wait ends early when its cut is made
// (a worker closing), and does not start when the cut was made before it.

#include <QDateTime>
#include <QMutex>
#include <QWaitCondition>
#include <chrono>

namespace vtq::sync {

// What cuts a wait short; made once, it stays made.
class TCorteEspera {
public:
    void cortar();
    // sem chamador: cortado
    bool cortado() const;
    // Waits up to pDuracao on the real clock; true when the cut ended (or preceded) the wait.
    bool aguardar(std::chrono::milliseconds pDuracao) const;

private:
    mutable QMutex mutex_;
    mutable QWaitCondition condicao_;
    bool cortado_ = false;
};

class TRelogioSync {
public:
    virtual ~TRelogioSync() = default;
    // The local date and time now.
    virtual QDateTime agora() = 0;
    // Waits pDuracao, or until pCorte is made.
    virtual void esperar(std::chrono::milliseconds pDuracao, const TCorteEspera& pCorte) = 0;
};

// The clock in use: the system's, unless one was set.
TRelogioSync& relogioSync();
// Sets the clock of the waits and times that start afterwards (nullptr: the system's again). The
// clock must outlive the workers that use it.
// sem chamador: definirRelogioSync
void definirRelogioSync(TRelogioSync* pRelogio);

// A moment as a row shows it, in the Brazilian form whatever the process locale: dd/MM/yyyy HH:mm:ss.
QString textoMomento(const QDateTime& pMomento);

}  // namespace vtq::sync
