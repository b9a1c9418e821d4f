#include "api/http/udmApiNetHTTP.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <exception>
#include <vector>

#include "api/http/HttpTransport.h"
#include "api/http/TokenPacer.h"
#include "platform/os/SpecialFolders.h"

TdmApiNetHTTP* dmApiNetHTTP = nullptr;

namespace vtq::api {

namespace {
std::mutex gSettingsMutex;
HttpSettings gSettings;
}  // namespace

void setHttpSettings(const HttpSettings& settings)
{
    std::lock_guard lock(gSettingsMutex);
    gSettings = settings;
}

HttpSettings httpSettings()
{
    std::lock_guard lock(gSettingsMutex);
    return gSettings;
}

}  // namespace vtq::api

namespace {

using vtq::api::detail::Falha;

const QString kDiretorioNil = QStringLiteral("##DiretorioNIL");

// Replaces the "%s" of `padrao`, in order, by `textos` (literally: the texts are never read as a
// format). Texts without a placeholder are ignored; false when a placeholder has no text.
// For a URL each text is percent-encoded, so an identifier cannot change the path or the query,
// and the result is trimmed; a text that ends the pattern loses its trailing blanks, as it would
// in the trimmed URL.
bool preencher(const QString& padrao, const QStringList& textos, bool url, QString& saida)
{
    const QString p = url ? padrao.trimmed() : padrao;
    QString r;
    r.reserve(p.size() + 32);
    qsizetype usados = 0;
    qsizetype i = 0;
    while (i < p.size()) {
        if (p[i] == QLatin1Char('%') && i + 1 < p.size() && p[i + 1] == QLatin1Char('s')) {
            if (usados >= textos.size()) return false;
            QString texto = textos[usados++];
            if (url) {
                if (i + 2 == p.size()) {
                    while (!texto.isEmpty() && texto.back().isSpace()) texto.chop(1);
                }
                r += QString::fromLatin1(QUrl::toPercentEncoding(texto));
            } else {
                r += texto;
            }
            i += 2;
        } else {
            r += p[i++];
        }
    }
    saida = url ? r.trimmed() : r;
    return true;
}

int valorHex(QChar h) {
    const char16_t u = h.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    return -1;
}

// The JSON escape at t[i] (a backslash): its length, with the UTF-16 unit it stands for in `c`;
// 0 when it is none (a reader refuses it, so it stays as written).
qsizetype escapeJson(QStringView t, qsizetype i, QChar& c) {
    if (i + 1 >= t.size()) return 0;
    static constexpr char16_t kEscrito[] = u"\"\\/bfnrt";
    static constexpr char16_t kLido[] = u"\"\\/\b\f\n\r\t";
    const char16_t e = t[i + 1].unicode();
    for (std::size_t k = 0; k + 1 < std::size(kEscrito); ++k) {
        if (kEscrito[k] != e) continue;
        c = QChar(kLido[k]);
        return 2;
    }
    if (e != u'u') return 0;
    if (i + 6 > t.size()) return 0;
    char16_t u = 0;
    for (qsizetype k = i + 2; k < i + 6; ++k) {
        const int h = valorHex(t[k]);
        if (h < 0) return 0;
        u = char16_t(u * 16 + h);
    }
    c = QChar(u);
    return 6;
}

// `segredos` masked in `texto` as a JSON reader sees it: each run between unescaped quotes (a
// string's content, or what lies between strings) is read with its escapes undone, and where a
// secret shows there, what it was written with ("\u0074oken", "a\/b") becomes "***". The rest of
// the text stays as it came.
QString semSegredoEscapado(const QString& texto, const QStringList& segredos) {
    const QStringView bruto(texto);
    qsizetype barra = bruto.indexOf(QLatin1Char('\\'));
    if (barra < 0) return texto;
    QString saida;
    saida.reserve(texto.size());
    QString lido;                    // a run with its escapes undone
    std::vector<qsizetype> origem;   // where each unit of it starts in the text, and where the run ends
    std::vector<std::pair<qsizetype, qsizetype>> achados;   // where a secret shows in the run, and its length
    std::vector<bool> oculto;
    qsizetype i = 0;
    while (i < bruto.size()) {
        if (barra >= 0 && barra < i) barra = bruto.indexOf(QLatin1Char('\\'), i);
        // The run up to the next quote; one that holds no escape reads as it is written, and the
        // plain replacement sees it so.
        const qsizetype aspas = bruto.indexOf(QLatin1Char('"'), i);
        const qsizetype fim = aspas < 0 ? bruto.size() : aspas;
        if (barra < 0 || barra > fim) {
            saida += bruto.mid(i, fim - i);
            i = fim;
        } else {
            const qsizetype inicio = i;
            lido.clear();
            origem.clear();
            while (i < bruto.size() && bruto[i] != QLatin1Char('"')) {
                QChar c = bruto[i];
                const qsizetype n = c == QLatin1Char('\\') ? escapeJson(bruto, i, c) : 0;
                origem.push_back(i);
                lido += c;
                i += n > 0 ? n : 1;
            }
            origem.push_back(i);
            achados.clear();
            for (const QString& s : segredos) {
                for (qsizetype p = lido.indexOf(s); p >= 0; p = lido.indexOf(s, p + s.size()))
                    achados.emplace_back(p, s.size());
            }
            if (achados.empty()) {
                saida += bruto.mid(inicio, i - inicio);
            } else {
                oculto.assign(lido.size(), false);
                for (const auto& [p, n] : achados) std::fill(oculto.begin() + p, oculto.begin() + p + n, true);
                for (qsizetype k = 0; k < lido.size(); ++k) {
                    if (!oculto[k])
                        saida += bruto.mid(origem[k], origem[k + 1] - origem[k]);
                    else if (k == 0 || !oculto[k - 1])
                        saida += QStringLiteral("***");
                }
            }
        }
        if (i >= bruto.size()) break;
        saida += QLatin1Char('"');
        ++i;
    }
    return saida;
}

// Keeps the authentication value out of every text the call produces: no message is built from
// it, and a library text or an answer that quotes it has it masked, written as it is or with JSON
// escapes (whatever reads the answer as JSON, a refusal's message or a document stored again,
// would undo them). Very short values are left alone, as replacing them would garble the message.
QString semSegredo(QString texto, const QString& token)
{
    constexpr qsizetype kMinimo = 6;
    if (token.size() < kMinimo) return texto;
    QStringList segredos{token};
    const QString ultima = token.mid(token.lastIndexOf(QLatin1Char(' ')) + 1);   // "Bearer <token>"
    if (ultima.size() >= kMinimo && ultima != token) segredos << ultima;
    texto = semSegredoEscapado(texto, segredos);
    for (const QString& s : segredos) texto.replace(s, QStringLiteral("***"));
    return texto;
}

QString motivoFalha(Falha f)
{
    switch (f) {
    case Falha::Conexao: return QStringLiteral("Sem conexão com o servidor");
    case Falha::ServidorDesconhecido:
        return QStringLiteral("Sem conexão com o servidor: nome do servidor não encontrado");
    case Falha::TempoEsgotado: return QStringLiteral("Tempo esgotado aguardando o servidor");
    case Falha::Tls: return QStringLiteral("Falha na conexão segura (TLS) com o servidor");
    case Falha::RespostaVazia:
        return QStringLiteral("Conexão interrompida pelo servidor sem resposta (resposta vazia)");
    case Falha::Interrompida:
        return QStringLiteral("Conexão interrompida durante a troca de dados com o servidor");
    case Falha::RespostaIncompleta:
        return QStringLiteral("Conexão interrompida pelo servidor antes do fim da resposta (resposta incompleta)");
    case Falha::RespostaGrande: return QStringLiteral("Resposta maior que o limite aceito");
    case Falha::Outra:
    case Falha::Nenhuma: break;
    }
    return QStringLiteral("Falha na chamada HTTP");
}

std::string cabecalho(const QString& nome, const QString& valor)
{
    // "Name;" is libcurl's form for a header with an empty value.
    if (valor.isEmpty()) return (nome + QLatin1Char(';')).toStdString();
    return (nome + QStringLiteral(": ") + valor).toStdString();
}

// The first header line holding a line break, which would end it and start a header of the
// text's making; its name goes to `nome`.
bool cabecalhoComQuebra(const std::vector<std::string>& linhas, QString& nome)
{
    for (const auto& l : linhas) {
        if (l.find_first_of("\r\n") == std::string::npos) continue;
        nome = QString::fromStdString(l.substr(0, l.find_first_of(":;\r\n")));
        return true;
    }
    return false;
}

bool metodoValido(const QString& m)
{
    return m == QLatin1String("GET") || m == QLatin1String("POST") || m == QLatin1String("PUT")
        || m == QLatin1String("PATCH") || m == QLatin1String("DELETE");
}

}  // namespace

