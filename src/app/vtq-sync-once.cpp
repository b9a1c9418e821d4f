// vtq-sync-once: the engine without windows. Creates the routine's modules as automatic mode does
// (no screen module, no window) and loads the configuration.
// - Without an argument: reports each endpoint key's method and whether it resolves; the token is
//   never printed. Exit code 0 when every key resolves.
// - With a queue name (sync/Filas.h): runs one pass of that queue and reports the rows that
//   waited, the pass's result and the rows now in the queue's log table by outcome. Exit code 0
//   when the pass ran, 1 when its rows or its log could not be read, 2 for an unknown name.
//   SIGTERM, SIGINT and SIGHUP end the pass after the row it is on.
#include <QCoreApplication>

#include <cstdio>

#include "app/Aplicacao.h"
#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "platform/os/TerminationSignals.h"
#include "sync/Filas.h"
#include "sync/engine/Encerramento.h"

namespace {

const char* const kChaves[] = {
    "PostCategories", "PutCategories", "DelCategories", "GetCategoriesFull", "PostBrands",
    "PutBrands", "DelBrands", "GetBrands", "PostVariationsTypes", "PutVariationsTypes",
    "DelVariationsTypes", "PostVariationsValues", "PutVariationsValues", "DelVariationsValues",
    "PostProducts", "PatchProducts", "PostSkus", "PutSkus", "PutStocks", "GetFeedOrders",
    "PutFeedOrders", "GetOrdersID", "PutCanceledOrders", "PutInvoicedOrders", "PutInvoicedXMLOrders",
};

int listarChaves() {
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

int passarFila(const vtq::sync::TFilaRegistrada& pFila) {
    const vtq::sync::TPassagem p = pFila.passar();
    // An empty result is a failure to read the rows, unless the queue says what else it means.
    const bool semResultado = p.executada() && p.resultado.isEmpty();
    const QString resultado = !p.executada()       ? QStringLiteral("nada a enviar")
                              : !semResultado      ? p.resultado
                              : pFila.semResultado ? QString::fromUtf8(pFila.semResultado)
                                                   : QStringLiteral("(linhas ilegíveis)");
    std::printf("fila %s: %d linha(s) aguardando; resultado: %s\n", pFila.nome, p.aguardando, qPrintable(resultado));
    int codigo = semResultado && !pFila.semResultado ? 1 : 0;
    try {
        const auto retornos = vtq::sync::retornosNoLog(pFila);
        qint64 total = 0;
        for (const auto& [retorno, quantidade] : retornos) total += quantidade;
        std::printf("%s: %lld linha(s)\n", pFila.tabelaLog, static_cast<long long>(total));
        for (const auto& [retorno, quantidade] : retornos) {
            QString umaLinha = retorno;
            umaLinha.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
            std::printf("%8lld  %s=%s\n", static_cast<long long>(quantidade), pFila.colunaRetorno, qPrintable(umaLinha));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", pFila.tabelaLog, e.what());
        codigo = 1;
    }
    return codigo;
}

}  // namespace

int main(int argc, char** argv) {
    const QStringList argumentos = argumentosDoProcesso(argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("VTQKR7052"));

    const vtq::sync::TFilaRegistrada* fila = nullptr;
    if (!argumentos.isEmpty()) {
        fila = vtq::sync::fila(argumentos.first());
        if (!fila) {
            std::fprintf(stderr, "fila desconhecida: %s\nfilas: %s\n", qPrintable(argumentos.first()),
                         qPrintable(vtq::sync::nomesDasFilas().join(QStringLiteral(", "))));
            return 2;
        }
    }

    const InstallSettings cfg = InstallSettings::load();
    if (!cfg.message().isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(cfg.message()));
    const QString caRecusado = aplicarConfiguracaoHttp(cfg);
    if (!caRecusado.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(caRecusado));

    static std::atomic<bool> termino{false};
    vtq::os::raiseFlagOnTermination(&termino);
    vtq::sync::instalarEncerramento(&termino);

    TAplicacao aplicacao({QStringLiteral("-i")}, cfg);
    aplicacao.criarDataModules();
    if (!caRecusado.isEmpty() && dmRotina)
        dmRotina->gerarLogRotina(QStringLiteral("TAplicacao.configuracao"), caRecusado);
    return fila ? passarFila(*fila) : listarChaves();
}
