// GetBrandsFull::obter: reads the list from the hub and deletes what it holds.
#include "api/documents/uGetBrandsFull.h"

#include <QStringList>

#include "api/http/uMotivoRecusa.h"
#include "api/http/udmApiNetHTTP.h"
#include "core/udmRotina.h"

namespace uGetBrandsFull {

QString TGetBrandsFull::obter() {
    const QString processo = QStringLiteral("uGetBrandsFull.TGetBrandsFull.obter");
    const QString json = QStringLiteral("application/json");
    try {
        const TRetornoApi lista = dmApiNetHTTP->requesitar(QStringLiteral("GetBrands"), {QString()}, {QString()},
                                                           QString(), false, json, false, false);
        if (lista.codretorno != 200) return QString();

        // A 200 whose body is no brand page must not pass for an empty list.
        const QByteArray corpo = lista.jsonretorno.toUtf8();
        if (!vtq::json::Json::parse(corpo.constData(), corpo.constData() + corpo.size(), nullptr, false).is_object()) {
            dmRotina->gerarLogRotina(processo, QStringLiteral("Resposta de \"GetBrands\" não é uma página de marcas: %1")
                                                   .arg(lista.jsonretorno.left(1000)));
            return QString();
        }
        setAsJson(lista.jsonretorno);
        if (!Skipped().empty()) {
            QStringList ignorados;
            for (const auto& m : Skipped()) ignorados << m.text();
            dmRotina->gerarLogRotina(processo, QStringLiteral("Membros ignorados na resposta de \"GetBrands\": %1")
                                                   .arg(ignorados.join(QStringLiteral("; "))));
        }

        QStringList recusadas;
        for (TContent& marca : Content()) {
            if (marca.FId <= 0) {   // its id could not be read: nothing to address
                recusadas << QStringLiteral("%1: sem id legível na resposta; não enviada").arg(marca.FName);
                continue;
            }
            const TRetornoApi r = dmApiNetHTTP->requesitar(QStringLiteral("DelBrands"), {QString::number(marca.FId)},
                                                           {QString()}, QString(), false, json, false, false);
            if (!chamadaAceita(r))
                recusadas << QStringLiteral("%1 (id %2): %3").arg(marca.FName, QString::number(marca.FId),
                                                                  motivoRecusa(r));
        }

        // Only this one answer is deleted; brands the answer did not carry are still there.
        const qint64 restantes = qint64(FPage.FTotalElements) - Content().Count();
        QStringList texto;
        if (!recusadas.isEmpty())
            texto << QStringLiteral("Marcas não excluídas: %1 de %2.").arg(recusadas.size()).arg(Content().Count())
                  << recusadas;
        if (restantes > 0)
            texto << QStringLiteral("%1 marca(s) não vieram na consulta e não foram excluídas.").arg(restantes);
        return texto.isEmpty() ? QStringLiteral("Ok.") : texto.join(QLatin1Char('\n'));
    } catch (const EConversionError& e) {
        dmRotina->gerarLogRotina(processo, e.message());
    } catch (const std::exception& e) {
        dmRotina->gerarLogRotina(processo, QString::fromUtf8(e.what()));
    }
    return QString();
}

}  // namespace uGetBrandsFull
