// requesitar against the marketplace simulator, with the endpoint table of a fresh database.

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "api/http/ParLoopback.h"
#include "api/http/uMotivoRecusa.h"
#include "api/http/udmApiNetHTTP.h"
#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "sim/Simulator.h"
#include "support/RoutineModules.h"
#include "support/TestDatabase.h"

using vtq::sim::Fault;
using vtq::sim::Simulator;
using vtq::test::ParLoopback;
using vtq::test::PedidoRecebido;

namespace {

// The token the simulator accepts; its QString copy is what output texts and logs are searched
// for.
const std::string kToken = "token-sandbox-demo";
const QString kTokenQ = QString::fromStdString(kToken);

// gSim serves plain HTTP and gSimTls serves HTTPS with a certificate generated at suite start;
// both are built in SetUpTestSuite and freed in TearDownTestSuite.
std::unique_ptr<Simulator> gSim;
std::unique_ptr<Simulator> gSimTls;
std::unique_ptr<vtq::test::RoutineModules> gModulos;
std::unique_ptr<ParLoopback> gPar;   // a peer that misbehaves as each test tells it
std::unique_ptr<QTemporaryDir> gDir;
// Path of the generated certificate, read as the CA bundle in CertificatesAreVerified.
std::string gCaFile;

// Everything Qt logged while the tests ran.
QMutex gLogMutex;
// Calls on other threads may log, so every append and every read goes through gLogMutex.
QStringList gLogged;
// Installed as Qt's message handler for the whole suite, so TheTokenIsNeverWrittenAnywhere can
// search everything logged.
void capturar(QtMsgType, const QMessageLogContext&, const QString& msg)
{
    QMutexLocker l(&gLogMutex);
    gLogged << msg;
}

// The plain simulator's base address, used both to rewrite the endpoint table and to build
// expected URLs.
QString base() { return QString::fromStdString(gSim->baseUrl()); }

// Answers 200 OK with "{}". The peer handlers below return false where the connection is to be
// closed after they write.
bool respostaOk(int fd, const PedidoRecebido&) { return ParLoopback::enviar(fd, ParLoopback::resposta(200, "OK", "{}")); }

// The short transfer time-out of 1500 ms is what the 3000 and 4000 ms delay faults run past.
vtq::api::HttpSettings rapido()
{
    vtq::api::HttpSettings s;
    s.connectTimeoutMs = 2000;
    s.transferTimeoutMs = 1500;
    s.requestsPerSecond = 0;   // pacing is looked at by the rate tests
    return s;
}

// Defaults match the common case: one empty text for placeholders, an empty body, no extra header
// and a JSON content type.
TRetornoApi chamar(const QString& key, const QStringList& params = {""}, const QString& body = {},
                   const QStringList& header = {""}, const QString& contentType = "application/json",
                   bool tokenOnBody = false)
{
    // Every test goes through the shared dmApiNetHTTP, whose retornoApi() keeps the result that
    // tests compare against.
    return dmApiNetHTTP->requesitar(key, params, header, body, false, contentType, tokenOnBody, true);
}

class Requesitar : public ::testing::Test {
public:
    // Order matters here: the handler goes in first so setup logging is caught, the certificate
    // exists before the TLS simulator needs it, and the table rows are in place before the routine
    // modules are made.
    static void SetUpTestSuite()
    {
        qInstallMessageHandler(capturar);
        gDir = std::make_unique<QTemporaryDir>();
        const auto cert = vtq::sim::generateCertificate(gDir->path().toStdString());
        gCaFile = cert.certFile;

        vtq::sim::Options o;
        // The second token is the header value of a row whose TIPOTOKEN is "Bearer ".
        o.tokens = {kToken, "Bearer " + kToken};
        gSim = std::make_unique<Simulator>(o);
        // The same options are reused, so the TLS simulator accepts the same tokens.
        o.https = true;
        o.certFile = cert.certFile;
        o.keyFile = cert.keyFile;
        gSimTls = std::make_unique<Simulator>(o);

        // The rows of a fresh database point at a fixed local address; REPLACE aims them at this
        // run's simulator.
        vtq::test::exec(QStringLiteral("UPDATE VTQTBL_APIURL_ANYMARKET SET URL = REPLACE(URL, 'http://127.0.0.1:18080/v2', '%1')").arg(base()));
        const QString brands = base() + "/brands?offset=0&limit=100";
        // Rows 101 to 106 share one token and differ in one thing each: lower-case METODO, blanks
        // around the URL, TIPOTOKEN "Bearer ", ATIVO 'N', an HTTPS address, and port 1 where
        // nothing listens.
        const QString sql = "INSERT INTO VTQTBL_APIURL_ANYMARKET (CODAPIURL, URI, URL, METODO, TIPOAUTH, TIPOTOKEN, TOKEN, ATIVO) "
                            "VALUES (?, ?, ?, ?, 'gumgaToken', ?, 'token-sandbox-demo', ?)";
        vtq::test::exec(sql, {101, "TesteMetodoMinusculo", brands, "get", QVariant(), "S"});
        vtq::test::exec(sql, {102, "TesteUrlComBrancos", "  " + brands + "  ", "GET", QVariant(), "S"});
        vtq::test::exec(sql, {103, "TesteTipoToken", brands, "GET", "Bearer ", "S"});
        vtq::test::exec(sql, {104, "TesteInativo", brands, "GET", QVariant(), "N"});
        vtq::test::exec(sql, {105, "TesteTls", QString::fromStdString(gSimTls->httpsBaseUrl()) + "/brands?offset=0&limit=100", "GET", QVariant(), "S"});
        vtq::test::exec(sql, {106, "TesteSemServidor", "http://127.0.0.1:1/v2/brands", "GET", QVariant(), "S"});

        // Rows of the misbehaving peer, with tokens of their own: the pacing of one token does not
        // reach the simulator's calls.
        gPar = std::make_unique<ParLoopback>();
        const QString par = QString::fromStdString(gPar->base());
        const QString sqlPar = "INSERT INTO VTQTBL_APIURL_ANYMARKET (CODAPIURL, URI, URL, METODO, TIPOAUTH, TIPOTOKEN, TOKEN, ATIVO) "
                               "VALUES (?, ?, ?, ?, 'gumgaToken', NULL, ?, 'S')";
        // ParPut and ParDelete carry one placeholder. Rows 207 and 208 share token-janela-1, so
        // what a failed call on one leaves in the window is seen by the other; 205's token carries
        // CR LF.
        vtq::test::exec(sqlPar, {201, "ParGet", par + "/v2/x", "GET", "token-par"});
        vtq::test::exec(sqlPar, {202, "ParPut", par + "/v2/x/%s", "PUT", "token-par"});
        vtq::test::exec(sqlPar, {203, "ParDelete", par + "/v2/x/%s", "DELETE", "token-par"});
        vtq::test::exec(sqlPar, {204, "ParPost", par + "/v2/x", "POST", "token-par"});
        vtq::test::exec(sqlPar, {206, "ParAdiado", par + "/v2/x", "GET", "token-par-adiado"});
        vtq::test::exec(sqlPar, {205, "ParTokenQuebrado", par + "/v2/x", "GET", "token-par\r\nX-Injetado: 1"});
        vtq::test::exec(sqlPar, {207, "ParJanelaSemServidor", "http://127.0.0.1:1/v2/x", "GET", "token-janela-1"});
        vtq::test::exec(sqlPar, {208, "ParJanelaLivre", par + "/v2/x", "GET", "token-janela-1"});
        vtq::test::exec(sqlPar, {209, "ParJanelaCortada", par + "/v2/x", "GET", "token-janela-2"});
        // A bearer token with the characters of base64 that JSON writers escape.
        vtq::test::exec(
            "INSERT INTO VTQTBL_APIURL_ANYMARKET (CODAPIURL, URI, URL, METODO, TIPOAUTH, TIPOTOKEN, TOKEN, ATIVO) "
            "VALUES (210, 'ParBarra', ?, 'GET', 'Authorization', 'Bearer ', 'tok/par+barra=', 'S')",
            {par + "/v2/x"});
        // The routine modules are created once the table is filled.
        gModulos = std::make_unique<vtq::test::RoutineModules>();
    }

