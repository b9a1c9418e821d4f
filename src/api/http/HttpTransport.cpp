#include "api/http/HttpTransport.h"

#include <QStringDecoder>
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>

namespace vtq::api::detail {

namespace {

void iniciarCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The thread's easy handle; cleaned up when the thread ends.
struct HandleDaThread {
    CURL* handle = nullptr;
    ~HandleDaThread() { liberar(); }
    void liberar()
    {
        if (handle) {
            curl_easy_cleanup(handle);
            handle = nullptr;
        }
    }
    CURL* obter()
    {
        if (!handle) {
            iniciarCurl();
            handle = curl_easy_init();
        }
        return handle;
    }
};

thread_local HandleDaThread tHandle;

struct Coleta {
    HttpResponse* resposta;
    CURL* handle;
    std::size_t limite;   // longest body kept
    std::size_t recebidos = 0;
    qsizetype escritos = 0;   // characters decoded into resposta->text
    QStringDecoder utf8{QStringDecoder::Utf8};
    bool excedeu = false;
};

std::size_t limiteCorpo(const HttpSettings& cfg)
{
    const long long v = cfg.maxBodyBytes > 0 ? cfg.maxBodyBytes : HttpSettings{}.maxBodyBytes;
    return static_cast<std::size_t>(v);
}

bool comecaSemCaixa(const std::string& s, const char* prefixo)
{
    for (std::size_t i = 0; prefixo[i]; ++i) {
        if (i >= s.size()
            || std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefixo[i])))
            return false;
    }
    return true;
}

std::string aparar(std::string s)
{
    const char* brancos = " \t\r\n";
    const auto ini = s.find_first_not_of(brancos);
    if (ini == std::string::npos) return {};
    const auto fim = s.find_last_not_of(brancos);
    return s.substr(ini, fim - ini + 1);
}

size_t aoCabecalho(char* dados, size_t tamanho, size_t n, void* userdata)
{
    auto* r = static_cast<Coleta*>(userdata)->resposta;
    const std::string linha(dados, tamanho * n);
    if (comecaSemCaixa(linha, "HTTP/")) {
        // A new status line (an interim 1xx answer came before): the final one wins.
        r->reason.clear();
        r->retryAfter.clear();
        const auto sp1 = linha.find(' ');
        if (sp1 != std::string::npos) {
            const auto sp2 = linha.find(' ', sp1 + 1);
            if (sp2 != std::string::npos) r->reason = aparar(linha.substr(sp2 + 1));
        }
    } else if (comecaSemCaixa(linha, "Retry-After:")) {
        r->retryAfter = aparar(linha.substr(12));
    }
    return tamanho * n;
}

// Room for `precisa` characters in the decoded text: at the first bytes the whole announced
// length at once, so a large answer is neither copied nor held twice.
void garantirEspaco(Coleta& c, qsizetype precisa) {
    QString& texto = c.resposta->text;
    if (precisa <= texto.size()) return;
    qsizetype alvo = std::max(precisa, texto.size() * 2);
    curl_off_t anunciado = -1;
    if (c.escritos == 0 && curl_easy_getinfo(c.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &anunciado) == CURLE_OK &&
        anunciado > 0) {
        // A UTF-8 byte gives at most one UTF-16 unit; a few more for the decoder's carry.
        alvo = std::max(precisa, static_cast<qsizetype>(std::min<curl_off_t>(anunciado, c.limite)) + 8);
    }
    texto.reserve(alvo);
    texto.resize(alvo);   // not filled: the decoder writes into it
}

size_t aoCorpo(char* dados, size_t tamanho, size_t n, void* userdata)
{
    auto* c = static_cast<Coleta*>(userdata);
    const std::size_t len = tamanho * n;
    if (len > c->limite - c->recebidos) {
        c->excedeu = true;
        return 0;   // a short count makes libcurl end the transfer
    }
    c->recebidos += len;
    const QByteArrayView bytes(dados, static_cast<qsizetype>(len));
    garantirEspaco(*c, c->escritos + c->utf8.requiredSpace(bytes.size()));
    QChar* inicio = c->resposta->text.data();
    c->escritos = c->utf8.appendToBuffer(inicio + c->escritos, bytes) - inicio;
    return len;
}

Falha classificar(CURLcode c)
{
    switch (c) {
    case CURLE_OK:
        return Falha::Nenhuma;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return Falha::ServidorDesconhecido;
    case CURLE_COULDNT_CONNECT:
        return Falha::Conexao;
    case CURLE_OPERATION_TIMEDOUT:
        return Falha::TempoEsgotado;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_USE_SSL_FAILED:
        return Falha::Tls;
    case CURLE_GOT_NOTHING:
        return Falha::RespostaVazia;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
        return Falha::Interrompida;
    case CURLE_PARTIAL_FILE:
        return Falha::RespostaIncompleta;
    default:
        return Falha::Outra;
    }
}

// Seconds in milliseconds; a value too large to hold is the largest wait, not an unusable one.
long long emMs(double segundos)
{
    const double ms = segundos * 1000.0;
    constexpr auto maximo = std::numeric_limits<long long>::max();
    return ms < static_cast<double>(maximo) ? static_cast<long long>(ms) : maximo;
}

}  // namespace