TdmApiNetHTTP::TdmApiNetHTTP(TResolvedorEndpoint pResolvedor, TRegistroDetalhe pRegistro, TEncerramento pEncerramento)
    : TDataModule(QStringLiteral("TdmApiNetHTTP")),
      resolvedor_(std::move(pResolvedor)),
      registro_(std::move(pRegistro)),
      encerramento_(std::move(pEncerramento)) {
    FdirSaveArquivo = obterPathsWindows(0, 0);
}

TdmApiNetHTTP::~TdmApiNetHTTP() = default;

TRetornoApi TdmApiNetHTTP::requesitar(const QString& pURI, const QStringList& pParam,
                                      const QStringList& pHeader, const QString& pJson,
                                      bool /*pDebugHTTP*/, const QString& pContentType,
                                      bool pTokenOnBody, bool /*pAutenticar*/)
{
    EstadoChamada e;
    QString token;
    QString detalhe;
    try {
        chamar(e, token, detalhe, pURI, pParam, pHeader, pJson, pContentType, pTokenOnBody);
    } catch (const std::exception& ex) {
        e.retorno.erroretorno = QStringLiteral("Falha na chamada de \"%1\"").arg(pURI);
        detalhe = QString::fromUtf8(ex.what());
    } catch (...) {
        e.retorno.erroretorno = QStringLiteral("Falha na chamada de \"%1\"").arg(pURI);
    }
    // An answer that quotes the token (an echo, a hub's error text) is stored and shown by callers.
    e.retorno.erroretorno = semSegredo(e.retorno.erroretorno, token);
    e.retorno.jsonretorno = semSegredo(e.retorno.jsonretorno, token);
    e.retorno.msgretorno = semSegredo(e.retorno.msgretorno, token);
    guardarEstado(e);
    // Callers store and show erroretorno; what the library said goes to the routine log only.
    if (!detalhe.isEmpty() && registro_) {
        try {
            registro_(QStringLiteral("TdmApiNetHTTP.requesitar"),
                      semSegredo(QStringLiteral("%1 (%2 %3): %4").arg(e.retorno.erroretorno, e.metodo, e.URL, detalhe),
                                 token));
        } catch (...) {
        }
    }
    return e.retorno;
}