    static void TearDownTestSuite()
    {
        // Everything is released in reverse order of creation, and Qt's default handler comes back
        // last.
        gModulos.reset();
        gPar.reset();
        gSimTls.reset();
        gSim.reset();
        gDir.reset();
        qInstallMessageHandler(nullptr);
    }

    void SetUp() override
    {
        // Tests change the journal, the peer's responder and the settings, so all three are reset
        // before each one.
        gSim->reset();
        gPar->responder(respostaOk);
        vtq::api::setHttpSettings(rapido());
    }

    // Counts the requests the plain simulator received since its last reset.
    static std::size_t enviados() { return gSim->journal().size(); }
};

TEST_F(Requesitar, UrlIsFilledFromThePattern)
{
    struct Caso {
        const char* nome;
        QString key;
        QStringList params;
        QString url;       // expected, after the base address
        std::string path;  // as the simulator received it
    };
    // "%s" placeholders are filled in order. One empty text fills a single placeholder with
    // nothing, giving "/brands/". Extra texts are dropped, blanks around the pattern are trimmed,
    // and the key matches in any case. A text is percent-encoded and its trailing blank dropped,
    // so "/", "?" and "=" stay inside one path segment.
    const Caso casos[] = {
        {"one placeholder, one empty text", "DelBrands", {""}, "/brands/", "/v2/brands/"},
        {"no placeholder, one empty text", "GetBrands", {""}, "/brands?offset=0&limit=100", "/v2/brands?offset=0&limit=100"},
        {"pattern with blanks around it", "TesteUrlComBrancos", {""}, "/brands?offset=0&limit=100", "/v2/brands?offset=0&limit=100"},
        {"key in lower case", "getbrands", {""}, "/brands?offset=0&limit=100", "/v2/brands?offset=0&limit=100"},
        {"two placeholders in order", "PutSkus", {"12", "34"}, "/products/12/skus/34", "/v2/products/12/skus/34"},
        {"texts beyond the placeholders", "PutBrands", {"5", "6", "7"}, "/brands/5", "/v2/brands/5"},
        {"a text cannot change the path", "PutBrands", {"5/../../x?y=1 "}, "/brands/5%2F..%2F..%2Fx%3Fy%3D1", "/v2/brands/5%2F..%2F..%2Fx%3Fy%3D1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        gSim->reset();
        const TRetornoApi r = chamar(c.key, c.params, "{}");
        // Any answer counts here, so only a non-zero status is required.
        EXPECT_NE(r.codretorno, 0) << r.erroretorno.toStdString();
        // URL() reports the address of the last call.
        EXPECT_EQ(dmApiNetHTTP->URL(), base() + c.url);
        const auto j = gSim->journal();
        ASSERT_EQ(j.size(), 1u);
        // The path the simulator sees keeps the base's /v2 prefix.
        EXPECT_EQ(j[0].path, c.path);
    }
}

TEST_F(Requesitar, NothingIsSentWhenTheCallCannotBeMade)
{
    struct Caso {
        const char* nome;
        QString key;
        QStringList params;
        QString contentType = "application/json";
        bool tokenOnBody = false;
        QString body;
        QStringList header = {""};
        // contains("") is true for any text, so only cases that give a reason check it.
        QString motivo = {};   // in erroretorno, when given
    };
    const QString j = "application/json";
    const QString quebra = "quebra de linha";
    // Each case fails before a byte leaves: too few texts for the placeholders, a lower-case
    // METODO, an unknown key, a key whose only row is inactive, body placeholders the token cannot
    // fill, a missing upload file, or CR or LF in a header, the content type or the row's token.
    const Caso casos[] = {
        {"two placeholders, one text", "PutSkus", {"1"}, "application/json", false, "{}"},
        {"two placeholders, no text", "PutSkus", {}, "application/json", false, "{}"},
        {"METODO in lower case", "TesteMetodoMinusculo", {""}, "application/json", false, ""},
        {"unknown key", "NaoExiste", {""}, "application/json", false, ""},
        {"key only in an inactive row", "TesteInativo", {""}, "application/json", false, ""},
        {"token on body, two placeholders", "PutFeedOrders", {"1"}, "application/json", true, "{\"a\":\"%s\",\"b\":\"%s\"}"},
        {"upload of a missing file", "PostBrands", {""}, "multipart/form-data", false, "/nao/existe.xml"},
        // A line break would end a header and start one of the text's making.
        {"CR LF in a header value", "ParGet", {""}, j, false, "", {"X-Teste", "a\r\nX-Injetado: 1"}, quebra},
        {"LF in a header value", "ParGet", {""}, j, false, "", {"X-Teste", "a\nX-Injetado: 1"}, quebra},
        {"CR in a header value", "ParGet", {""}, j, false, "", {"X-Teste", "a\rX-Injetado: 1"}, quebra},
        {"CR LF in a header name", "ParGet", {""}, j, false, "", {"X-Teste\r\nX-Injetado", "1"}, quebra},
        {"CR LF in the content type", "ParGet", {""}, "application/json\r\nX-Injetado: 1", false, "", {""}, quebra},
        {"CR LF in the row's token", "ParTokenQuebrado", {""}, j, false, "", {""}, quebra},
    };
    // A call that fails without an answer right after one that got 200 shows 0, not 200.
    ASSERT_EQ(chamar("GetBrands").codretorno, 200);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        gSim->reset();
        gPar->responder(respostaOk);
        const TRetornoApi r = chamar(c.key, c.params, c.body, c.header, c.contentType, c.tokenOnBody);
        // Status, body and status text are cleared, so nothing of the earlier 200 carries over.
        EXPECT_EQ(r.codretorno, 0);
        EXPECT_TRUE(r.jsonretorno.isEmpty());
        EXPECT_TRUE(r.msgretorno.isEmpty());
        EXPECT_FALSE(r.erroretorno.isEmpty());
        EXPECT_TRUE(r.erroretorno.contains(c.motivo)) << r.erroretorno.toStdString();
        // "token-par" is also the start of row 205's broken token, so this also covers that token
        // not being quoted.
        EXPECT_FALSE(r.erroretorno.contains("token-par")) << r.erroretorno.toStdString();
        // Neither the simulator nor the peer received anything.
        EXPECT_EQ(enviados(), 0u);
        EXPECT_EQ(gPar->bytesRecebidos(), 0u);
        // The stored result matches the one returned.
        EXPECT_EQ(dmApiNetHTTP->retornoApi().erroretorno, r.erroretorno);
    }
    // The reason for an unknown key names it, and metodo() then holds a fixed text.
    EXPECT_TRUE(chamar("NaoExiste").erroretorno.contains("NaoExiste"));
    EXPECT_EQ(dmApiNetHTTP->metodo(), QString("Método não localizado na tabela"));
}

TEST_F(Requesitar, HeadersOfEveryCall)
{
    ASSERT_EQ(chamar("GetBrands").codretorno, 200);
    ASSERT_NE(chamar("PutBrands", {"1"}, "{}", {"X-Echo", "eco-1"}).codretorno, 0);
    const auto j = gSim->journal();
    ASSERT_EQ(j.size(), 2u);
    for (const auto& e : j) {
        // "ok" is the simulator's record that it accepted the token.
        EXPECT_EQ(e.auth, "ok");
        // Accept and Accept-Encoding are checked with their exact spelling and case.
        EXPECT_EQ(e.header("Accept"), "Application/json");
        EXPECT_EQ(e.header("Accept-Encoding"), "Utf-8");
        EXPECT_EQ(e.header("Content-Type"), "application/json");
    }
    // The header list is a name followed by its value; with {""} no X-Echo is sent.
    EXPECT_EQ(j[0].header("X-Echo"), "");
    EXPECT_EQ(j[1].header("X-Echo"), "eco-1");
    EXPECT_EQ(j[1].method, "PUT");

    // TIPOTOKEN "Bearer " and the token make "Bearer token-..." exactly: the simulator takes only that.
    EXPECT_EQ(chamar("TesteTipoToken").codretorno, 200);
    // tokenType() returns the row's TIPOAUTH ('gumgaToken'), not its TIPOTOKEN.
    EXPECT_EQ(dmApiNetHTTP->tokenType(), QString("gumgaToken"));
}

TEST_F(Requesitar, MethodsAndBodies)
{
    // Accented text goes out as UTF-8 and comes back as the same text.
    const QString nome = QString::fromUtf8("Marca Ação “Pão d'Água” Ñandú");
    // The simulator echoes the body, so finding the name in jsonretorno shows UTF-8 was used both
    // ways.
    const QString body = QString(R"({"name":"%1","reducedName":"Ação","partnerId":"m-1"})").arg(nome);
    const TRetornoApi post = chamar("PostBrands", {""}, body);
    ASSERT_EQ(post.codretorno, 200) << post.jsonretorno.toStdString();
    EXPECT_EQ(post.msgretorno, QString("OK"));
    EXPECT_TRUE(post.jsonretorno.contains(nome)) << post.jsonretorno.toStdString();
    const auto j = gSim->journal();
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0].method, "POST");
    // toStdString gives UTF-8, so this compares the exact bytes sent.
    EXPECT_EQ(j[0].body, body.toStdString());

    const TRetornoApi patch = chamar("PatchProducts", {"9"}, "{\"title\":\"x\"}", {""}, "application/merge-patch+json");
    EXPECT_NE(patch.codretorno, 0);
    // An unknown id gives 404 with an error body that is passed through.
    const TRetornoApi del = chamar("DelBrands", {"424242"});
    EXPECT_EQ(del.codretorno, 404);
    EXPECT_TRUE(del.jsonretorno.contains("\"code\"")) << del.jsonretorno.toStdString();
    const auto j2 = gSim->journal();
    ASSERT_EQ(j2.size(), 3u);
    EXPECT_EQ(j2[1].method, "PATCH");
    // The content type given is the one sent.
    EXPECT_EQ(j2[1].header("Content-Type"), "application/merge-patch+json");
    EXPECT_EQ(j2[1].body, "{\"title\":\"x\"}");
    EXPECT_EQ(j2[2].method, "DELETE");
    // A DELETE sends no body.
    EXPECT_EQ(j2[2].body, "");

    // The token filled into the body.
    chamar("PutFeedOrders", {"77"}, "{\"token\": \"%s\"}", {""}, "application/json", true);
    // The journal filtered to this one key.
    const auto j3 = gSim->journal("PutFeedOrders");
    ASSERT_EQ(j3.size(), 1u);
    // With tokenOnBody the body's "%s" is replaced by the row's token.
    EXPECT_EQ(j3[0].body, "{\"token\": \"" + kToken + "\"}");
}

