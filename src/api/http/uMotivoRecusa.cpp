/*
 * Turns a TRetornoApi into an operator's text. Status 0 means no answer and yields its error text;
 * any other status is paired with the "message" of the JSON error body, or else with the status
 * text.
 */
#include "api/http/uMotivoRecusa.h"

#include "api/http/udmApiNetHTTP.h"
#include "api/json/Pkg.Json.DTO.h"

namespace {

// Any error answer: only its message is wanted here.
class TMensagem {
public:
    QString FMessage;
    VTQ_JSON_CLASS
};

VTQ_JSON_MAP(TMensagem, .field(VTQ_F(FMessage), "message"))

}  // namespace

bool chamadaAceita(const TRetornoApi& pRetorno) {
    return pRetorno.codretorno >= 200 && pRetorno.codretorno < 300;
}

QString motivoRecusa(const TRetornoApi& pRetorno) {
    if (pRetorno.codretorno == 0)
        return pRetorno.erroretorno.isEmpty() ? QStringLiteral("sem resposta do marketplace") : pRetorno.erroretorno;
    const QString mensagem = mensagemDaRecusa(pRetorno);   // else the status text still says enough
    const QString texto = !mensagem.isEmpty() ? mensagem : pRetorno.msgretorno;
    // Example: status 404 with no message and a status text of "Not Found" gives "404 Not Found";
    // with no text at all, just "404".
    return texto.isEmpty() ? QString::number(pRetorno.codretorno)
                           : QStringLiteral("%1 %2").arg(pRetorno.codretorno).arg(texto);
}

QString mensagemDaRecusa(const TRetornoApi& pRetorno) {
    TMensagem erro;
    // A body that does not convert yields an empty message, so the caller falls back to the status
    // text.
    try {
        vtq::json::fromJson(erro, pRetorno.jsonretorno);
    } catch (const EConversionError&) {
        return QString();
    }
    return erro.FMessage;
}
