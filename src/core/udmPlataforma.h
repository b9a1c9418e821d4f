#pragma once
// Configuration data module: default codes of the active configuration row and the endpoint table,
// loaded once at creation. Lookups are served from an immutable copy of the endpoint rows.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/vcl/TDataModule.h"
#include "platform/db/OraQuery.h"

struct TEndpointRow {
    QString URI, URL, METODO, TIPOAUTH, TIPOTOKEN, TOKEN;
};

class TdmPlataforma : public TDataModule {
public:
    TdmPlataforma();   // loads the configuration (DataModuleCreate); never raises

    // 4 entries (URL, METODO, TIPOAUTH, TIPOTOKEN+TOKEN) when found, 2 when the key is unknown,
    // none when the endpoint cache could not be loaded.
    QStringList obterURL(const QString& pURI) const;

    QString ativo;
    int codambiente = 0;
    int codativ1padrao = 0;
    QString codcobpadrao;
    int codconfig = 0;
    QString codfilialpadrao;
    int codplpagpadrao = 0;
    int codpracapadrao = 0;
    int codusurpadrao = 0;
    int numregiaopadrao = 0;
    QString baseUrl;

private:
    void DataModuleCreate();

    vtq::db::OraQuery qryApiConfig, qryApiConfigExec;
    vtq::db::OraQuery qryRotinaConfig, qryRotinaConfigExec;
    vtq::db::OraQuery qryPlataforma;
    vtq::db::OraQuery qryAuth;
    std::shared_ptr<const std::vector<TEndpointRow>> cdsPlataforma;
};

extern TdmPlataforma* dmPlataforma;
