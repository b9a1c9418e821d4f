#pragma once
// One HTTP exchange over libcurl on the calling thread's easy handle, which is kept between calls
// so that connections (and TLS sessions) are reused. The answer's body comes decoded from UTF-8.

#include <QString>

#include <string>
#include <vector>

#include "api/http/HttpSettings.h"

namespace vtq::api::detail {

struct HttpRequest {
    std::string method;                // GET, POST, PUT, PATCH, DELETE
    std::string url;
    std::vector<std::string> headers;  // "Name: value" lines
    std::string body;
    bool sendBody = false;
    // On a fresh connection: libcurl silently sends a request again when a reused connection
    // closes before any answer byte, which would create a record twice for POST or PATCH.
    bool freshConnection = false;

    // Multipart form (method POST): a text part and a file part, both named "file".
    bool multipart = false;
    std::string formText;
    std::string filePath;
};

// Why no (whole) answer came, one kind per group of libcurl's failures.
enum class Falha {
    Nenhuma,
    Conexao,                // nothing listens there, the route is refused
    ServidorDesconhecido,   // the host (or proxy) name does not resolve
    TempoEsgotado,
    Tls,
    RespostaVazia,        // the connection closed without a byte of answer
    Interrompida,         // sending or receiving broke off
    RespostaIncompleta,   // the body ended before its announced length
    RespostaGrande,
    Outra
};

struct HttpResponse {
    Falha failure = Falha::Nenhuma;
    std::string detail;       // libcurl's description of the failure (English: for the routine log)
    long status = 0;          // 0 when no status line arrived
    std::string reason;       // reason phrase of the final status line
    // The body decoded from UTF-8 as it arrives, into room for the length the answer announced;
    // empty when the call failed or the body is not UTF-8.
    QString text;
    bool invalidUtf8 = false;
    std::string retryAfter;   // Retry-After of the final answer, as sent
    bool sent = false;        // the request (or some of it) left, so the peer may have counted it
};

HttpResponse executar(const HttpRequest& request, const HttpSettings& settings);

// Drops the calling thread's handle and its connections; the next call opens a new one.
void liberarHandle();

// Seconds or HTTP date of a Retry-After value in milliseconds from now; -1 when unusable.
long long retryAfterMs(const std::string& value);

// Wait before sending again a call answered 429 with `retryAfter`: its value up to the cap of
// the settings, their default when it is unusable, and never under 50 ms.
long long esperaApos429(const std::string& retryAfter, const HttpSettings& settings);

}  // namespace vtq::api::detail
