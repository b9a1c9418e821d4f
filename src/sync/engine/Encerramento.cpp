/*
 * Combines a per-thread closing flag, installed by the running worker, with the routine-wide end;
 * either one makes encerramentoSolicitado true.
 */
#include "sync/engine/Encerramento.h"

#include "core/udmRotina.h"

namespace vtq::sync {

namespace {
thread_local const std::atomic<bool>* tEncerramento = nullptr;
}

bool encerramentoSolicitado() { return (tEncerramento && tEncerramento->load()) || encerramentoDaRotina(); }

bool encerramentoDaRotina() { return TdmRotina::encerramentoEmCurso(); }

void instalarEncerramento(const std::atomic<bool>* pFlag) { tEncerramento = pFlag; }

}  // namespace vtq::sync
