/*
 * Runs the operator's order operations as statements on the routine or ERP session and as hub
 * calls, and turns each result into a TDesfechoPedido through desfecho. executar fills a statement
 * template with bound values, runs it on a query named after a component and swallows what it
 * throws. semFalha runs a body and rolls the routine session back when the body throws. The
 * reimport is split in two: prepararReimportacao checks the ERP and fetches the hub's answer, and
 * reimportarPedido imports exactly that answer.
 */
#include "sync/orders/uOperacoesPedido.h"

#include <exception>

#include "api/http/uMotivoRecusa.h"
#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "core/uhelOraQuery.h"
#include "sync/engine/TMotorFila.h"
#include "sync/orders/uAtualizacaoPedido.h"
#include "sync/orders/uQueueStatusOrderPayment.h"
#include "sync/orders/uReimportacaoPedido.h"
#include "sync/orders/udmOrders.h"

using vtq::db::OraQuery;

namespace vtq::sync {

namespace {

using A = TDesfechoPedido::Aviso;

QString numero(qint64 n) {
    return QString::number(n);
}

// alterou is false unless passed; here only the Importado outcome passes true.
TDesfechoPedido desfecho(A pAviso, const QString& pTexto, bool pAlterou = false) {
    TDesfechoPedido d;
    d.aviso = pAviso;
    d.texto = pTexto;
    d.alterou = pAlterou;
    return d;
}

// A statement filled with bound values and run on a twin of pGemeo's name on pSessao; committed,
// or rolled back and skipped when it fails.
bool executar(vtq::db::OraSession* pSessao, const char* pGemeo, const char* pSql, const std::vector<SqlArg>& pValores) {
    try {
        OraQuery gemea(pSessao, QString::fromLatin1(pGemeo));
        return THelOraQuery(gemea).Executar(preencherSQL(QString::fromUtf8(pSql), pValores), false, false);
    } catch (const std::exception&) {   // a template that does not take the values
        return false;
    }
}

// Null when the routine data module does not exist.
vtq::db::OraSession* sessaoRotina() {
    return dmRotina ? &dmRotina->dbLogin : nullptr;
}

// Swallows its own failure so it can end a failed operation without throwing again.
void rollbackRotina() {
    try {
        if (dmRotina) dmRotina->dbLogin.rollback();
    } catch (const std::exception&) {
    }
}

TDesfechoPedido jaNoErp(qint64 n, qint64 pNumped) {
    return desfecho(A::Atencao, QStringLiteral("Pedido %1 já importado com sucesso pela integradora: pedido %2 no ERP. "
                                               "Nada foi alterado.")
                                    .arg(numero(n), numero(pNumped)));
}

}   // namespace

bool semFalha(const std::function<void()>& pCorpo) {
    try {
        pCorpo();
        return true;
    } catch (const std::exception&) {
    } catch (...) {
    }
    // Reached only when pCorpo threw; a body that ran through leaves commits to its own
    // statements.
    rollbackRotina();
    return false;
}

bool importarPedidoErp(qint64 pNumpedRca) {
    try {
        // The import statement's text is dmOrders->qryIntegracao's, filled with the default
        // branch, the default user and the order number, and run on its own query on the routine
        // session.
        OraQuery exec(sessaoRotina(), QStringLiteral("qryIntegrarPedidoExec"));
        const BoundSql sql = preencherSQL(
            dmOrders->qryIntegracao.sqlText(),
            {QVariant(dmPlataforma->codfilialpadrao), QVariant(dmPlataforma->codusurpadrao), QVariant(pNumpedRca)});
        exec.setSqlText(sql.sql);
        exec.setParams(sql.params);
        exec.execSql();
        dmRotina->dbLogin.commit();
        return true;
    } catch (const std::exception&) {
        rollbackRotina();
    }
    return false;
}

void purgarImportacaoPedido(qint64 pNumpedRca) {
    // Runs in kPurgaImportacao's order: the items' delete tests that a header of this integration
    // exists, so it has to run before the header's own delete. A failed statement does not stop
    // the next.
    for (const TComandoPurga& c : kPurgaImportacao) executar(sessaoRotina(), c.gemeo, c.sql, {QVariant(pNumpedRca)});
}

TDesfechoPedido reprocessarPedido(qint64 pNumpedRca) {
    TDesfechoPedido d;
    // alterou is semFalha's answer, true unless the body threw; the header is reopened before the
    // import runs.
    d.alterou = semFalha([&] {
        executar(sessaoRotina(), "qryUpdatePCPEDCFVExec", kReabrirPedidoWeb,
                 {QVariant(pNumpedRca), QVariant(dmPlataforma->codfilialpadrao)});
        importarPedidoErp(pNumpedRca);
    });
    return d;
}

TDesfechoPedido atualizarClientePedido(qint64 pNumpedRca, qint64 pCodCli, vtq::db::OraSession* pSessaoErp) {
    const QVariant n(pNumpedRca);
    const QVariant c(pCodCli);
    TDesfechoPedido d;
    d.alterou = semFalha([&] {
        // Values in placeholder order: the customer for CODCLI, the customer again for the CGC
        // subquery, then the order number.
        executar(pSessaoErp, "qryUpdateCadCliExec", kClientePedidoWeb, {c, c, n});
        executar(pSessaoErp, "qryUpdateCadCliExec", kClienteItensWeb, {c, n});
    });
    return d;
}

TDesfechoPedido atualizarPagamentoPedido(qint64 pNumpedRca) {
    QString resposta, resumo;
    bool alterou = false;
    // A throw leaves resposta empty, which ends in the empty outcome below: nothing told.
    semFalha([&] {
        TQueueStatusOrderPayment doc;
        resposta = doc.atualizar(pNumpedRca);
        resumo = doc.resumo();
        alterou = doc.alterouErp();
    });
    // "Ok" with a change puts the success line above the summary; "Ok" with no change shows the
    // summary alone.
    if (resposta == QLatin1String("Ok"))
        return desfecho(
            A::Informacao,
            alterou ? QStringLiteral("Status de pagamento do pedido atualizado com sucesso!\r") + resumo : resumo);
    if (!resposta.isEmpty())
        return desfecho(
            A::Atencao,
            QStringLiteral("Status de pagamento do pedido %1 não atualizado:\r%2").arg(numero(pNumpedRca), resposta));
    return {};
}

void atualizarPedidosDaPlataforma(const QList<qint64>& pNumeros, const std::function<void(int, int)>& pAvanco) {
    const int total = static_cast<int>(pNumeros.size());
    int posicao = 0;
    for (const qint64 n : pNumeros) {
        // The position counts from 1 and is told before each refresh: three orders give (1,3),
        // (2,3), (3,3).
        if (pAvanco) pAvanco(++posicao, total);
        atualizarPedidoDaPlataforma(n);
    }
}

TPreparoReimportacao prepararReimportacao(qint64 pNumpedRca) {
    const qint64 n = pNumpedRca;
    TPreparoReimportacao p;
    try {
        const QVariantList erp = consultarAvulsa(dmOrders->qryPedidoErp, {QVariant(n)});
        // No row, or a null number, reads as 0: not in the ERP.
        const qint64 numped = erp.isEmpty() ? 0 : erp.front().toLongLong();
        if (numped != 0) {
            p.recusa = jaNoErp(n, numped);
            return p;
        }
    } catch (const std::exception&) {   // the import checks again in its transaction
    }
    // Without the HTTP module, a default answer goes through the checks below like any other.
    const TRetornoApi r = dmApiNetHTTP ? dmApiNetHTTP->requesitar(QStringLiteral("GetOrdersID"), {numero(n)}, {},
                                                                  QString(), false, QStringLiteral("application/json"))
                                       : TRetornoApi{};
    // 404 is told apart because the hub does not know the number; any other code but 200 is
    // reported with its refusal reason.
    if (r.codretorno == 404) {
        p.recusa = desfecho(
            A::Atencao, QStringLiteral("Pedido %1 não encontrado na plataforma. Nada foi alterado.").arg(numero(n)));
        return p;
    }
    if (r.codretorno != 200) {
        p.recusa = desfecho(
            A::Atencao, QStringLiteral("Não foi possível consultar o pedido %1 na plataforma: %2\rNada foi alterado.")
                            .arg(numero(n), motivoRecusa(r)));
        return p;
    }
    p.resposta = r;
    return p;
}

TDesfechoPedido reimportarPedido(qint64 pNumpedRca, const TRetornoApi& pResposta) {
    using D = TReimportacao::Desfecho;
    const qint64 n = pNumpedRca;
    TReimportacao r;
    // A throw inside semFalha leaves r as set here, carrying this reason.
    r.motivo = QStringLiteral("a importação foi interrompida.");
    semFalha([&] { r = importarDaResposta(n, pResposta); });
    switch (r.desfecho) {
        case D::Importado:
            // Both texts count as a change: with numped 0 the import ran but the ERP generated no
            // order.
            return desfecho(
                A::Informacao,
                r.numped != 0 ? QStringLiteral("Pedido %1 importado da plataforma: pedido %2 gerado no ERP.")
                                    .arg(numero(n), numero(r.numped))
                              : QStringLiteral("Pedido %1 importado da plataforma, mas o ERP não gerou o pedido: veja "
                                               "o log de importação do pedido.")
                                    .arg(numero(n)),
                true);
        case D::JaNoErp:
            return jaNoErp(n, r.numped);
        case D::EmOutroLugar:
            return desfecho(A::Atencao,
                            QStringLiteral("O pedido %1 está sendo importado neste momento por outra rotina "
                                           "(sincronizador ou outra estação). Nada foi alterado; tente de "
                                           "novo em instantes.")
                                .arg(numero(n)));
        case D::NaoImportavel:
            return desfecho(A::Atencao, QStringLiteral("O pedido %1 está com status \"%2\" na plataforma e não é "
                                                       "importado. Nada foi alterado.")
                                            .arg(numero(n), uQueueStatusOrderPayment::nomeStatusPedido(r.status)));
        // Falhou leaves the switch for the failure text with r.motivo.
        case D::Falhou:
            break;
    }
    return desfecho(A::Atencao,
                    QStringLiteral("Pedido %1 não importado: %2\rNada foi alterado.").arg(numero(n), r.motivo));
}

}   // namespace vtq::sync
