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

VTQ_LINHA_MAP(TItems, VTQ_F(FCodvariacao), VTQ_F(FIdtipovariacaoanymarket), VTQ_F(FIdvalorvariacaoanymarket),
              VTQ_F(FJsonpostavoidtype), VTQ_F(FJsonpostavoidvalue), VTQ_F(FJsonposttype), VTQ_F(FJsonpostvalue),
              VTQ_F(FJsonresponsetype), VTQ_F(FJsonresponsevalue), VTQ_F(FTipovariacaoanymarket), VTQ_F(FVariacao))

VTQ_FILA_MAP(TQueueVariations)

TQueueVariations::TQueueVariations()
    : TFilaCatalogo(
          QStringLiteral("TQueueVariations"), [] { return dmVariations->comandos(); }, nomesProcessos()) {}

template <class TOk, class TErro, class TIdErro>
bool TQueueVariations::registrar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado, QString& pResposta, qint64& pId,
                                 unsigned pBit, const QString& pChamada, const QString& pDado, QString& pTexto,
                                 TIdErro pIdErro) const {
    const TRetornoApi& r = pEstado.retorno;
    vtq::sync::TRespostaId resposta;
    if (vtq::sync::TMotorFila::aceita(r)) {
        TOk ok;
        if (r.codretorno == 200 && lerResposta(ok, r, pChamada + QStringLiteral(".200"))) {
            pResposta = ok.AsJson();
            resposta.id = ok.FId;
        }
    } else {
        TErro erro;
        if (lerResposta(erro, r, pChamada + QStringLiteral(".outros"))) {
            pResposta = erro.AsJson();
            resposta.mensagem = erro.FMessage;
            resposta.id = pIdErro(erro);   // a refusal keeps the queued id unless it names one
        }
    }
    const bool doHub = vtq::sync::TMotorFila::aplicarId(pLinha.FMetodo, r, resposta, pDado, pId, pTexto);
    if (doHub) pEstado.idsDoHub |= pBit;
    return doHub;
}

void TQueueVariations::salvar(TItems& pLinha, vtq::sync::TEstadoLinha& pEstado) {
    using vtq::sync::TMotorFila;
    pLinha.FDtprocessamento = vtq::vcl::wallClockNow();
    const qint64 tipoNaFila = pLinha.FIdtipovariacaoanymarket;
    if (!motor().enviar(pLinha.FMetodo, {"PostVariationsTypes", "PutVariationsTypes", "DelVariationsTypes"}, {},
                        {TMotorFila::digitos(tipoNaFila)}, pLinha.FJsonposttype, pEstado))
        return;   // no request: the ids stay as queued, and RETORNOAPI, when empty, tells why
    QString tipo;
    const bool tipoDoHub = registrar<TSaveVariationsTypeResponseOk, TSaveVariationsTypeResponseErrors>(
        pLinha, pEstado, pLinha.FJsonresponsetype, pLinha.FIdtipovariacaoanymarket, kIdTipo, QStringLiteral("tipo"),
        QStringLiteral("o id do tipo de variação"), tipo,
        [](const TSaveVariationsTypeResponseErrors& e) { return e.FResources.FId; });
    // The type is as the row needs it when the marketplace took the call, or, for a POST, named the
    // type that exists already.
    const bool tipoOk = TMotorFila::aceita(pEstado.retorno) || (pLinha.FMetodo == QLatin1String("POST") && tipoDoHub);

    // A value needs its type: when the type call left the row without a type id (other than a 0
    // the marketplace gave), the value call is not sent and RETORNOAPI tells the type call's outcome.
    if (pLinha.FIdtipovariacaoanymarket == 0 && !tipoDoHub) {
        pLinha.FRetornoapi = tipo;
        return;
    }
    // A DELETE removes the value under the type it was queued with, even when the type is gone.
    const QString idTipo =
        TMotorFila::digitos(pLinha.FMetodo == QLatin1String("DELETE") ? tipoNaFila : pLinha.FIdtipovariacaoanymarket);
    motor().enviar(pLinha.FMetodo, {"PostVariationsValues", "PutVariationsValues", "DelVariationsValues"}, {idTipo},
                   {idTipo, TMotorFila::digitos(pLinha.FIdvalorvariacaoanymarket)}, pLinha.FJsonpostvalue, pEstado);
    QString valor;
    registrar<TSaveVariationsValueResponseOk, TSaveVariationsValueResponseErrors>(
        pLinha, pEstado, pLinha.FJsonresponsevalue, pLinha.FIdvalorvariacaoanymarket, kIdValor, QStringLiteral("valor"),
        QStringLiteral("o id do valor de variação"), valor,
        [](const TSaveVariationsValueResponseErrors& e) { return e.FResources.FId; });
    // A type call that did not do its part shows beside the value's outcome.
    pLinha.FRetornoapi =
        tipoOk ? valor : QStringLiteral("Tipo de variação: %1 | Valor de variação: %2").arg(tipo, valor);
}

void TQueueVariations::atualizarID(TItems& pLinha, const vtq::sync::TEstadoLinha& pEstado) {
    // Each id goes back only when the marketplace gave it or confirmed it gone; the other keeps
    // what the ERP row holds (a null keeps the column).
    const auto id = [&](qint64 pId, unsigned pBit) {
        return (pEstado.idsDoHub & pBit) ? QVariant(pId) : QVariant(QMetaType::fromType<qint64>());
    };
    if (!(pEstado.idsDoHub & (kIdTipo | kIdValor))) return;
    const vtq::db::OraQuery* modelo = nullptr;
    if (pLinha.FTabela == QLatin1String("PCGRADE"))
        modelo = &dmVariations->qryVariacaoGradeUpdateId;
    else if (pLinha.FTabela == QLatin1String("PCCOR"))
        modelo = &dmVariations->qryVariacaoCorUpdateId;
    else
        return;   // no ERP table of that name
    motor().executar(*modelo, {id(pLinha.FIdtipovariacaoanymarket, kIdTipo),
                               id(pLinha.FIdvalorvariacaoanymarket, kIdValor), QVariant(pLinha.FCodvariacao)});
}

}   // namespace uQueueVariations
