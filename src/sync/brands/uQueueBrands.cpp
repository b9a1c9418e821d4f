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
        return;   // no request: the outcome columns stay as queued

    const TRetornoApi& r = pEstado.retorno;
    const bool excluir = pLinha.FMetodo == QLatin1String("DELETE");
    if (r.codretorno == 200) {
        TSaveBrandsResponseOk ok;
        if (!lerResposta(ok, r)) return;
        pLinha.FJsonresponse = ok.AsJson();
        pLinha.FRetornoapi = QStringLiteral("Ok.");
        // An accepted POST or PUT whose answer names no brand leaves the id as queued.
        if (ok.FId == 0 && !excluir) return;
        pLinha.FIdanymarket = ok.FId;
        pEstado.idsDoHub |= kIdMarca;
    } else if (r.codretorno == 204) {
        pLinha.FIdanymarket = 0;
        pLinha.FRetornoapi = QStringLiteral("Ok.");
        pEstado.idsDoHub |= kIdMarca;
    } else {
        TSaveBrandsResponseErrors erro;
        if (!lerResposta(erro, r)) {
            pLinha.FRetornoapi = vtq::sync::TMotorFila::textoRecusa(r, QString());
            return;
        }
        pLinha.FJsonresponse = erro.AsJson();
        pLinha.FRetornoapi = vtq::sync::TMotorFila::textoRecusa(r, erro.FMessage);
        // A 404 names the brand, or, for a DELETE, confirms it is gone; any other refusal keeps
        // the queued id.
        if (r.codretorno == 404 && (erro.FResources.FIdBrand != 0 || excluir)) {
            pLinha.FIdanymarket = erro.FResources.FIdBrand;
            pEstado.idsDoHub |= kIdMarca;
        }
    }
}

void TQueueBrands::atualizarID(TItems& pLinha, const vtq::sync::TEstadoLinha& pEstado) {
    if (!(pEstado.idsDoHub & kIdMarca)) return;
    motor().executar(dmBrands->qryMarcaUpdateId, {QVariant(pLinha.FIdanymarket), QVariant(pLinha.FCodmarca)});
}

}   // namespace uQueueBrands