TEST_F(Requesitar, UploadForm)
{
    // A blank in the file name must survive the form.
    const QString arquivo = gDir->path() + "/nota fiscal.xml";
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString::fromUtf8("<nfe>Conteúdo</nfe>").toUtf8());
    }
    // The form is a POST whatever the endpoint's method.
    const TRetornoApi r = chamar("PutInvoicedXMLOrders", {"55"}, arquivo, {""}, "multipart/form-data");
    EXPECT_NE(r.codretorno, 0) << r.erroretorno.toStdString();
    const auto j = gSim->journal();
    ASSERT_EQ(j.size(), 1u);
    EXPECT_EQ(j[0].method, "POST");
    // The "55" fills the path's placeholder even though the method changed to POST.
    EXPECT_EQ(j[0].path, "/v2/orders/55/nfe/xml");
    // rfind(..., 0) == 0 checks that the header starts with the multipart type and a boundary.
    EXPECT_EQ(j[0].header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u) << j[0].header("Content-Type");
    // The simulator keeps no multipart parts: the form's size tells that both parts went out.
    EXPECT_GT(std::stoul(j[0].header("Content-Length")), QFileInfo(arquivo).size() + kToken.size());
}

// An answer that quotes the token hands back its body and status text with the token masked: what
// callers store in the log tables and show never holds it.
TEST_F(Requesitar, AnAnswerQuotingTheTokenHasItMasked) {
    // The peer's 401 quotes the token in both its status text and its body.
    gPar->responder([](int fd, const PedidoRecebido&) {
        return ParLoopback::enviar(
            fd, ParLoopback::resposta(401, "token-par recusado", R"({"message":"token token-par recusado"})"));
    });
    const TRetornoApi r = chamar("ParGet");
    gPar->responder(respostaOk);
    EXPECT_EQ(r.codretorno, 401);
    // Only the token is replaced by ***, so the word "token" in front of it stays.
    EXPECT_EQ(r.jsonretorno, QString(R"({"message":"token *** recusado"})"));
    EXPECT_EQ(r.msgretorno, QString("*** recusado"));
    EXPECT_FALSE(r.erroretorno.contains("token-par"));
}

