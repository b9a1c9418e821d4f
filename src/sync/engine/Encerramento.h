#pragma once
// The closing flag of a pass: what tells a loop over rows or orders to end after the one it is on.

#include <atomic>

namespace vtq::sync {

// Closing: true once the worker that runs on this thread was told to close, or, on every thread,
// once a lost connection ends the routine; the loops of a pass end after the row they are on.
bool encerramentoSolicitado();
// True on every thread once a lost connection ends the routine: a pass takes no further row.
bool encerramentoDaRotina();
// Installs this thread's closing flag (nullptr removes it); the flag must outlive the thread's use.
void instalarEncerramento(const std::atomic<bool>* pFlag);

}  // namespace vtq::sync
