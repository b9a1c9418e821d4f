/*
 * Sends the products queue's rows to the marketplace and writes back the ids it returns. salvar
 * picks the call from METODO and the grade level, sending a child row to the SKU endpoints and any
 * other row to the product endpoints. resultado reads the answer into the row's RETORNOAPI and
 * JSONRESPONSE, and sets kIdProduto in the row state when an id was accepted or named. atualizarID
 * writes back only when that bit is set.
 */
#include "sync/products/uQueueProducts.h"

#include "api/documents/uSaveProductsResponseErrors.h"
#include "api/documents/uSaveProductsResponseOk.h"
#include "api/documents/uSaveSkusResponseErrors.h"
#include "api/documents/uSaveSkusResponseOk.h"
#include "core/udmPlataforma.h"
#include "sync/products/udmProducts.h"

namespace uQueueProducts {

VTQ_LINHA_MAP(TItems, VTQ_F(FAlteracoesanymarket), VTQ_F(FAltura), VTQ_F(FAtivo), VTQ_F(FCodauxiliar),
              VTQ_F(FCodfuncinclusao), VTQ_F(FCodprod), VTQ_F(FCodprodprinc), VTQ_F(FComprimento), VTQ_F(FDescricao),
              VTQ_F(FEnviaranymarket), VTQ_F(FIdanymarket), VTQ_F(FIdanymarketcor), VTQ_F(FIdanymarketgrade),
              VTQ_F(FIdcategoriaanymarket), VTQ_F(FIdmarcaanymarket), VTQ_F(FIdskuanymarket), VTQ_F(FJsonpost),
              VTQ_F(FJsonresponse), VTQ_F(FLargura), VTQ_F(FNivelgrade), VTQ_F(FPeso), VTQ_F(FPvenda),
              VTQ_F(FQtestdisp), VTQ_F(FQtprodfamilia), VTQ_F(FQtunit), VTQ_F(FUtilizagradeanymarket))

VTQ_FILA_MAP(TQueueProducts)

namespace {

// Process names under which answer reads and their problems are logged: one for 200/201 answers,
// the other for every other status.
const QString kRetorno200 = QStringLiteral("validar.salvar.retorno.200");
const QString kRetornoOutros = QStringLiteral("validar.salvar.retorno.outros");
// TEstadoLinha::idsDoHub: the marketplace accepted the product or named its id, so ids may go back.
constexpr unsigned kIdProduto = 1;

// These are exact, case-sensitive matches. filial() is an empty text when there is no
// dmPlataforma, and that empty value then goes into the parent lookup, the message and the
// write-backs.
bool moverLog(const TItems& pLinha) { return pLinha.FOperacao == QLatin1String("MOVERLOG"); }
bool filho(const TItems& pLinha) { return pLinha.FNivelgrade == QLatin1String("FILHO"); }
QVariant filial() { return QVariant(dmPlataforma ? dmPlataforma->codfilialpadrao : QString()); }

// Before each count and read, the block that fills the queue; log rows keyed by the row's key.
vtq::sync::TComandosFila comandosProdutos() {
    // A copy of the module's commands, so the shared set stays as it is. The three log-key columns
    // are the ones, in the same order, that retirarDaFila binds to the removal statement.
    vtq::sync::TComandosFila c = dmProducts->comandos();
    c.preparo = &dmProducts->qryProcFilaProduto;
    c.chaveLog = {QStringLiteral("CODPROD"), QStringLiteral("CODAUXILIAR"), QStringLiteral("DTINCLUSAO")};
    return c;
}

}  // namespace

TQueueProducts::TQueueProducts() : TFilaCatalogo(QStringLiteral("TQueueProducts"), comandosProdutos) {
    fixarProcesso(QStringLiteral("retirarDaFila"), QStringLiteral("TQueueProducts.retiraDaFila"));
}

// Rows are grouped by FCodprod alone. Each row of the group is removed by binding its CODPROD,
// CODAUXILIAR and DTINCLUSAO, in that order.
bool TQueueProducts::retirarDaFila(TItems& pLinha) {
    pLinha.FDtprocessamento = vtq::vcl::wallClockNow();
    // The product's first row takes all of the product's rows this pass read, each by its key.
    return retirarGrupo(
        pLinha, [](const TItems& l) { return l.FCodprod; },
        [this](const TItems& outra) {
            return motor().executar(dmProducts->remocao, {QVariant(outra.FCodprod), QVariant(outra.FCodauxiliar),
                                                          QVariant(outra.FDtinclusao)});
        });
}

// Looks up the parent's marketplace id by branch and FCodprodprinc. A failed lookup and an empty
// result are treated alike: the reason is set and logged, and the row is not sent. Otherwise the
// first column of the first row becomes FIdanymarket, which PostSkus then takes as its first
// parameter.
bool TQueueProducts::idDoPai(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) const {
    const std::optional<QVariantList> pai =
        motor().consultar(dmProducts->qryConsultaProdPai, {filial(), QVariant(pLinha.FCodprodprinc)});
    if (!pai || pai->isEmpty()) {
        pEstado.motivo =
            QStringLiteral("Produto pai %1 sem id do marketplace na filial %2; o SKU do produto %3 não foi enviado.")
                .arg(QString::number(pLinha.FCodprodprinc), filial().toString(), QString::number(pLinha.FCodprod));
        motor().registrar(QStringLiteral("salvar"), pEstado.motivo);
        return false;
    }
    pLinha.FIdanymarket = pai->front().toLongLong();
    return true;
}

// POST with FILHO fetches the parent id, then calls PostSkus(product id, SKU id). Other POST rows
// call PostProducts with one empty parameter. PATCH with FILHO calls PutSkus(product id, SKU id).
// Other PATCH rows call PatchProducts(product id) as merge-patch JSON. MOVERLOG is checked first,
// so such a row is never sent whatever its METODO. enviada is set only after chamar returns, so
// every early return leaves the row unsent.
void TQueueProducts::salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) {
    using vtq::sync::TMotorFila;
    if (moverLog(pLinha)) {
        pEstado.motivo = QStringLiteral("Movido para o log sem envio ao marketplace (OPERACAO MOVERLOG).");
        return;
    }
    QString chave;
    QStringList parametros;
    QString tipo = QStringLiteral("application/json");
    if (pLinha.FMetodo == QLatin1String("POST")) {
        if (filho(pLinha)) {
            if (!idDoPai(pLinha, pEstado)) return;
            chave = QStringLiteral("PostSkus");
            parametros = {TMotorFila::digitos(pLinha.FIdanymarket), TMotorFila::digitos(pLinha.FIdskuanymarket)};
        } else {
            chave = QStringLiteral("PostProducts");
            parametros = {QString()};
        }
    } else if (pLinha.FMetodo == QLatin1String("PATCH")) {
        if (filho(pLinha)) {
            chave = QStringLiteral("PutSkus");
            parametros = {TMotorFila::digitos(pLinha.FIdanymarket), TMotorFila::digitos(pLinha.FIdskuanymarket)};
        } else {
            chave = QStringLiteral("PatchProducts");
            parametros = {TMotorFila::digitos(pLinha.FIdanymarket)};
            tipo = QStringLiteral("application/merge-patch+json");
        }
    } else {
        pEstado.motivo = TMotorFila::textoMetodo(pLinha.FMetodo, {QStringLiteral("POST"), QStringLiteral("PATCH")});
        return;   // no request: the ids stay as queued, and RETORNOAPI, when empty, tells why
    }
    pEstado.retorno = motor().chamar(chave, parametros, pLinha.FJsonpost, tipo);
    pEstado.enviada = true;
    resultado(pLinha, pEstado);
}

