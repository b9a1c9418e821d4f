#pragma once
// Tests over several queues reach each through the queue registry by its name: its pass, run as
// QueueScenario::pass runs a document's, and the prefix of its routine-log processes.
#include <QString>

#include <gtest/gtest.h>

#include "sync/Filas.h"

namespace vtq::test {

// The registered queue; fails the test (and gives the first row) when no queue has that name.
inline const vtq::sync::TFilaRegistrada& registeredQueue(const char* name) {
    const vtq::sync::TFilaRegistrada* f = vtq::sync::fila(QString::fromLatin1(name));
    if (!f) {
        ADD_FAILURE() << "no registered queue " << name;
        return vtq::sync::filas().front();
    }
    return *f;
}

// One pass of the queue: sincronizar's result, "-" when validar found nothing.
inline QString passQueue(const char* name) {
    const vtq::sync::TPassagem p = registeredQueue(name).passar();
    return p.executada() ? p.resultado : QStringLiteral("-");
}

// The queue document's routine-log process `step` ("TQueue....step"); the prefix alone without one.
inline QString queueProcess(const char* name, const QString& step = {}) {
    const QString documento = QString::fromLatin1(registeredQueue(name).documento);
    return step.isEmpty() ? documento : documento + QLatin1Char('.') + step;
}

}   // namespace vtq::test
