#include "sync/brands/uQueueBrands.h"

#include "api/documents/uSaveBrandsResponseErrors.h"
#include "api/documents/uSaveBrandsResponseOk.h"
#include "sync/brands/udmBrands.h"

namespace uQueueBrands {

namespace {
constexpr unsigned kIdMarca = 1;   // TEstadoLinha::idsDoHub: IDANYMARKET came from the marketplace
}

VTQ_JSON_MAP(TItems, .field(VTQ_F(FAlteracoescadastro), "ALTERACOESCADASTRO")
                         .field(VTQ_F(FCodfila), "CODFILA")
                         .field(VTQ_F(FCodmarca), "CODMARCA")
                         .field(VTQ_F(FDtinclusao), "DTINCLUSAO", SuppressZeroAttribute{})
                         .field(VTQ_F(FDtprocessamento), "DTPROCESSAMENTO", SuppressZeroAttribute{})
                         .field(VTQ_F(FIdanymarket), "IDANYMARKET")
                         .field(VTQ_F(FJsonpost), "JSONPOST")
                         .field(VTQ_F(FJsonpostavoid), "JSONPOSTAVOID")
                         .field(VTQ_F(FJsonresponse), "JSONRESPONSE")
                         .field(VTQ_F(FMarca), "MARCA")
                         .field(VTQ_F(FMetodo), "METODO")
                         .field(VTQ_F(FOperacao), "OPERACAO")
                         .field(VTQ_F(FRetornoapi), "RETORNOAPI")
                         .field(VTQ_F(FRetornovodavuz), "RETORNOVODAVUZ")
                         .field(VTQ_F(FTabela), "TABELA"))

VTQ_FILA_MAP(TQueueBrands)

TQueueBrands::TQueueBrands() : TFilaCatalogo(QStringLiteral("TQueueBrands"), comandosMarcas) {}

vtq::sync::TComandosFila TQueueBrands::comandosMarcas() {
    return vtq::sync::TComandosFila::de(dmBrands->qryMarcaFilaValid, dmBrands->qryMarcaFila,
                                        dmBrands->qryMarcaFilaLogEmpty, dmBrands->qryMarcaFilaLog);
}

bool TQueueBrands::retirarDaFila(TItems& pLinha) {
    return motor().executar(dmBrands->qryMarcaRemoverFila, {QVariant(pLinha.FCodfila)});
}

void TQueueBrands::salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) {
    pLinha.FDtprocessamento = vtq::vcl::wallClockNow();
    const QStringList id{vtq::sync::TMotorFila::digitos(pLinha.FIdanymarket)};
    if (!motor().enviar(pLinha.FMetodo, {"PostBrands", "PutBrands", "DelBrands"}, {}, id, pLinha.FJsonpost, pEstado))
        return;   // no request: the ids stay as queued, and RETORNOAPI, when empty, tells why

    const TRetornoApi& r = pEstado.retorno;
    vtq::sync::TRespostaId resposta;
    if (vtq::sync::TMotorFila::aceita(r)) {
        TSaveBrandsResponseOk ok;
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
    if (vtq::sync::TMotorFila::aplicarId(pLinha.FMetodo, r, resposta, QStringLiteral("o id da marca"),
                                         pLinha.FIdanymarket, pLinha.FRetornoapi))
        pEstado.idsDoHub |= kIdMarca;
}

void TQueueBrands::atualizarID(TItems& pLinha, const vtq::sync::TEstadoLinha& pEstado) {
    if (!(pEstado.idsDoHub & kIdMarca)) return;
    motor().executar(dmBrands->qryMarcaUpdateId, {QVariant(pLinha.FIdanymarket), QVariant(pLinha.FCodmarca)});
}

}   // namespace uQueueBrands