// Only 200 and 201 take the acceptance path; any other status, 204 included, is read as a refusal.
void TQueueProducts::resultado(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) const {
    const TRetornoApi& r = pEstado.retorno;
    if (r.codretorno == 200 || r.codretorno == 201) {
        // An answer without the id it was asked for is no acceptance: nothing of it is taken.
        const auto aceita = [&](auto& ok) {
            // Take a 201 for a SKU with id 0: it gives "Resposta 201 do marketplace sem o id do
            // SKU." and leaves idsDoHub untouched, so nothing is written back. It is logged here
            // only when the answer was read.
            const bool lida = lerResposta(ok, r, kRetorno200);
            if (!lida || ok.FId == 0) {
                pLinha.FRetornoapi = QStringLiteral("Resposta %1 do marketplace sem o id do %2.")
                                         .arg(QString::number(r.codretorno),
                                              filho(pLinha) ? QStringLiteral("SKU") : QStringLiteral("produto"));
                if (lida) motor().registrar(kRetorno200, pLinha.FRetornoapi);
                return false;
            }
            pLinha.FJsonresponse = ok.AsJson();
            return true;
        };
        if (filho(pLinha)) {
            TSaveSkusResponseOk ok;
            if (!aceita(ok)) return;
            pLinha.FIdskuanymarket = ok.FId;
        } else {
            TSaveProductsResponseOk ok;
            if (!aceita(ok)) return;
            pLinha.FIdanymarket = ok.FId;
            pEstado.idsDoHub |= kIdProduto;
            // Because kIdProduto stays set, atualizarID writes the new product id with the SKU id
            // as queued. The log line appends the product code, e.g. "... Produto 123.".
            if (ok.Skus().Count() == 0) {
                // The product is there (its id goes back); the SKU id stays as queued.
                pLinha.FRetornoapi = QStringLiteral("Produto aceito pelo marketplace sem SKU na resposta.");
                motor().registrar(kRetorno200, pLinha.FRetornoapi + QStringLiteral(" Produto ") +
                                                   QString::number(pLinha.FCodprod) + QLatin1Char('.'));
                return;
            }
            pLinha.FIdskuanymarket = ok.Skus()[0].FId;
        }
        pEstado.idsDoHub |= kIdProduto;
        pLinha.FRetornoapi = QStringLiteral("Ok.");
        return;
    }
    const auto recusa = [&](auto& erro) {
        // An unreadable refusal still gets a RETORNOAPI from textoRecusa with an empty message,
        // and JSONRESPONSE is left as it was.
        if (!lerResposta(erro, r, kRetornoOutros)) {
            pLinha.FRetornoapi = vtq::sync::TMotorFila::textoRecusa(r, QString());
            return;
        }
        pLinha.FJsonresponse = erro.AsJson();
        pLinha.FRetornoapi = vtq::sync::TMotorFila::textoRecusa(r, erro.FMessage);
        // A 422 naming the product identifies it; without a name the queued id stays.
        if (r.codretorno == 422 && erro.FResources.FId != 0) {
            // Both the SKU and the product refusal put the named id into FIdanymarket. For
            // example, a 422 naming 987 makes atualizarID write 987 as the product id.
            pLinha.FIdanymarket = erro.FResources.FId;
            pEstado.idsDoHub |= kIdProduto;
        }
    };
    if (filho(pLinha)) {
        TSaveSkusResponseErrors erro;
        recusa(erro);
    } else {
        TSaveProductsResponseErrors erro;
        recusa(erro);
    }
}

