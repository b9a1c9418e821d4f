/*
 * Runs one bulk delete against the hub. executar calls a caller's body, which first calls lerLista
 * to fetch and check the list, then calls excluir once per record. Each call's outcome is counted
 * into the caller's TExclusaoHub, held by reference, and each refused or unanswered record gets a
 * detail line. Whether the body returns or throws, texto turns the counts into the operator's
 * Portuguese answer. falhaLista_ holds why the list read failed, and texto reads it only when
 * listaLida stayed false.
 */
#include "api/bulk/uExclusaoEmMassa.h"

#include "api/http/uMotivoRecusa.h"
#include "api/http/udmApiNetHTTP.h"
#include "core/udmRotina.h"

namespace vtq::api {

namespace {

// Takes the singular word only when the count is exactly 1, so zero takes the plural: contagem(0,
// "excluída", "excluídas") gives "0 excluídas".
QString contagem(qint64 n, const char* pUm, const char* pVarios) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? pUm : pVarios));
}

// An empty string is returned unchanged, since indexing it would go out of range.
QString maiuscula(QString t) {
    if (!t.isEmpty()) t[0] = t[0].toUpper();
    return t;
}

}   // namespace

TExclusaoEmMassa::TExclusaoEmMassa(TExclusaoHub& pResumo, TNomeRegistro pNome, QString pChave, QString pProcesso)
    : resumo_(pResumo), nome_(pNome), chave_(std::move(pChave)), processo_(std::move(pProcesso)) {
    // The summary lives in the caller's document and is reused across runs, so each run starts it
    // from zero.
    resumo_ = TExclusaoHub{};
}

bool TExclusaoEmMassa::lerLista(const QString& pChaveLista, TJsonDTO& pLista, bool pObjeto, const char* pForma) {
    const QString plural = QString::fromUtf8(nome_.plural);
    const TRetornoApi r = dmApiNetHTTP->requesitar(pChaveLista, {QString()}, {QString()}, QString(), false,
                                                   QStringLiteral("application/json"), false, false);
    // Any status other than exactly 200 fails the read, and motivoRecusa's text becomes the
    // operator's reason.
    if (r.codretorno != 200) {
        falhaLista_ = QStringLiteral("Lista de %1 não obtida do AnyMarket: %2.").arg(plural, motivoRecusa(r));
        return false;
    }
    // A 200 whose body is not of the list's shape must not pass for an empty list.
    const QByteArray corpo = r.jsonretorno.toUtf8();
    // Parsed only to check the top-level shape: an object for a page, an array for the category
    // tree.
    const vtq::json::Json lido =
        vtq::json::Json::parse(corpo.constData(), corpo.constData() + corpo.size(), nullptr, false);
    if (pObjeto ? !lido.is_object() : !lido.is_array()) {
        // Only the first 1000 characters of the body go to the log.
        dmRotina->gerarLogRotina(processo_, QStringLiteral("Resposta de \"%1\" não é %2: %3")
                                                .arg(pChaveLista, QString::fromUtf8(pForma), r.jsonretorno.left(1000)));
        falhaLista_ =
            QStringLiteral("A resposta do AnyMarket não é uma lista de %1 (o conteúdo está no log da rotina).")
                .arg(plural);
        return false;
    }
    // The body is loaded into the document only after the shape check passed.
    pLista.setAsJson(r.jsonretorno);
    // Members the loader skipped are logged but do not fail the read.
    if (!pLista.Skipped().empty()) {
        QStringList ignorados;
        for (const auto& m : pLista.Skipped()) ignorados << m.text();
        dmRotina->gerarLogRotina(processo_, QStringLiteral("Membros ignorados na resposta de \"%1\": %2")
                                                .arg(pChaveLista, ignorados.join(QStringLiteral("; "))));
    }
    // Set only here, so texto can tell a failed list read apart from a run that deleted nothing.
    resumo_.listaLida = true;
    return true;
}

