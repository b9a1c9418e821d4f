/*
 * Supplies the categories queue's row steps to the shared catalogue pass. salvar sends the row,
 * resets its id to 0, takes an id back only from a readable answer and fills RETORNOAPI by status.
 * atualizarID then picks the UPDATE for the row's level, FNivel 1 to 4. Between the two steps only
 * the row's id after salvar and the call's state in TEstadoLinha pass.
 */
#include "sync/categories/uQueueCategories.h"

#include "api/documents/uSaveCategoriesResponseErrors.h"
#include "api/documents/uSaveCategoriesResponseOk.h"
#include "sync/categories/udmCategories.h"

namespace uQueueCategories {

VTQ_LINHA_MAP(TItems, VTQ_F(FCategoria), VTQ_F(FCodcategoria), VTQ_F(FCodepto), VTQ_F(FCodsec), VTQ_F(FCodsubcategoria),
              VTQ_F(FDepartamento), VTQ_F(FNivel), VTQ_F(FSecao), VTQ_F(FSubcategoria))

VTQ_FILA_MAP(TQueueCategories)

TQueueCategories::TQueueCategories()
    : TFilaCatalogo(QStringLiteral("TQueueCategories"), [] { return dmCategories->comandos(); }) {}

void TQueueCategories::salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) {
    pLinha.FDtprocessamento = vtq::vcl::wallClockNow();
    const QStringList id{vtq::sync::TMotorFila::digitos(pLinha.FIdanymarket)};
    if (!motor().enviar(pLinha.FMetodo, {"PostCategories", "PutCategories", "DelCategories"}, {}, id, pLinha.FJsonpost,
                        pEstado))
        return;   // no request: the id stays as queued, and RETORNOAPI, when empty, tells why

    // Only an id the answer names goes back into the ERP: an answer that cannot be read names none.
    const TRetornoApi& r = pEstado.retorno;
    // The id is cleared before reading, so a 200 without a readable id, a 204 or an unnamed
    // refusal all leave 0, which atualizarID skips for POST and PUT.
    pLinha.FIdanymarket = 0;
    if (r.codretorno == 200) {
        TSaveCategoriesResponseOk ok;
        if (lerResposta(ok, r)) {
            pLinha.FJsonresponse = ok.AsJson();
            pLinha.FIdanymarket = ok.FId;
        }
        // A DELETE answered 200 is fine with 0; a POST or PUT answered 200 without an id gets
        // textoSemDado's text instead of Ok.
        const bool semId = pLinha.FIdanymarket == 0 && pLinha.FMetodo != QLatin1String("DELETE");
        pLinha.FRetornoapi = semId ? vtq::sync::TMotorFila::textoSemDado(r, QStringLiteral("o id da categoria"))
                                   : QStringLiteral("Ok.");
    } else if (r.codretorno == 204) {
        pLinha.FRetornoapi = QStringLiteral("Ok.");
    } else {
        TSaveCategoriesResponseErrors erro;
        QString mensagem;
        if (lerResposta(erro, r)) {
            pLinha.FJsonresponse = erro.AsJson();
            mensagem = erro.FMessage;
            // Only a 400 error document's resource id is kept; every other refusal leaves 0.
            if (r.codretorno == 400) pLinha.FIdanymarket = erro.FResources.FId;
        }
        pLinha.FRetornoapi = vtq::sync::TMotorFila::textoRecusa(r, mensagem);
    }
}

void TQueueCategories::atualizarID(TItems& pLinha, const vtq::sync::TEstadoLinha& pEstado) {
    const bool excluir = pLinha.FMetodo == QLatin1String("DELETE");
    // Example: a PUT refused with 500 leaves 0 here and returns, so the id already in the ERP
    // survives; a DELETE goes on to the status check.
    if (pLinha.FIdanymarket == 0 && !excluir) return;
    if (excluir) {
        // 0 goes back only when the marketplace confirms the category is gone.
        const int s = pEstado.retorno.codretorno;
        if (!pEstado.enviada || !(s == 200 || s == 204 || s == 404)) return;
    }
    const QVariant id(pLinha.FIdanymarket);
    switch (pLinha.FNivel) {
    case 1:
        motor().executar(dmCategories->qryDeptoUpdateId, {id, QVariant(pLinha.FCodepto)});
        break;
    case 2:
        motor().executar(dmCategories->qrySecUpdateId, {id, QVariant(pLinha.FCodepto), QVariant(pLinha.FCodsec)});
        break;
    case 3:
        motor().executar(dmCategories->qryCatUpdateId, {id, QVariant(pLinha.FCodsec), QVariant(pLinha.FCodcategoria)});
        break;
    case 4:
        motor().executar(dmCategories->qrySubCatUpdateId, {id, QVariant(pLinha.FCodsec), QVariant(pLinha.FCodcategoria),
                                                            QVariant(pLinha.FCodsubcategoria)});
        break;
    default:
        break;   // no ERP table at this level
    }
}

}  // namespace uQueueCategories