// Parameters in order: the product id update takes (id, CODPROD); the packaging update takes (id,
// SKU id, CODPROD, branch, CODAUXILIAR); the stock update takes (branch, CODPROD).
void TQueueProducts::atualizarID(TItems& pLinha, const vtq::sync::TEstadoLinha& pEstado) {
    // Ids and the homologation flag go back only for what the marketplace accepted or named.
    if (moverLog(pLinha) || !(pEstado.idsDoHub & kIdProduto)) return;
    const QVariant codprod(pLinha.FCodprod);
    const QVariant id(pLinha.FIdanymarket);
    // Each write-back catches and logs its own failure.
    motor().passo(QStringLiteral("atualizarID"),
                  [&] { motor().executar(dmProducts->qryProdutoUpdateId, {id, codprod}); });
    motor().passo(QStringLiteral("atualizarIDsku"), [&] {
        motor().executar(dmProducts->qryEmbalagemUpdateId,
                         {id, QVariant(pLinha.FIdskuanymarket), codprod, filial(), QVariant(pLinha.FCodauxiliar)});
    });
    motor().passo(QStringLiteral("atualizarEstoque"),
                  [&] { motor().executar(dmProducts->qryProdutoUpdateEst, {filial(), codprod}); });
}

}  // namespace uQueueProducts