void TExclusaoEmMassa::excluir(qint64 pId, const QString& pNome) {
    if (pId <= 0) {   // its id could not be read: nothing to address
        // Counted as refused, so completa() reports false while such a record is left on the hub.
        ++resumo_.recusados;
        detalhes_ << QStringLiteral("%1: sem id legível na resposta; não enviada").arg(pNome);
        return;
    }
    const QString id = QString::number(pId);
    const TRetornoApi r = dmApiNetHTTP->requesitar(chave_, {id}, {QString()}, QString(), false,
                                                   QStringLiteral("application/json"), false, false);
    // Three outcomes: an accepted call counts as deleted; status 0 counts as no answer, where the
    // record may or may not be gone; any other status counts as a refusal and carries the hub's
    // reason.
    if (chamadaAceita(r)) {
        ++resumo_.excluidos;
    } else if (r.codretorno == 0) {
        ++resumo_.semResposta;
        // The transport error is appended only when there is one.
        detalhes_ << QStringLiteral("%1 (id %2): sem resposta do AnyMarket%3")
                         .arg(pNome, id, r.erroretorno.isEmpty() ? QString() : QStringLiteral(": ") + r.erroretorno);
    } else {
        ++resumo_.recusados;
        detalhes_ << QStringLiteral("%1 (id %2): %3").arg(pNome, id, motivoRecusa(r));
    }
}

QString TExclusaoEmMassa::executar(const std::function<void()>& pCorpo) {
    try {
        // On a throw, the counts made before it are kept, and the answer is still built below.
        pCorpo();
    } catch (const EConversionError& e) {
        dmRotina->gerarLogRotina(processo_, e.message());
        resumo_.interrompida = true;
    } catch (const std::exception& e) {
        dmRotina->gerarLogRotina(processo_, QString::fromUtf8(e.what()));
        resumo_.interrompida = true;
    }
    return texto();
}

QString TExclusaoEmMassa::texto() const {
    const QString plural = QString::fromUtf8(nome_.plural);
    const QString interrompida = QStringLiteral("Exclusão interrompida: o motivo está no log da rotina.");
    // With no list read, the answer is falhaLista_ if one was set; otherwise the body threw before
    // or during lerLista.
    if (!resumo_.listaLida) {
        const QString motivo = !falhaLista_.isEmpty() ? falhaLista_ : interrompida;
        return motivo + QStringLiteral("\nNada foi excluído.");
    }
    const qint64 enviados = resumo_.excluidos + resumo_.recusados + resumo_.semResposta;
    // No calls, no unlisted records and no interruption mean the hub's list was empty.
    if (enviados == 0 && resumo_.naoListados == 0 && !resumo_.interrompida)
        return QStringLiteral("Nenhuma %1 cadastrada no AnyMarket: nada foi excluído.")
            .arg(QString::fromUtf8(nome_.singular));

    // For example, 3 accepted and 1 refused with categories gives "Categorias do AnyMarket: 3
    // excluídas, 1 recusada."
    QString cabecalho = QStringLiteral("%1 do AnyMarket: %2, %3")
                            .arg(maiuscula(plural), contagem(resumo_.excluidos, "excluída", "excluídas"),
                                 contagem(resumo_.recusados, "recusada", "recusadas"));
    if (resumo_.semResposta > 0) cabecalho += QStringLiteral(", %1 sem resposta").arg(resumo_.semResposta);
    QStringList texto{cabecalho + QLatin1Char('.')};
    texto << detalhes_;
    if (resumo_.semResposta > 0)
        texto << (resumo_.semResposta == 1
                      ? QStringLiteral("Sem resposta, não se sabe se a %1 foi excluída: confira no AnyMarket.")
                            .arg(QString::fromUtf8(nome_.singular))
                      : QStringLiteral("Sem resposta, não se sabe se as %1 foram excluídas: confira no AnyMarket.")
                            .arg(plural));
    // Only the brand page sets this count, from the total it reports minus the records it carried.
    if (resumo_.naoListados > 0)
        texto << (resumo_.naoListados == 1 ? QStringLiteral("1 %1 não veio na consulta e não foi excluída.")
                                                 .arg(QString::fromUtf8(nome_.singular))
                                           : QStringLiteral("%1 %2 não vieram na consulta e não foram excluídas.")
                                                 .arg(resumo_.naoListados)
                                                 .arg(plural));
    if (resumo_.interrompida) texto << interrompida;
    return texto.join(QLatin1Char('\n'));
}

}   // namespace vtq::api