void TdmApiNetHTTP::chamar(EstadoChamada& e, QString& token, QString& detalhe, const QString& pURI,
                           const QStringList& pParam, const QStringList& pHeader, const QString& pJson,
                           const QString& pContentType, bool pTokenOnBody) {
    using namespace vtq::api;
    TRetornoApi& r = e.retorno;
    const HttpSettings cfg = httpSettings();

    const QStringList ep = resolvedor_ ? resolvedor_(pURI) : QStringList();
    if (ep.size() < 4) {
        e.metodo = ep.value(1);
        r.erroretorno = ep.isEmpty()
            ? QStringLiteral("Tabela de endpoints indisponível; \"%1\" não foi enviado").arg(pURI)
            : QStringLiteral("Endpoint \"%1\" não localizado na tabela VTQTBL_APIURL_ANYMARKET; nada foi enviado").arg(pURI);
        return;
    }
    e.metodo = ep[1];
    e.tokenType = ep[2];
    token = ep[3];

    QString corpo = pJson;
    if (pTokenOnBody && !preencher(pJson, {token}, false, corpo)) {
        r.erroretorno = QStringLiteral("Corpo de \"%1\" com mais marcadores %s que valores; nada foi enviado").arg(pURI);
        return;
    }
    if (!preencher(ep[0], pParam, true, e.URL)) {
        e.URL.clear();
        r.erroretorno = QStringLiteral("URL de \"%1\" com mais marcadores %s que parâmetros (%2 informados); nada foi enviado")
                            .arg(pURI).arg(pParam.size());
        return;
    }

    detail::HttpRequest req;
    req.url = e.URL.toStdString();
    req.multipart = pContentType == QLatin1String("multipart/form-data");
    if (req.multipart) {
        const QFileInfo arquivo(pJson);
        if (!arquivo.isFile() || !arquivo.isReadable()) {
            r.erroretorno = QStringLiteral("Arquivo para envio não encontrado: \"%1\"; nada foi enviado").arg(pJson);
            return;
        }
        req.method = "POST";
        req.formText = token.toStdString();
        req.filePath = QFile::encodeName(pJson).toStdString();
    } else {
        if (!metodoValido(e.metodo)) {
            r.erroretorno = QStringLiteral("Método \"%1\" do endpoint \"%2\" não é GET, POST, PUT, PATCH nem DELETE; nada foi enviado")
                                .arg(e.metodo, pURI);
            return;
        }
        req.method = e.metodo.toStdString();
        req.sendBody = req.method == "POST" || req.method == "PUT" || req.method == "PATCH";
        if (req.sendBody) req.body = corpo.toUtf8().toStdString();
        req.headers.push_back(pContentType.isEmpty() ? std::string("Content-Type:")
                                                     : cabecalho(QStringLiteral("Content-Type"), pContentType));
    }
    req.freshConnection = req.method == "POST" || req.method == "PATCH";
    req.headers.push_back("Accept: Application/json");
    req.headers.push_back("Accept-Encoding: Utf-8");
    if (!e.tokenType.isEmpty()) req.headers.push_back(cabecalho(e.tokenType, token));
    if (!pHeader.isEmpty() && !pHeader[0].isEmpty()) req.headers.push_back(cabecalho(pHeader[0], pHeader.value(1)));
    if (QString nome; cabecalhoComQuebra(req.headers, nome)) {
        r.erroretorno = QStringLiteral("Cabeçalho \"%1\" de \"%2\" com quebra de linha no nome ou no valor; nada foi enviado")
                            .arg(nome, pURI);
        return;
    }

    // Keep every thread's calls under this token within the hub's window; a 429 is sent again
    // after its Retry-After. On the user-interface thread the waits of one call stay within
    // maxUiWaitMs.
    const std::string chave = (e.tokenType + QLatin1Char('\n') + token).toStdString();
    const auto prazo = detail::naThreadDaTela()
        ? detail::TokenPacer::Clock::now() + std::chrono::milliseconds(std::max(0, cfg.maxUiWaitMs))
        : detail::TokenPacer::Clock::time_point::max();
    auto enviada = detail::enviarNaVez(chave, req, cfg, prazo, encerramento_);
    if (!enviada && encerramento_ && encerramento_()) {
        r.erroretorno = QStringLiteral(
                            "Limite de requisições do token: a rotina foi encerrada enquanto \"%1\" "
                            "aguardava a sua vez; nada foi enviado")
                            .arg(pURI);
        return;
    }
    if (!enviada) {
        r.erroretorno =
            QStringLiteral(
                "Limite de requisições do token: a vez de \"%1\" passa de %2 ms de espera na tela; nada foi enviado")
                .arg(pURI)
                .arg(cfg.maxUiWaitMs);
        return;
    }
    detail::HttpResponse& resp = *enviada;

    // An answer past the size limit counts as none: its status may not be acted upon.
    r.codretorno = resp.failure == Falha::RespostaGrande ? 0 : static_cast<qint32>(resp.status);
    r.msgretorno = QString::fromUtf8(resp.reason);
    if (resp.failure != Falha::Nenhuma) {
        // No answer, or an answer cut off: its status (if any) stays, the body does not.
        r.msgretorno = r.codretorno ? r.msgretorno : QString();
        r.erroretorno = QStringLiteral("%1 ao chamar \"%2\".").arg(motivoFalha(resp.failure), pURI);
        detalhe = QString::fromStdString(resp.detail);
        return;
    }
    if (resp.invalidUtf8) {
        r.erroretorno = QStringLiteral("Resposta de \"%1\" (status %2) não é texto UTF-8 válido; corpo descartado")
                            .arg(pURI).arg(resp.status);
        return;
    }
    r.jsonretorno = std::move(resp.text);
}