// A JSON writer may escape any character of a string, and many write "/" as "\/": the token is
// masked as a reader of the answer sees it, so no text decoded from the answer (the refusal's
// message, a document stored again) holds it. The rest of the body stays as it came.
TEST_F(Requesitar, AnAnswerQuotingTheTokenEscapedHasItMasked) {
    struct Caso {
        const char* nome;
        QString key;
        std::string corpo;
        std::string esperado;
    };
    const Caso casos[] = {
        {"every character as \\uXXXX", "ParGet",
         R"({"message":"token \u0074\u006F\u006b\u0065\u006E\u002d\u0070\u0061\u0072 recusado"})",
         R"({"message":"token *** recusado"})"},
        {"only the first character escaped", "ParGet", R"({"message":"\u0074oken-par recusado"})",
         R"({"message":"*** recusado"})"},
        {"\"/\" as \"\\/\", the value without \"Bearer \"", "ParBarra",
         R"({"message":"tok\/par+barra= inv\u00e1lido","path":"\/v2\/x"})",
         R"({"message":"*** inv\u00e1lido","path":"\/v2\/x"})"},
        {"in a member's name, beside an escaped quote", "ParGet", R"({"\u0074oken-par":"a\"b","message":"m"})",
         R"({"***":"a\"b","message":"m"})"},
        {"in a body that is no JSON", "ParGet", R"(erro: \u0074oken-par)", "erro: ***"},
        {"escapes that do not make it", "ParGet", R"({"message":"token\u002Dpa \u0074oken-\u0050ar"})",
         R"({"message":"token\u002Dpa \u0074oken-\u0050ar"})"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        gPar->responder([&](int fd, const PedidoRecebido&) {
            return ParLoopback::enviar(fd, ParLoopback::resposta(401, "Unauthorized", c.corpo));
        });
        const TRetornoApi r = chamar(c.key);
        EXPECT_EQ(r.codretorno, 401);
        EXPECT_EQ(r.jsonretorno.toStdString(), c.esperado);
        // The refusal's reason derived from the result must hold neither token in its decoded
        // form.
        const QString motivo = motivoRecusa(r);
        EXPECT_FALSE(motivo.contains("token-par") || motivo.contains("tok/par")) << motivo.toStdString();
    }
    gPar->responder(respostaOk);
}

