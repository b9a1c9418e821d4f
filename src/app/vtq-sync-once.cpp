// vtq-sync-once: the engine without windows. Creates the routine's modules as automatic mode does
// (no screen module, no window), loads the configuration and reports each endpoint key's method
// and whether it resolves; the token is never printed. Exit code 0 when every key resolves.
#include <QCoreApplication>
#include <cstdio>

#include "app/Aplicacao.h"
#include "core/udmPlataforma.h"

namespace {

const char* const kChaves[] = {
    "PostCategories", "PutCategories", "DelCategories", "GetCategoriesFull", "PostBrands",
    "PutBrands", "DelBrands", "GetBrands", "PostVariationsTypes", "PutVariationsTypes",
    "DelVariationsTypes", "PostVariationsValues", "PutVariationsValues", "DelVariationsValues",
    "PostProducts", "PatchProducts", "PostSkus", "PutSkus", "PutStocks", "GetFeedOrders",
    "PutFeedOrders", "GetOrdersID", "PutCanceledOrders", "PutInvoicedOrders", "PutInvoicedXMLOrders",
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VTQKR7052"));
    const InstallSettings cfg = InstallSettings::load();
    if (!cfg.mensagem().isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(cfg.mensagem()));

    TAplicacao aplicacao({QStringLiteral("-i")}, cfg);
    aplicacao.criarDataModules();

    int faltando = 0;
    for (const char* chave : kChaves) {
        const QStringList ep = dmPlataforma->obterURL(QString::fromLatin1(chave));
        if (ep.size() >= 4) {
            std::printf("%-22s %-6s %s\n", chave, qPrintable(ep[1]), qPrintable(ep[0]));
        } else {
            ++faltando;
            std::printf("%-22s não resolvida\n", chave);
        }
    }
    std::printf("filial padrão: %s; %d de %d chaves resolvidas\n", qPrintable(dmPlataforma->codfilialpadrao),
                int(std::size(kChaves)) - faltando, int(std::size(kChaves)));
    return faltando == 0 ? 0 : 1;
}
