#include "sync/variations/uQueueVariations.h"

#include "api/documents/uSaveVariationsTypeResponseErrors.h"
#include "api/documents/uSaveVariationsTypeResponseOk.h"
#include "api/documents/uSaveVariationsValueResponseErrors.h"
#include "api/documents/uSaveVariationsValueResponseOk.h"
#include "sync/variations/udmVariations.h"

namespace uQueueVariations {

namespace {

// TEstadoLinha::idsDoHub
constexpr unsigned kIdTipo = 1;
constexpr unsigned kIdValor = 2;

// The routine log's process names of this queue.
QHash<QString, QString> nomesProcessos() {
    const QString base = QStringLiteral("TQueueVariations.sincronizar.");
    const QString retorno = base + QStringLiteral("salvar.retorno.sinc.");
    return {
        {QStringLiteral("retirarDaFila"), base + QStringLiteral("retiraDaFila")},
        {QStringLiteral("salvar"), base + QStringLiteral("salvar")},
        {QStringLiteral("atualizarID"), base + QStringLiteral("atualizarID")},
        {QStringLiteral("gerarLog"), base + QStringLiteral("gerarLog")},
        {QStringLiteral("tipo.200"), retorno + QStringLiteral("tipo.variacao.200")},
        {QStringLiteral("tipo.outros"), retorno + QStringLiteral("tipo.variacao.outros")},
        {QStringLiteral("valor.200"), retorno + QStringLiteral("valor.variacao.200")},
        {QStringLiteral("valor.outros"), retorno + QStringLiteral("valor.variacao.outros")},
    };
}

}   // namespace

VTQ_JSON_MAP(TItems, .field(VTQ_F(FAlteracoescadastro), "ALTERACOESCADASTRO")
                         .field(VTQ_F(FCodfila), "CODFILA")
                         .field(VTQ_F(FCodvariacao), "CODVARIACAO")
                         .field(VTQ_F(FDtinclusao), "DTINCLUSAO", SuppressZeroAttribute{})
                         .field(VTQ_F(FDtprocessamento), "DTPROCESSAMENTO", SuppressZeroAttribute{})
                         .field(VTQ_F(FIdtipovariacaoanymarket), "IDTIPOVARIACAOANYMARKET")
                         .field(VTQ_F(FIdvalorvariacaoanymarket), "IDVALORVARIACAOANYMARKET")
                         .field(VTQ_F(FJsonpostavoidtype), "JSONPOSTAVOIDTYPE")
                         .field(VTQ_F(FJsonpostavoidvalue), "JSONPOSTAVOIDVALUE")
                         .field(VTQ_F(FJsonposttype), "JSONPOSTTYPE")
                         .field(VTQ_F(FJsonpostvalue), "JSONPOSTVALUE")
                         .field(VTQ_F(FJsonresponsetype), "JSONRESPONSETYPE")
                         .field(VTQ_F(FJsonresponsevalue), "JSONRESPONSEVALUE")
                         .field(VTQ_F(FMetodo), "METODO")
                         .field(VTQ_F(FOperacao), "OPERACAO")
                         .field(VTQ_F(FRetornoapi), "RETORNOAPI")
                         .field(VTQ_F(FRetornovodavuz), "RETORNOVODAVUZ")
                         .field(VTQ_F(FTabela), "TABELA")
                         .field(VTQ_F(FTipovariacaoanymarket), "TIPOVARIACAOANYMARKET")
                         .field(VTQ_F(FVariacao), "VARIACAO"))

VTQ_FILA_MAP(TQueueVariations)

TQueueVariations::TQueueVariations()
    : TFilaCatalogo(QStringLiteral("TQueueVariations"), comandosVariacoes, nomesProcessos()) {}

vtq::sync::TComandosFila TQueueVariations::comandosVariacoes() {
    return vtq::sync::TComandosFila::de(dmVariations->qryVariacaoFilaValid, dmVariations->qryVariacaoFila,
                                        dmVariations->qryVariacaoFilaLogEmpty, dmVariations->qryVariacaoFilaLog);
}

bool TQueueVariations::retirarDaFila(TItems& pLinha) {
    return motor().executar(dmVariations->qryVariacaoRemoverFila, {QVariant(pLinha.FCodfila)});
}

template <class TOk, class TErro, class TIdErro>
void TQueueVariations::registrar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado, QString& pResposta, qint64& pId,
                                 unsigned pBit, const QString& pChamada, TIdErro pIdErro) const {
    const TRetornoApi& r = pEstado.retorno;
    if (r.codretorno == 200) {
        TOk ok;
        if (!lerResposta(ok, r, pChamada + QStringLiteral(".200"))) return;
        pResposta = ok.AsJson();
        pLinha.FRetornoapi = QStringLiteral("Ok.");
        // An accepted POST or PUT whose answer names no id leaves the id as queued.
        if (ok.FId == 0 && pLinha.FMetodo != QLatin1String("DELETE")) return;
        pId = ok.FId;
        pEstado.idsDoHub |= pBit;
    } else if (r.codretorno == 204) {
        pLinha.FIdtipovariacaoanymarket = 0;
        pLinha.FIdvalorvariacaoanymarket = 0;
        pLinha.FRetornoapi = QStringLiteral("Ok.");
        pEstado.idsDoHub |= kIdTipo | kIdValor;
    } else {
        TErro erro;
        if (!lerResposta(erro, r, pChamada + QStringLiteral(".outros"))) {
            pLinha.FRetornoapi = vtq::sync::TMotorFila::textoRecusa(r, QString());
            return;
        }
        pResposta = erro.AsJson();
        pLinha.FRetornoapi = vtq::sync::TMotorFila::textoRecusa(r, erro.FMessage);
        // A refusal keeps the queued id unless it names one.
        const qint64 id = pIdErro(erro);
        if (id == 0) return;
        pId = id;
        pEstado.idsDoHub |= pBit;
    }
}

