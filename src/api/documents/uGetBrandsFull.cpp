#include "api/documents/uGetBrandsFull.h"

#include <QStringList>

#include "api/documents/uMotivoRecusa.h"
#include "api/http/udmApiNetHTTP.h"
#include "core/udmRotina.h"

namespace uGetBrandsFull {

VTQ_JSON_MAP(TContent,
             .field(VTQ_F(FId), "id")
             .field(VTQ_F(FName), "name")
             .field(VTQ_F(FPartnerId), "partnerId")
             .field(VTQ_F(FReducedName), "reducedName"))

VTQ_JSON_MAP(TLinks,
             .field(VTQ_F(FHref), "href")
             .field(VTQ_F(FRel), "rel"))

VTQ_JSON_MAP(TPage,
             .field(VTQ_F(FNumber), "number")
             .field(VTQ_F(FSize), "size")
             .field(VTQ_F(FTotalElements), "totalElements")
             .field(VTQ_F(FTotalPages), "totalPages"))

VTQ_JSON_MAP(TGetBrandsFull,
             .list(VTQ_F(FContent), "content")
             .list(VTQ_F(FLinks), "links")
             .field(VTQ_F(FPage), "page"))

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

        QStringList recusadas;
        for (TContent& marca : Content()) {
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