TEST_F(Requesitar, EveryFaultComesBackAsAStatusOrAReason)
{
    const std::string erroCorpo = R"({"code":"422","message":"Nome da marca é obrigatório."})";
    const std::string marca = R"({"name":"Marca","reducedName":"M","partnerId":"p-1"})";
    struct Caso {
        const char* nome;
        QString key;
        Fault fault;
        int status;                 // 0: no answer
        // 0 skips the journal count, used where libcurl's own resends make it vary.
        std::size_t recebidas;      // requests the simulator got (0: not counted)
        std::function<void(const TRetornoApi&)> conferir;
    };
    const Caso casos[] = {
        {"500 with the simulator's error", "GetBrands", Fault::withStatus(500), 500, 1,
         [](const TRetornoApi& r) { EXPECT_TRUE(r.jsonretorno.contains("message")); }},
        {"422 with an error body", "PostBrands", Fault::withStatus(422, erroCorpo), 422, 1,
         [&](const TRetornoApi& r) { EXPECT_EQ(r.jsonretorno.toStdString(), erroCorpo); }},
        {"404 with an error body", "GetOrdersID",
         Fault::withStatus(404, R"({"code":"404","message":"Recurso com o id 'x' não encontrado."})"), 404, 1,
         [](const TRetornoApi& r) {
             EXPECT_EQ(r.jsonretorno, QString::fromUtf8(R"({"code":"404","message":"Recurso com o id 'x' não encontrado."})"));
             EXPECT_EQ(r.msgretorno, QString("Not Found"));
         }},
        {"answer later than the time-out", "GetBrands", Fault::delay(4000), 0, 1,
         [](const TRetornoApi& r) {
             EXPECT_TRUE(r.erroretorno.contains("Tempo esgotado")) << r.erroretorno.toStdString();
         }},
        // A POST is never sent twice, not even when its connection dies without an answer.
        {"connection dropped under a POST", "PostBrands", Fault::drop(), 0, 1,
         [](const TRetornoApi& r) {
             EXPECT_TRUE(r.erroretorno.contains("resposta vazia")) << r.erroretorno.toStdString();
         }},
        // libcurl sends a GET again (a bounded number of times) when a kept connection died.
        {"connection dropped under every GET", "GetBrands", Fault::drop().times(20), 0, 0,
         [](const TRetornoApi& r) {
             EXPECT_TRUE(r.erroretorno.contains("resposta vazia")) << r.erroretorno.toStdString();
         }},
        {"malformed body", "GetBrands", Fault::malformed(), 200, 1,
         [](const TRetornoApi& r) { EXPECT_TRUE(r.jsonretorno.startsWith("{\"id\": 123")); }},
        {"empty body", "PutSkus", Fault::empty(), 200, 1,
         [](const TRetornoApi& r) { EXPECT_TRUE(r.jsonretorno.isEmpty()); }},
        // Not followed: the simulator would see the second request.
        {"redirect", "GetBrands", Fault::redirect(gSim->baseUrl() + "/brands?offset=1&limit=1"), 302, 1,
         [](const TRetornoApi& r) { EXPECT_EQ(r.msgretorno, QString("Found")); }},
        {"redirect to another address", "GetBrands", Fault::redirect(""), 302, 1, [](const TRetornoApi&) {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        gSim->reset();
        // A kept connection first, so the fault meets a reused one.
        ASSERT_EQ(chamar("GetBrands").codretorno, 200);
        gSim->armFault(c.key.toStdString(), c.fault);
        TRetornoApi r;
        // The texts {"1", "2"} fill whatever placeholders each key has; the body matters only for
        // PostBrands.
        EXPECT_NO_THROW(r = chamar(c.key, {"1", "2"}, QString::fromStdString(marca)));
        EXPECT_EQ(r.codretorno, c.status);
        // Status 0 means no answer came: then there is a Portuguese reason, none of libcurl's
        // English words, and no body.
        if (c.status == 0) {
            EXPECT_FALSE(r.erroretorno.isEmpty());
            // The reason in Portuguese; the library's own words go to the routine log.
            EXPECT_FALSE(r.erroretorno.contains("libcurl") || r.erroretorno.contains("server") ||
                         r.erroretorno.contains("timed out") || r.erroretorno.contains("Operation"))
                << r.erroretorno.toStdString();
            EXPECT_TRUE(r.jsonretorno.isEmpty());
        } else {
            // Any HTTP answer, even a 500, leaves erroretorno empty.
            EXPECT_TRUE(r.erroretorno.isEmpty()) << r.erroretorno.toStdString();
        }
        c.conferir(r);
        if (c.recebidas) {
            // The warm-up call also lands in GetBrands' journal: the 500 case expects 1 + 1 = 2.
            EXPECT_EQ(gSim->journal(c.key.toStdString()).size(), c.recebidas + (c.key == "GetBrands" ? 1 : 0));
        }
        // Faults are cleared so the follow-up GetBrands is answered normally.
        gSim->clearFaults();
        // The kept handle serves the next call after any of these.
        EXPECT_EQ(chamar("GetBrands").codretorno, 200);
    }
    const TRetornoApi semServidor = chamar("TesteSemServidor");
    EXPECT_EQ(semServidor.codretorno, 0);
    // Nothing listens on port 1, so the reason is "Sem conexão".
    EXPECT_TRUE(semServidor.erroretorno.contains("Sem conexão")) << semServidor.erroretorno.toStdString();
}

TEST_F(Requesitar, AnAnswerLongerThanTheLimitIsRefused)
{
    // 1 << 20 is 1,048,576 bytes; 64 << 20 stops the endless peer at 64 MiB.
    constexpr std::size_t kLimite = 1 << 20;
    constexpr std::size_t kTeto = 64u << 20;   // what the endless peer writes at most
    auto s = rapido();
    s.maxBodyBytes = kLimite;
    s.transferTimeoutMs = 8000;   // the limit ends these calls, not the time-out
    vtq::api::setHttpSettings(s);
    struct Caso {
        const char* nome;
        ParLoopback::Resposta resposta;
        bool aceita;
    };
    // A body of exactly 1,048,576 bytes is accepted and 1,048,577 is refused. Bodies ended only by
    // the close, chunked bodies and a 100 GB announced length are all refused.
    const Caso casos[] = {
        {"exactly the limit", [](int fd, const PedidoRecebido&) {
             return ParLoopback::enviar(fd, ParLoopback::resposta(200, "OK", std::string(kLimite, ' ')));
         }, true},
        {"one byte more, length announced", [](int fd, const PedidoRecebido&) {
             return ParLoopback::enviar(fd, ParLoopback::resposta(200, "OK", std::string(kLimite + 1, ' ')));
         }, false},
        {"endless, up to the close", [](int fd, const PedidoRecebido&) {
             ParLoopback::corpoSemFim(fd, false, "Connection: close\r\n", kTeto);
             // Returning false closes the connection once the peer stops writing.
             return false;
         }, false},
        {"endless, chunked", [](int fd, const PedidoRecebido&) {
             ParLoopback::corpoSemFim(fd, true, "", kTeto);
             return false;
         }, false},
        {"a length of 100 GB announced", [](int fd, const PedidoRecebido&) {
             ParLoopback::corpoSemFim(fd, false, "Content-Length: 100000000000\r\n", kTeto);
             return false;
         }, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        gPar->responder(c.resposta);
        const TRetornoApi r = chamar("ParGet");
        if (c.aceita) {
            EXPECT_EQ(r.codretorno, 200) << r.erroretorno.toStdString();
            // The body is all spaces, so its count of QString characters equals its bytes.
            EXPECT_EQ(static_cast<std::size_t>(r.jsonretorno.size()), kLimite);
            EXPECT_TRUE(r.erroretorno.isEmpty());
        } else {
            EXPECT_EQ(r.codretorno, 0);
            EXPECT_TRUE(r.jsonretorno.isEmpty());
            EXPECT_TRUE(r.erroretorno.contains("maior que o limite")) << r.erroretorno.toStdString();
        }
        // The peer's list holds one request: no refused answer is asked for again.
        EXPECT_EQ(gPar->pedidos().size(), 1u);
    }
    // The handle serves the next call as usual.
    gPar->responder(respostaOk);
    // After the refused bodies the kept handle still serves a call.
    EXPECT_EQ(chamar("ParGet").codretorno, 200);
}

TEST_F(Requesitar, TheBodyIsDecodedWhateverPiecesItArrivesIn) {
    // Characters of two, three and four UTF-8 bytes in one text.
    const std::string texto = "{\"nome\":\"Pão de Açúcar € 😀\"}";
    // At 300,000 bytes or more, built by repeating texto.
    std::string longo;   // past the room a small first piece would give
    while (longo.size() < 300000) longo += texto;
    // Sent a few bytes at a time, so that pieces end inside a character; without a length the
    // close ends the body.
    const auto aosPoucos = [](const std::string& cabeca, const std::string& corpo) {
        // The header goes first, then three bytes every 200 µs, so pieces end inside multi-byte
        // characters. It returns true only when a Content-Length was sent, since otherwise the
        // close must end the body.
        return [cabeca, corpo](int fd, const PedidoRecebido&) {
            if (!ParLoopback::enviar(fd, cabeca)) return false;
            for (std::size_t i = 0; i < corpo.size(); i += 3) {
                if (!ParLoopback::enviar(fd, corpo.substr(i, 3))) return false;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            return cabeca.find("Content-Length") != std::string::npos;
        };
    };
    const auto emChunks = [](const std::string& corpo) {
        std::string r = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n";
        // Chunks of 4093 bytes each carry their size in hex (4093 is "ffd"), and boundaries fall
        // at arbitrary bytes; "0\r\n\r\n" ends the body.
        for (std::size_t i = 0; i < corpo.size(); i += 4093) {
            const std::string parte = corpo.substr(i, 4093);
            char tamanho[16];
            std::snprintf(tamanho, sizeof tamanho, "%zx\r\n", parte.size());
            r += tamanho + parte + "\r\n";
        }
        return r + "0\r\n\r\n";
    };
    // The length is texto's size in bytes, not in characters.
    const std::string cabecaCom = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(texto.size()) + "\r\n\r\n";
    const std::string cabecaSem = "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n";
    // By UTF-8's rules \xC3 needs a continuation byte and \x28 is not one, \xFF never occurs, and
    // \xE1 is followed by 'l'.
    const std::string invalido = "{\"nome\":\"Marca \xC3\x28\xFF inv\xE1lida\"}";
    struct Caso {
        const char* nome;
        ParLoopback::Resposta resposta;
        std::string esperado;   // the body; empty: refused as not UTF-8
    };
    const Caso casos[] = {
        {"length announced, a few bytes at a time", aosPoucos(cabecaCom, texto), texto},
        {"no length, up to the close", aosPoucos(cabecaSem, texto), texto},
        {"chunked, no length, long",
         [&](int fd, const PedidoRecebido&) { return ParLoopback::enviar(fd, emChunks(longo)); }, longo},
        {"not UTF-8",
         [&](int fd, const PedidoRecebido&) {
             return ParLoopback::enviar(fd, ParLoopback::resposta(200, "OK", invalido));
         },
         ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // Dropping the kept connection keeps each case off the previous case's connection.
        TdmApiNetHTTP::liberarConexao();
        gPar->responder(c.resposta);
        const TRetornoApi r = chamar("ParGet");
        // Invalid UTF-8 still reports status 200, but with an empty body and a reason naming
        // UTF-8.
        EXPECT_EQ(r.codretorno, 200);
        EXPECT_EQ(r.jsonretorno, QString::fromStdString(c.esperado));
        EXPECT_EQ(r.erroretorno.contains("UTF-8"), c.esperado.empty()) << r.erroretorno.toStdString();
    }
}

TEST_F(Requesitar, AStaleKeptConnectionCostsAnIdempotentCallOneResendAtMost)
{
    struct Caso {
        const char* nome;
        QString key;
        std::string metodo;
        bool novaTambemMorre;   // the fresh connection of the resend dies as well
        int status;
        std::size_t envios;     // times the request reached the peer
    };
    // A PUT or DELETE that dies on a kept connection is sent once more on a fresh one, which gives
    // 2 sends and 200. If that resend dies too, the result is 0 with no third send. A POST goes
    // out only on a fresh connection, so the peer sees it once and answers.
    const Caso casos[] = {
        {"PUT", "ParPut", "PUT", false, 200, 2},
        {"DELETE", "ParDelete", "DELETE", false, 200, 2},
        {"PUT whose resend dies too", "ParPut", "PUT", true, 0, 2},
        {"POST, always on a fresh connection", "ParPost", "POST", false, 200, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        TdmApiNetHTTP::liberarConexao();
        gPar->responder(respostaOk);
        // Several kept connections: a GET's, then one of each POST.
        ASSERT_EQ(chamar("ParGet").codretorno, 200);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(chamar("ParPost", {""}, "{}").codretorno, 200);
        // From now on the peer reads a request on a kept connection and closes it unanswered.
        gPar->responder([c](int fd, const PedidoRecebido& p) {
            // ordemNaConexao above 1 marks the second or a later request on one connection.
            if (p.ordemNaConexao > 1 || c.novaTambemMorre) return false;
            return respostaOk(fd, p);
        });
        const TRetornoApi r = chamar(c.key, {"7"}, "{\"price\":1}");
        EXPECT_EQ(r.codretorno, c.status) << r.erroretorno.toStdString();
        std::size_t envios = 0;
        // Only requests of the case's method are counted.
        for (const auto& p : gPar->pedidos()) envios += p.metodo == c.metodo;
        EXPECT_EQ(envios, c.envios);
    }
}

TEST_F(Requesitar, CertificatesAreVerified)
{
    // The generated certificate is in no trusted store, so the call is refused before any HTTP
    // request reaches the TLS simulator.
    const TRetornoApi recusado = chamar("TesteTls");
    EXPECT_EQ(recusado.codretorno, 0);
    EXPECT_TRUE(recusado.erroretorno.contains("TLS")) << recusado.erroretorno.toStdString();
    EXPECT_TRUE(gSimTls->journal().empty());

    auto s = rapido();
    QFile ca(QString::fromStdString(gCaFile));
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    // caBundle takes the certificate's PEM text, and trusting it lets the same call through.
    s.caBundle = ca.readAll();
    vtq::api::setHttpSettings(s);
    const TRetornoApi aceito = chamar("TesteTls");
    EXPECT_EQ(aceito.codretorno, 200) << aceito.erroretorno.toStdString();
    EXPECT_EQ(gSimTls->journal().size(), 1u);

    // Back to the system's store: the kept connection is not reused for it.
    vtq::api::setHttpSettings(rapido());
    // Back on the system store, the call fails again with status 0.
    EXPECT_EQ(chamar("TesteTls").codretorno, 0);
}

TEST_F(Requesitar, NineThreadsEachGetTheirOwnAnswer)
{
    constexpr int kThreads = 9, kCalls = 8;
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, certos[t].
    std::vector<int> certos(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &certos] {
            for (int n = 0; n < kCalls; ++n) {
                // A unique echo per thread and call, such as "t3-c5", shows whose answer came
                // back.
                const QString eco = QString("t%1-c%2").arg(t).arg(n);
                const TRetornoApi r = chamar("GetBrands", {""}, {}, {"X-Echo", eco});
                const bool proprio = r.codretorno == 200 && r.jsonretorno.contains("\"echo\":\"" + eco + "\"");
                // Read right after its own call while other threads keep calling, the stored
                // result still matches this thread's answer.
                const TRetornoApi guardado = dmApiNetHTTP->retornoApi();
                if (proprio && guardado.jsonretorno == r.jsonretorno) ++certos[t];
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(certos[t], kCalls) << "thread " << t;
}

TEST_F(Requesitar, NoCallEndsAs429UnderTheHubsRateLimit)
{
    // The simulator allows 10 calls a second on this token, and the default pacing must keep every
    // call under that.
    gSim->setRateLimit(kToken, 10);
    auto s = rapido();
    s.requestsPerSecond = vtq::api::HttpSettings{}.requestsPerSecond;   // the default pacing
    vtq::api::setHttpSettings(s);

    constexpr int kThreads = 9, kCalls = 4;
    std::vector<std::thread> threads;
    std::vector<std::vector<int>> status(kThreads);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &status] {
            // Distinct sku ids t*10 + n; thread 3's call 2 uses "32".
            for (int n = 0; n < kCalls; ++n) status[t].push_back(chamar("PutSkus", {"1", QString::number(t * 10 + n)}, "{\"price\":1.5}").codretorno);
        });
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t)
        for (int st : status[t]) EXPECT_NE(st, 429) << "thread " << t;
    // Not even a refusal that was sent again.
    const auto recebidas = gSim->journal("PutSkus");
    // Exactly 9 × 4 = 36 received means no refusal was ever resent.
    EXPECT_EQ(recebidas.size(), std::size_t(kThreads * kCalls));
    for (const auto& e : recebidas) EXPECT_NE(e.status, 429);
}

TEST_F(Requesitar, ARequestThatNeverLeftTakesNoPlaceInTheWindow) {
    // One call a second, and the user-interface thread waits 300 ms at most: the call after one
    // that counts is not sent.
    auto s = rapido();
    // One call a second with a 300 ms cap on waiting on this thread, so a call within a second of
    // one that counts is held back.
    s.requestsPerSecond = 1;
    s.maxUiWaitMs = 300;
    vtq::api::setHttpSettings(s);
    struct Caso {
        const char* nome;
        QString falha, depois;   // keys of one token
        bool depoisEnviada;
    };
    // If the connect fails, nothing left, so the next call on the same token goes out at once. A
    // request the peer read and dropped does count, so the next one is not sent.
    const Caso casos[] = {
        {"no server to connect to", "ParJanelaSemServidor", "ParJanelaLivre", true},
        {"connection closed unanswered", "ParJanelaCortada", "ParJanelaCortada", false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The peer reads each request and closes unanswered.
        gPar->responder([](int, const PedidoRecebido&) { return false; });
        const TRetornoApi falha = chamar(c.falha);
        EXPECT_EQ(falha.codretorno, 0);
        // "nada foi enviado" is the reason of a call held back unsent, as shown at the end of the
        // UI-thread test; the failed call itself must not report it.
        EXPECT_FALSE(falha.erroretorno.contains("nada foi enviado")) << falha.erroretorno.toStdString();
        gPar->responder(respostaOk);
        const TRetornoApi depois = chamar(c.depois);
        EXPECT_EQ(depois.codretorno, c.depoisEnviada ? 200 : 0) << depois.erroretorno.toStdString();
        EXPECT_EQ(gPar->pedidos().size(), c.depoisEnviada ? 1u : 0u);
    }
}

TEST_F(Requesitar, A429IsSentAgainAfterItsRetryAfter)
{
    // No pacing: the simulator refuses, the client waits and sends again.
    gSim->setRateLimit(kToken, 2);
    // At 2 calls a second and with pacing off, refused calls are sent again after Retry-After, so
    // none of the six ends as 429 or 0.
    for (int n = 0; n < 6; ++n) {
        const TRetornoApi r = chamar("PutSkus", {"1", QString::number(n)}, "{}");
        EXPECT_NE(r.codretorno, 429);
        EXPECT_NE(r.codretorno, 0) << r.erroretorno.toStdString();
    }
    int recusadas = 0;
    for (const auto& e : gSim->journal()) recusadas += e.status == 429;
    // At least one 429 in the journal shows that resends happened.
    EXPECT_GT(recusadas, 0);

    // The tries are bounded: with none left, the 429 is the answer.
    auto s = rapido();
    // With no tries left, the first 429 is the result.
    s.maxRetries429 = 0;
    vtq::api::setHttpSettings(s);
    gSim->setRateLimit(kToken, 1);
    std::optional<TRetornoApi> recusada;
    // Up to four calls, since only calls over 1 a second are refused.
    for (int n = 0; n < 4 && !recusada; ++n) {
        const TRetornoApi r = chamar("GetBrands");
        if (r.codretorno == 429) recusada = r;
    }
    ASSERT_TRUE(recusada.has_value());
    // The 429's body is passed through.
    EXPECT_TRUE(recusada->jsonretorno.contains("message"));
}

TEST_F(Requesitar, WaitsOnTheUserInterfaceThreadKeepItsEventsFlowing)
{
    // The tests run on the thread of the application's instance: the user-interface thread.
    int batidas = 0;   // ticks of a timer of that thread while the calls waited
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] { ++batidas; });
    // Ticks come only while this thread's event loop runs, so a count above zero shows the waits
    // kept events flowing.
    relogio.start(20);
    // Builds a responder that answers 429 with the given Retry-After.
    const auto recusa = [](const char* retryAfter) {
        return [retryAfter](int fd, const PedidoRecebido&) {
            return ParLoopback::enviar(fd, ParLoopback::resposta(429, "Too Many Requests", R"({"code":"429","message":"Limite"})",
                                                                 std::string("Retry-After: ") + retryAfter + "\r\n"));
        };
    };
    auto s = rapido();
    s.maxUiWaitMs = 1500;
    s.maxRetries429 = 5;

    // Paced calls: the third leaves a window after the first one's end.
    s.requestsPerSecond = 2;
    // At 2 a second the third call waits about a window after the first one ends, under the 1500
    // ms cap.
    vtq::api::setHttpSettings(s);
    for (int n = 0; n < 3; ++n) EXPECT_EQ(chamar("ParGet").codretorno, 200);
    EXPECT_GT(batidas, 0);

    // A 429 is sent again while the bound allows, then it is the answer.
    s.requestsPerSecond = 0;
    vtq::api::setHttpSettings(s);
    gPar->responder(recusa("1"));
    batidas = 0;
    // With Retry-After 1 s and a 1500 ms cap, the peer sees one or two requests, not the six that
    // maxRetries429 = 5 would allow.
    EXPECT_EQ(chamar("ParGet").codretorno, 429);
    EXPECT_GT(batidas, 0);
    EXPECT_GE(gPar->pedidos().size(), 1u);
    EXPECT_LE(gPar->pedidos().size(), 2u);

    // A worker sleeps and sends again as often as the settings say.
    gPar->responder(recusa("0"));
    s.maxRetries429 = 2;
    vtq::api::setHttpSettings(s);
    // On a worker thread with Retry-After 0 and two tries, the peer sees 1 + 2 = 3 requests.
    std::thread([] { EXPECT_EQ(chamar("ParGet").codretorno, 429); }).join();
    EXPECT_EQ(gPar->pedidos().size(), 3u);

    // A turn further away than the bound: the call is not sent.
    gPar->responder(respostaOk);
    // 0.2 a second is one call every 5 s; ParAdiado's own token gives a clean window, so the
    // second turn lies past the 1500 ms cap.
    s.requestsPerSecond = 0.2;
    vtq::api::setHttpSettings(s);
    EXPECT_EQ(chamar("ParAdiado").codretorno, 200);
    const TRetornoApi r = chamar("ParAdiado");
    EXPECT_EQ(r.codretorno, 0);
    EXPECT_TRUE(r.erroretorno.contains("nada foi enviado")) << r.erroretorno.toStdString();
    EXPECT_EQ(gPar->pedidos().size(), 1u);
}

TEST_F(Requesitar, TheTokenIsNeverWrittenAnywhere)
{
    // Every failing road once, then every text the program produced.
    QStringList textos;
    // Each of the result's three texts is kept for the search.
    auto anotar = [&](const TRetornoApi& r) { textos << r.erroretorno << r.msgretorno << r.jsonretorno; };
    anotar(chamar("NaoExiste"));
    anotar(chamar("PutSkus", {"1"}));
    anotar(chamar("TesteMetodoMinusculo"));
    anotar(chamar("TesteTls"));
    anotar(chamar("TesteSemServidor"));
    anotar(chamar("PutFeedOrders", {"1"}, "{\"a\":\"%s\",\"b\":\"%s\"}", {""}, "application/json", true));
    // A 3000 ms delay outlasts the 1500 ms transfer time-out.
    for (const Fault& f : {Fault::delay(3000), Fault::drop(), Fault::withStatus(401), Fault::malformed()}) {
        gSim->armFault("GetBrands", f);
        anotar(chamar("GetBrands"));
    }
    for (const QString& t : textos) EXPECT_FALSE(t.contains(kTokenQ)) << t.toStdString();

    {
        QMutexLocker l(&gLogMutex);
        // Held under the lock while reading, since the handler may append from other threads.
        for (const QString& m : gLogged) EXPECT_FALSE(m.contains(kTokenQ)) << m.toStdString();
    }
    // The routine log table is searched for the token in PROCESSO and MENSAGEM.
    const QVariant linhas = vtq::test::scalar(
        "SELECT COUNT(*) FROM VTQTBL_LOGROTINA_ANYMARKET WHERE PROCESSO LIKE ? OR MENSAGEM LIKE ?",
        {"%" + kTokenQ + "%", "%" + kTokenQ + "%"});
    EXPECT_EQ(linhas.toInt(), 0);
    QFile local(TdmRotina::arquivoLogLocal());
    // The local log file is searched only when it exists.
    if (local.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(QString::fromUtf8(local.readAll()).contains(kTokenQ));
    }
}

}  // namespace
