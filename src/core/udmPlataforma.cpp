/*
 * Loads the routine's configuration once, while the data module is built: the base URL, the active
 * flag and default codes of the configuration row, and the endpoint rows, each read through the
 * hel helper on dmRotina's session. Every failure during the load is caught and written to the
 * routine log through dmRotina->gerarLogRotina, and the fields not reached keep their defaults, so
 * construction itself does not raise. The endpoint rows are published as a shared pointer to a
 * const vector that obterURL reads. When the load fails before that table, or the table has no
 * active rows, the pointer stays empty and obterURL logs and returns an empty list. dmRotina must
 * exist before a TdmPlataforma is built, since every query is bound to its dbLogin.
 */
#include "core/udmPlataforma.h"

#include "core/uhelOraQuery.h"
#include "core/udmRotina.h"

using vtq::db::OraSession;

// Starts null; nothing in the constructor assigns it.
TdmPlataforma* dmPlataforma = nullptr;

namespace {

// Carries a load failure's message to the outer handler, which logs it; it does not derive from
// std::exception, so it has its own catch clause.
struct FalhaCarga {
    QString mensagem;
};

// Message of a one-shot query that gave nothing: the database error, or the empty result.
QString motivo(const vtq::db::OraQuery& q, const QString& tabela) {
    // An open query means the statement ran but gave no active row; a closed one means it failed,
    // so the session's last error text is used, or a generic message when that text is empty.
    if (q.isOpen()) return QStringLiteral("Nenhum registro ativo (ATIVO = 'S') em %1.").arg(tabela);
    const QString erro = OraSession::lastErrorText();
    return erro.isEmpty() ? QStringLiteral("Falha ao consultar %1.").arg(tabela) : erro;
}

}  // namespace

// The Exec queries are built without text; the load runs the statements of qryApiConfig and
// qryRotinaConfig through them.
TdmPlataforma::TdmPlataforma()
    : TDataModule(QStringLiteral("TdmPlataforma")),
      qryApiConfig(&dmRotina->dbLogin, QStringLiteral("qryApiConfig"),
                   QStringLiteral("SELECT BASEURL FROM VTQTBL_APICONFIG_ANYMARKET WHERE ATIVO = 'S'")),
      qryApiConfigExec(&dmRotina->dbLogin, QStringLiteral("qryApiConfigExec")),
      qryRotinaConfig(&dmRotina->dbLogin, QStringLiteral("qryRotinaConfig"),
                      QStringLiteral("SELECT * FROM VTQTBL_ROTINACONFIG_ANYMARKET WHERE ATIVO = 'S'")),
      qryRotinaConfigExec(&dmRotina->dbLogin, QStringLiteral("qryRotinaConfigExec")),
      qryPlataforma(&dmRotina->dbLogin, QStringLiteral("qryPlataforma"),
                    QStringLiteral("SELECT * FROM VTQTBL_APIURL_ANYMARKET WHERE ATIVO = 'S'")),
      qryAuth(&dmRotina->dbLogin, QStringLiteral("qryAuth"),
              QStringLiteral("SELECT * FROM VTQTBL_APIAUTH_ANYMARKET WHERE ATIVO = 'S'")) {
    DataModuleCreate();
}

