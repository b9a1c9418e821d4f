#pragma once
// Request entry point of the marketplace API: endpoint key to URL, method and authentication
// header (through the endpoint resolver given at creation), one HTTP call, and its result returned
// by value.
//
// Each thread has its own libcurl handle (kept between calls) and its own last result, so the
// nine workers and the user-interface thread may call requesitar at the same time.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "api/http/HttpSettings.h"
#include "platform/vcl/TDataModule.h"

struct TRetornoApi {
    QString jsonretorno;   // body of the answer, UTF-8 decoded; the token masked
    QString msgretorno;    // reason phrase; the token masked
    qint32 codretorno = 0; // HTTP status; 0 when no answer came
    QString erroretorno;   // why no answer came, in Portuguese (never holds the token)
};

// Where the text of a failed call that is not for operators (the HTTP library's own, in English)
// goes: the routine log. Called from any thread.
using TRegistroDetalhe = std::function<void(const QString& pProcesso, const QString& pDetalhe)>;

// Endpoint key to its row: 4 entries (URL pattern, METODO, TIPOAUTH, TIPOTOKEN+TOKEN) when found,
// fewer when the key is unknown, none when the endpoint table is unavailable. Called from any thread.
using TResolvedorEndpoint = std::function<QStringList(const QString& pURI)>;

// Whether the calling thread's work is closing (the program ends, its worker was stopped): a call
// still waiting for its turn under the token's limit then ends unsent. Called from any thread.
using TEncerramento = std::function<bool()>;

class TdmApiNetHTTP : public TDataModule {
public:
    explicit TdmApiNetHTTP(TResolvedorEndpoint pResolvedor, TRegistroDetalhe pRegistro = {},
                           TEncerramento pEncerramento = {});
    ~TdmApiNetHTTP() override;

    // Never raises. Status 0 when no answer came, with the reason in erroretorno, in Portuguese;
    // the library's own text of it goes to the detail register.
    TRetornoApi requesitar(const QString& pURI, const QStringList& pParam, const QStringList& pHeader,
                           const QString& pJson, bool pDebugHTTP = false,
                           const QString& pContentType = QStringLiteral("application/json"),
                           bool pTokenOnBody = false, bool pAutenticar = true);

    // State of the calling thread's last call.
    // sem chamador: retornoApi, metodo, tokenType, URL
    TRetornoApi retornoApi() const;
    QString metodo() const;      // METODO of its endpoint
    QString tokenType() const;   // name of its authentication header
    QString URL() const;         // the filled URL

    // The user's desktop folder found at creation; "##DiretorioNIL" when there is none.
    // sem chamador: dirSaveArquivo
    const QString& dirSaveArquivo() const { return FdirSaveArquivo; }

    // Drops the calling thread's connection handle; its next call opens a new one.
    // sem chamador: liberarConexao
    static void liberarConexao();

    // Path of the special folder numbered CSIDL (0: the desktop); "##DiretorioNIL" when none.
    static QString obterPathsWindows(quintptr H, int CSIDL);

    // Helper operations (kept for installations that use them).
    // sem chamador: converteDataIsoToOracle, JsonArrayAsObj, JsonObjAsArray, JsonUnescape, Nvl, normalizarTexto,
    //     GetStrNumber, saveLogJson
    static QString converteDataIsoToOracle(const QString& pCampo, const QString& pJson);
    static QString JsonArrayAsObj(const QString& pJson);
    static QString JsonObjAsArray(const QString& pJson);
    static QString JsonUnescape(const QString& Source, const QString& CRLF);   // throws std::runtime_error
    static QVariant Nvl(const QVariant& pValue, const QVariant& IfNull);
    static QString normalizarTexto(const QString& Str);
    static QString GetStrNumber(const QString& S);
    QString saveLogJson(const QString& pJson, const QString& pNomeJason) const;
    // Indented by four; the text as it is when it is not JSON or nests over 512 levels deep.
    // sem chamador: FormatJSON, EscapeString
    static QString FormatJSON(const QString& json);
    static QString EscapeString(const QString& AValue);
    // Wall-clock time in the zone the text carries; invalid when the text holds no date.
    // sem chamador: EpochDateJsonToDateTime, removerAcentuacao, IsEmpty
    static QDateTime EpochDateJsonToDateTime(const QString& pEpochDateJson);
    static QString removerAcentuacao(const QString& pText);
    static bool IsEmpty(const QVariant& xValue);

private:
    struct EstadoChamada {
        TRetornoApi retorno;
        QString metodo, tokenType, URL;
    };
    // `detalhe` receives what the library said of a failure.
    void chamar(EstadoChamada& e, QString& token, QString& detalhe, const QString& pURI, const QStringList& pParam,
                const QStringList& pHeader, const QString& pJson, const QString& pContentType, bool pTokenOnBody);
    void guardarEstado(const EstadoChamada& e);

    TResolvedorEndpoint resolvedor_;
    TRegistroDetalhe registro_;
    TEncerramento encerramento_;
    QString FdirSaveArquivo;
    mutable std::mutex estadoMutex_;
    std::map<std::thread::id, EstadoChamada> estados_;
};

extern TdmApiNetHTTP* dmApiNetHTTP;