void TdmApiNetHTTP::guardarEstado(const EstadoChamada& e)
{
    try {
        std::lock_guard lock(estadoMutex_);
        estados_[std::this_thread::get_id()] = e;
    } catch (...) {
    }
}

TRetornoApi TdmApiNetHTTP::retornoApi() const
{
    std::lock_guard lock(estadoMutex_);
    const auto it = estados_.find(std::this_thread::get_id());
    return it == estados_.end() ? TRetornoApi{} : it->second.retorno;
}

QString TdmApiNetHTTP::metodo() const
{
    std::lock_guard lock(estadoMutex_);
    const auto it = estados_.find(std::this_thread::get_id());
    return it == estados_.end() ? QString() : it->second.metodo;
}

QString TdmApiNetHTTP::tokenType() const
{
    std::lock_guard lock(estadoMutex_);
    const auto it = estados_.find(std::this_thread::get_id());
    return it == estados_.end() ? QString() : it->second.tokenType;
}

QString TdmApiNetHTTP::URL() const
{
    std::lock_guard lock(estadoMutex_);
    const auto it = estados_.find(std::this_thread::get_id());
    return it == estados_.end() ? QString() : it->second.URL;
}

void TdmApiNetHTTP::liberarConexao()
{
    vtq::api::detail::liberarHandle();
}

QString TdmApiNetHTTP::obterPathsWindows(quintptr /*H*/, int CSIDL)
{
    if (CSIDL != 0) return kDiretorioNil;   // only the desktop is asked for
    const QString dir = vtq::os::desktopFolder();
    return dir == kDiretorioNil ? dir : QDir::toNativeSeparators(dir);
}
