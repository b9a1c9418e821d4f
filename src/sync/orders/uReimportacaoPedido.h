#pragma once
// The operator's import of one order from the hub's answer already fetched (and shown to the
// operator): all or nothing, and never beside another runner's import of the same order.
//
// An order the ERP already has is refused, and so is one the hub has cancelled, invoiced or
// concluded. Otherwise, in one transaction on the routine's session: the order's feed record is
// claimed as the feed claims it (its row locked without waiting, created when there is none),
// the order's import rows are purged, and the order is imported as the feed imports it; everything commits
// together, or nothing does. A record another runner holds refuses the import. Once imported, the
// record is brought up to date from the same answer.

#include <QString>

struct TRetornoApi;

namespace vtq::sync {

struct TReimportacao {
    enum class Desfecho { Importado, JaNoErp, EmOutroLugar, NaoImportavel, Falhou };
    Desfecho desfecho = Desfecho::Falhou;
    qint64 numped = 0;   // the ERP order (Importado: 0 when the ERP did not make it; JaNoErp)
    QString status;      // NaoImportavel: the hub's status
    QString motivo;      // Falhou: why
};

TReimportacao importarDaResposta(qint64 pNumpedRca, const TRetornoApi& pResposta);

}   // namespace vtq::sync