void TdmPlataforma::DataModuleCreate() {
    // The outer try turns each failure into a log row; the inner one only closes the two Exec
    // queries before passing the error on.
    try {
        try {
            // Only column 0 of what Consultar gives becomes the base URL; when it gives nothing,
            // motivo tells a failed statement from an empty one.
            auto api = hel(qryApiConfigExec).Consultar(qryApiConfig.sqlText());
            if (!api) throw FalhaCarga{motivo(qryApiConfigExec, QStringLiteral("VTQTBL_APICONFIG_ANYMARKET"))};
            baseUrl = (*api)[0].asString();

            // codambiente is not read here and keeps its default of 0.
            auto cfg = hel(qryRotinaConfigExec).Consultar(qryRotinaConfig.sqlText());
            if (!cfg) throw FalhaCarga{motivo(qryRotinaConfigExec, QStringLiteral("VTQTBL_ROTINACONFIG_ANYMARKET"))};
            ativo = cfg->fieldByName(QStringLiteral("ATIVO")).asString();
            codativ1padrao = cfg->fieldByName(QStringLiteral("CODATIV1")).asInteger();
            codcobpadrao = cfg->fieldByName(QStringLiteral("CODCOB")).asString();
            codconfig = cfg->fieldByName(QStringLiteral("CODCONFIG")).asInteger();
            codfilialpadrao = cfg->fieldByName(QStringLiteral("CODFILIAL")).asString();
            codplpagpadrao = cfg->fieldByName(QStringLiteral("CODPLPAG")).asInteger();
            codpracapadrao = cfg->fieldByName(QStringLiteral("CODPRACA")).asInteger();
            codusurpadrao = cfg->fieldByName(QStringLiteral("CODUSUR")).asInteger();
            numregiaopadrao = cfg->fieldByName(QStringLiteral("NUMREGIAO")).asInteger();
        } catch (...) {
            // Closes both Exec queries on failure, then rethrows so the outer handlers log it; the
            // success path closes them just after the block.
            qryApiConfigExec.close();
            qryRotinaConfigExec.close();
            throw;
        }
        qryApiConfigExec.close();
        qryRotinaConfigExec.close();

        // Clears any earlier cache first; an empty table leaves it null, and obterURL then reports
        // the cache as not loaded.
        cdsPlataforma.reset();
        // Both the failed-open throw and the normal end re-enable the controls.
        qryPlataforma.disableControls();
        // Abrir(false) reports whether rows came back: false with the query still open is an empty
        // table, which is not treated as a failure; false with it closed is a failed open.
        const bool temLinhas = hel(qryPlataforma).Abrir(false);
        if (!temLinhas && !qryPlataforma.isOpen()) {
            qryPlataforma.enableControls();
            throw FalhaCarga{motivo(qryPlataforma, QStringLiteral("VTQTBL_APIURL_ANYMARKET"))};
        }
        if (temLinhas) {
            // Rows go into a fresh vector that is published only once complete, so readers never
            // see a partial list.
            auto linhas = std::make_shared<std::vector<TEndpointRow>>();
            for (qryPlataforma.first(); !qryPlataforma.eof(); qryPlataforma.next()) {
                auto f = [&](const char* c) { return qryPlataforma.fieldByName(QLatin1String(c)).asString(); };
                linhas->push_back({f("URI"), f("URL"), f("METODO"), f("TIPOAUTH"), f("TIPOTOKEN"), f("TOKEN")});
            }
            // From here the vector is only reachable as const, which is what lets obterURL read it
            // without a lock.
            cdsPlataforma = std::move(linhas);
        }
        qryPlataforma.close();
        qryPlataforma.enableControls();
    } catch (const FalhaCarga& f) {
        dmRotina->gerarLogRotina(QStringLiteral("TdmPlataforma.DataModuleCreate"), f.mensagem);
    } catch (const std::exception& e) {
        dmRotina->gerarLogRotina(QStringLiteral("TdmPlataforma.DataModuleCreate"), QString::fromUtf8(e.what()));
    }
    // The load's reads end here: on PostgreSQL they would hold the configuration tables for as
    // long as this thread leaves the session alone.
    try {
        // Runs after a failure too; an error here is swallowed so the constructor still does not
        // raise.
        dmRotina->dbLogin.endReadTransaction();
    } catch (const std::exception&) {
    }
}

QStringList TdmPlataforma::obterURL(const QString& pURI) const {
    // Copying the shared pointer keeps the vector alive for this call even if the member is
    // replaced meanwhile.
    const auto cache = cdsPlataforma;   // immutable once loaded: no lock needed
    if (!cache) {
        dmRotina->gerarLogRotina(QStringLiteral("TdmPlataforma.obterURL"),
                                 QStringLiteral("Tabela de endpoints não carregada (URI %1).").arg(pURI));
        return {};
    }
    for (const TEndpointRow& r : *cache)
        if (r.URI.compare(pURI, Qt::CaseInsensitive) == 0) return {r.URL, r.METODO, r.TIPOAUTH, r.TIPOTOKEN + r.TOKEN};
    // An unknown URI gives two placeholder texts rather than an empty list, so callers can tell it
    // from an unloaded cache by the size.
    return {QStringLiteral("URL não localizada na tabela"), QStringLiteral("Método não localizado na tabela")};
}