void TQueueVariations::salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) {
    using vtq::sync::TMotorFila;
    pLinha.FDtprocessamento = vtq::vcl::wallClockNow();
    if (!motor().enviar(pLinha.FMetodo, {"PostVariationsTypes", "PutVariationsTypes", "DelVariationsTypes"}, {},
                        {TMotorFila::digitos(pLinha.FIdtipovariacaoanymarket)}, pLinha.FJsonposttype, pEstado))
        return;   // no request: the outcome columns stay as queued
    registrar<TSaveVariationsTypeResponseOk, TSaveVariationsTypeResponseErrors>(
        pLinha, pEstado, pLinha.FJsonresponsetype, pLinha.FIdtipovariacaoanymarket, kIdTipo, QStringLiteral("tipo"),
        [](const TSaveVariationsTypeResponseErrors& e) { return e.FResources.FIdVariationType; });

    // A value needs its type: when the type call left the row without a type id (other than a 0
    // the marketplace gave), the value call is not sent and RETORNOAPI tells the type call's outcome.
    if (pLinha.FIdtipovariacaoanymarket == 0 && !(pEstado.idsDoHub & kIdTipo)) return;

    const QString tipo = TMotorFila::digitos(pLinha.FIdtipovariacaoanymarket);
    motor().enviar(pLinha.FMetodo, {"PostVariationsValues", "PutVariationsValues", "DelVariationsValues"}, {tipo},
                   {tipo, TMotorFila::digitos(pLinha.FIdvalorvariacaoanymarket)}, pLinha.FJsonpostvalue, pEstado);
    registrar<TSaveVariationsValueResponseOk, TSaveVariationsValueResponseErrors>(
        pLinha, pEstado, pLinha.FJsonresponsevalue, pLinha.FIdvalorvariacaoanymarket, kIdValor, QStringLiteral("valor"),
        [](const TSaveVariationsValueResponseErrors& e) { return e.FResources.FIdVariationValue; });
}

void TQueueVariations::atualizarID(TItems& pLinha, const vtq::sync::TEstadoLinha& pEstado) {
    // Only what the marketplace gave goes back, and never a 0 it did not give.
    const bool tipoVazio = pLinha.FIdtipovariacaoanymarket == 0 && !(pEstado.idsDoHub & kIdTipo);
    const bool valorVazio = pLinha.FIdvalorvariacaoanymarket == 0 && !(pEstado.idsDoHub & kIdValor);
    if (pEstado.idsDoHub == 0 || tipoVazio || valorVazio) return;
    const vtq::db::OraQuery* modelo = nullptr;
    if (pLinha.FTabela == QLatin1String("PCGRADE"))
        modelo = &dmVariations->qryVariacaoGradeUpdateId;
    else if (pLinha.FTabela == QLatin1String("PCCOR"))
        modelo = &dmVariations->qryVariacaoCorUpdateId;
    else
        return;   // no ERP table of that name
    motor().executar(*modelo, {QVariant(pLinha.FIdtipovariacaoanymarket), QVariant(pLinha.FIdvalorvariacaoanymarket),
                               QVariant(pLinha.FCodvariacao)});
}

}   // namespace uQueueVariations
