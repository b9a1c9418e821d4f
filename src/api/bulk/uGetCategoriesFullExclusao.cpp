// GetCategoriesFull::obter: reads the list from the hub and deletes what it holds.
#include "api/documents/uGetCategoriesFull.h"

#include <QStringList>

#include "api/http/uMotivoRecusa.h"
#include "api/http/udmApiNetHTTP.h"
#include "core/udmRotina.h"

namespace uGetCategoriesFull {

QString TGetCategoriesFull::obter() {
    const QString processo = QStringLiteral("uGetCategoriesFull.TGetCategoriesFull.obter");
    const QString json = QStringLiteral("application/json");
    try {
        const TRetornoApi lista =
            dmApiNetHTTP->requesitar(QStringLiteral("GetCategoriesFull"), {QString()}, {QString()}, QString(),
                                     false, json, false, false);
        if (lista.codretorno != 200) return QString();

        // A 200 whose body is no category list must not pass for an empty tree.
        const QByteArray corpo = lista.jsonretorno.toUtf8();
        if (!vtq::json::Json::parse(corpo.constData(), corpo.constData() + corpo.size(), nullptr, false).is_array()) {
            dmRotina->gerarLogRotina(processo, QStringLiteral("Resposta de \"GetCategoriesFull\" não é uma lista "
                                                              "JSON: %1").arg(lista.jsonretorno.left(1000)));
            return QString();
        }
        setAsJson(lista.jsonretorno);
        if (!Skipped().empty()) {
            QStringList ignorados;
            for (const auto& m : Skipped()) ignorados << m.text();
            dmRotina->gerarLogRotina(processo, QStringLiteral("Membros ignorados na resposta de \"GetCategoriesFull\": %1")
                                                   .arg(ignorados.join(QStringLiteral("; "))));
        }

        int total = 0;
        QStringList recusadas;
        auto excluir = [&](qint64 id, const QString& nome) {
            ++total;
            if (id <= 0) {   // its id could not be read: nothing to address
                recusadas << QStringLiteral("%1: sem id legível na resposta; não enviada").arg(nome);
                return;
            }
            const TRetornoApi r = dmApiNetHTTP->requesitar(QStringLiteral("DelCategories"), {QString::number(id)},
                                                           {QString()}, QString(), false, json, false, false);
            if (!chamadaAceita(r))
                recusadas << QStringLiteral("%1 (id %2): %3").arg(nome, QString::number(id), motivoRecusa(r));
        };

        for (TItems& nivel1 : Items()) {
            for (TChildren& nivel2 : nivel1.Children()) {
                for (TChildren& nivel3 : nivel2.Children()) {
                    for (TChildren& nivel4 : nivel3.Children()) excluir(nivel4.FId, nivel4.FName);
                    excluir(nivel3.FId, nivel3.FName);
                }
                excluir(nivel2.FId, nivel2.FName);
            }
            excluir(nivel1.FId, nivel1.FName);
        }

        if (recusadas.isEmpty()) return QStringLiteral("Ok.");
        return QStringLiteral("Categorias não excluídas: %1 de %2.\n").arg(recusadas.size()).arg(total) +
               recusadas.join(QLatin1Char('\n'));
    } catch (const EConversionError& e) {
        dmRotina->gerarLogRotina(processo, e.message());
    } catch (const std::exception& e) {
        dmRotina->gerarLogRotina(processo, QString::fromUtf8(e.what()));
    }
    return QString();
}

}  // namespace uGetCategoriesFull
