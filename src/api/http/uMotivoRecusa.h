#pragma once
// Why the marketplace refused a call, for the operator: the status with the marketplace's message,
// or why no answer came.

#include <QString>

struct TRetornoApi;

bool chamadaAceita(const TRetornoApi& pRetorno);   // an answer with a 2xx status
QString motivoRecusa(const TRetornoApi& pRetorno);
// The "message" of the answer's error document; empty when the body is none or has no message.
QString mensagemDaRecusa(const TRetornoApi& pRetorno);
