/*
 * Supplies the brands queue's row steps to the shared catalogue pass. salvar sends one row by its
 * METODO and turns the answer into an id and RETORNOAPI; atualizarID then writes that id into
 * PCMARCA only when salvar set the kIdMarca bit in the row state's idsDoHub. The pass runs salvar
 * before atualizarID, and the two share only the row and its TEstadoLinha.
 */
#include "sync/brands/uQueueBrands.h"

#include "api/documents/uSaveBrandsResponseErrors.h"
#include "api/documents/uSaveBrandsResponseOk.h"
#include "sync/brands/udmBrands.h"

namespace uQueueBrands {

namespace {
constexpr unsigned kIdMarca = 1;   // TEstadoLinha::idsDoHub: IDANYMARKET came from the marketplace
}

VTQ_LINHA_MAP(TItems, VTQ_F(FCodmarca), VTQ_F(FMarca))

VTQ_FILA_MAP(TQueueBrands)

TQueueBrands::TQueueBrands() : TFilaCatalogo(QStringLiteral("TQueueBrands"), [] { return dmBrands->comandos(); }) {}

void TQueueBrands::salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) {
    pLinha.FDtprocessamento = vtq::vcl::wallClockNow();
    const QStringList id{vtq::sync::TMotorFila::digitos(pLinha.FIdanymarket)};
    if (!motor().enviar(pLinha.FMetodo, {"PostBrands", "PutBrands", "DelBrands"}, {}, id, pLinha.FJsonpost, pEstado))
        return;   // no request: the ids stay as queued, and RETORNOAPI, when empty, tells why

    const TRetornoApi& r = pEstado.retorno;
    vtq::sync::TRespostaId resposta;
    if (vtq::sync::TMotorFila::aceita(r)) {
        TSaveBrandsResponseOk ok;
        // Only a 200 carries a body to read here; any other accepted status leaves resposta
        // without an id, and aplicarId decides from the status and METODO alone.
        if (r.codretorno == 200 && lerResposta(ok, r)) {
            pLinha.FJsonresponse = ok.AsJson();
            resposta.id = ok.FId;
        }
    } else {
        TSaveBrandsResponseErrors erro;
        if (lerResposta(erro, r)) {
            pLinha.FJsonresponse = erro.AsJson();
            resposta.mensagem = erro.FMessage;
            // Only a 404 names the brand; other refusals keep the queued id.
            if (r.codretorno == 404) resposta.id = erro.FResources.FId;
        }
    }
    // Setting the bit is what lets atualizarID run its UPDATE; when aplicarId returns false,
    // PCMARCA is left untouched.
    if (vtq::sync::TMotorFila::aplicarId(pLinha.FMetodo, r, resposta, QStringLiteral("o id da marca"),
                                         pLinha.FIdanymarket, pLinha.FRetornoapi))
        pEstado.idsDoHub |= kIdMarca;
}

void TQueueBrands::atualizarID(TItems& pLinha, const vtq::sync::TEstadoLinha& pEstado) {
    if (!(pEstado.idsDoHub & kIdMarca)) return;
    motor().executar(dmBrands->qryMarcaUpdateId, {QVariant(pLinha.FIdanymarket), QVariant(pLinha.FCodmarca)});
}

}   // namespace uQueueBrands