HttpResponse executar(const HttpRequest& req, const HttpSettings& cfg)
{
    HttpResponse resp;
    CURL* h = tHandle.obter();
    if (!h) {
        resp.failure = Falha::Outra;
        resp.detail = "libcurl could not create a handle";
        return resp;
    }
    if (!cfg.caRecusado.isEmpty()) {   // fail closed: no authority list of someone else's making
        resp.failure = Falha::Tls;
        resp.detail = cfg.caRecusado.toStdString();
        return resp;
    }
    // Options back to their defaults; live connections, TLS sessions and the DNS cache stay.
    curl_easy_reset(h);
    if (cfg.caBundle) {
        // The bytes, never the file's name: nothing put under the name later is read.
        curl_blob ca{const_cast<char*>(cfg.caBundle->constData()), static_cast<size_t>(cfg.caBundle->size()),
                     CURL_BLOB_COPY};
        // Refused past libcurl's size limit: the call fails rather than trust the system's store.
        if (curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &ca) != CURLE_OK) {
            resp.failure = Falha::Tls;
            resp.detail = "libcurl took none of the " + std::to_string(ca.len) + " bytes of the CA file";
            return resp;
        }
    }

    char erro[CURL_ERROR_SIZE] = {0};
    Coleta coleta{&resp, h, limiteCorpo(cfg)};
    curl_slist* cabecalhos = nullptr;
    curl_mime* form = nullptr;

    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_URL, req.url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // The authentication header must not follow a redirect to another host.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(cfg.connectTimeoutMs > 0 ? cfg.connectTimeoutMs : 0));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(cfg.transferTimeoutMs > 0 ? cfg.transferTimeoutMs : 0));
    // HTTP/1.1 keeps the reason phrase that callers read as the status text.
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, aoCabecalho);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &coleta);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, aoCorpo);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &coleta);
    // Refused before the body when the answer announces a longer one.
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(coleta.limite));

    for (const auto& linha : req.headers) cabecalhos = curl_slist_append(cabecalhos, linha.c_str());
    cabecalhos = curl_slist_append(cabecalhos, "Expect:");   // no 100-continue round trip

    if (req.multipart) {
        form = curl_mime_init(h);
        curl_mimepart* texto = curl_mime_addpart(form);
        curl_mime_name(texto, "file");
        curl_mime_data(texto, req.formText.data(), req.formText.size());
        curl_mimepart* arquivo = curl_mime_addpart(form);
        curl_mime_name(arquivo, "file");
        curl_mime_filedata(arquivo, req.filePath.c_str());   // file name: the path's last part
        curl_easy_setopt(h, CURLOPT_MIMEPOST, form);
    } else if (req.method == "GET") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    } else if (req.method == "DELETE") {
        curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, "DELETE");
    } else {
        curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req.body.size()));
        curl_easy_setopt(h, CURLOPT_POSTFIELDS, req.body.data());
        if (req.method != "POST") curl_easy_setopt(h, CURLOPT_CUSTOMREQUEST, req.method.c_str());
    }
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, cabecalhos);
    if (req.freshConnection) curl_easy_setopt(h, CURLOPT_FRESH_CONNECT, 1L);
    // One kept connection. libcurl sends a request again when its reused connection closes
    // before any answer byte, on the next kept one (up to five times) and then a new one: with
    // one only, a PUT or DELETE goes out twice at most, the second time on a new connection.
    curl_easy_setopt(h, CURLOPT_MAXCONNECTS, 1L);

    const CURLcode rc = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    resp.status = status;
    long enviados = 0;
    curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &enviados);
    resp.sent = enviados > 0;
    resp.failure = classificar(rc);
    if (rc != CURLE_OK)
        resp.detail = "libcurl " + std::to_string(static_cast<int>(rc)) + ": " +
                      (erro[0] ? aparar(erro) : std::string(curl_easy_strerror(rc)));
    if (coleta.excedeu || rc == CURLE_FILESIZE_EXCEEDED) {
        resp.failure = Falha::RespostaGrande;
        resp.detail = "more than " + std::to_string(coleta.limite) + " bytes";
    }
    resp.invalidUtf8 = coleta.utf8.hasError();
    if (resp.failure != Falha::Nenhuma || resp.invalidUtf8)
        resp.text = QString();   // its memory goes at once
    else
        resp.text.truncate(coleta.escritos);

    // Nothing of this call may stay in the handle: the next one sets its own options.
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(h, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    curl_slist_free_all(cabecalhos);
    if (form) curl_mime_free(form);
    return resp;
}

void liberarHandle()
{
    tHandle.liberar();
}

long long retryAfterMs(const std::string& valor)
{
    const std::string v = aparar(valor);
    if (v.empty()) return -1;
    bool numerico = true;
    for (char c : v)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.') numerico = false;
    if (numerico) {
        char* fim = nullptr;
        const double s = std::strtod(v.c_str(), &fim);
        if (fim == v.c_str() || s < 0) return -1;
        return emMs(s);
    }
    const time_t quando = curl_getdate(v.c_str(), nullptr);
    if (quando < 0) return -1;
    const auto agora = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    const double s = static_cast<double>(quando) - static_cast<double>(agora);
    return s < 0 ? 0 : emMs(s);
}

long long esperaApos429(const std::string& retryAfter, const HttpSettings& cfg)
{
    long long espera = retryAfterMs(retryAfter);
    if (espera < 0) espera = cfg.defaultRetryWaitMs;
    if (espera > cfg.maxRetryWaitMs) espera = cfg.maxRetryWaitMs;
    return espera < 50 ? 50 : espera;
}

}  // namespace vtq::api::detail
