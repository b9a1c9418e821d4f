// Authentication, armed faults, rate limits, the per-call marker, the journal, the limits on
// bodies and who may use the control interface.

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <set>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

#include "SimApi.h"

using namespace simtest;
using vtq::sim::Fault;
using vtq::sim::Simulator;

namespace {

// Drives one shared simulator through its HTTP API and its control calls to check authentication,
// armed faults, rate limits, the echo marker, the journal, the limits on bodies and who may reach
// the control interface. SetUpTestSuite starts a single Simulator that accepts two tokens, and
// SetUp resets and reseeds it before each test. Every test therefore starts from order 42 and
// product 5, whose SKU 6 costs 10. Tests arm faults by endpoint key before the call they affect,
// then read the results back through state() and journal().
class SimControl : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::signal(SIGPIPE, SIG_IGN);   // a refused sender may write to a closed connection
        vtq::sim::Options options;
        // Two accepted tokens, so the tests can show that either one authenticates and that rate
        // limits apply per token.
        options.tokens = {"token-principal", "token-segundo"};
        sim_ = new Simulator(options);
    }
    static void TearDownTestSuite() {
        delete sim_;
        sim_ = nullptr;
    }
    // Runs before every test. The reset drops what the previous test left, which the checks that
    // expect an empty journal depend on. The seed then restores the order and SKU that priceOf6
    // and the order 42 calls rely on.
    void SetUp() override {
        sim_->reset();
        sim_->seed(Json::parse(R"({"orders": [{"id": 42, "buyer": {"name": "Conceição"}}],
            "products": [{"id": 5, "title": "Caneca", "skus": [{"id": 6, "partnerId": "C-6", "price": 10}]}]})"));
    }
    // Scans the state snapshot for SKU 6 and returns its price. -1 means the SKU is missing, so a
    // comparison with 10 or 30 fails rather than throws.
    static double priceOf6() {
        const Json state = sim_->state();
        for (const auto& s : state["skus"])
            if (s["id"] == 6) return s["price"].get<double>();
        return -1;
    }

    // Shared by every test in the suite. It is created in SetUpTestSuite and deleted in
    // TearDownTestSuite.
    static Simulator* sim_;
    // Built per test after sim_ exists. The rate-limit test shows it calls as token-principal.
    Api api{*sim_};
};

Simulator* SimControl::sim_ = nullptr;

}  // namespace

TEST_F(SimControl, TheTokenHeaderIsCheckedAndNeverJournalled) {
    struct Case {
        std::string token;
        int status;
        std::string auth;
    };
    const std::vector<Case> cases = {
        {"", 401, "missing"},
        {"token-errado", 403, "invalid"},
        {"token-principal", 200, "ok"},
        {"token-segundo", 200, "ok"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        Api caller(*sim_, c.token);
        const auto r = caller.get("/orders/42");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status);
        // A refusal carries a JSON error whose code is the status as a string, for example "401",
        // along with a non-empty message.
        if (c.status != 200) {
            EXPECT_EQ(body(r)["code"], std::to_string(c.status));
            EXPECT_FALSE(body(r)["message"].get<std::string>().empty());
        }
        // Only authenticated calls are journalled.
        const auto journal = sim_->journal();
        if (c.auth != "ok") {
            EXPECT_TRUE(journal.empty());
            continue;
        }
        ASSERT_FALSE(journal.empty());
        const auto& entry = journal.back();
        EXPECT_EQ(entry.auth, c.auth);
        EXPECT_EQ(entry.key, "GetOrdersID");
        EXPECT_EQ(entry.status, c.status);
        // The token header is journalled, but its value is masked as ***.
        EXPECT_EQ(entry.header("gumgatoken"), "***");
    }
    // a refused call changes nothing
    Api(*sim_, "token-errado").put("/products/5/skus/6", {{"price", 99}});
    EXPECT_EQ(priceOf6(), 10);
    // Joins the state dump with every journalled header, so one search shows that no token value
    // appears in anything the simulator exposes.
    const std::string everything = sim_->state().dump() + [] {
        std::string all;
        for (const auto& e : sim_->journal())
            for (const auto& [n, v] : e.headers) all += n + ":" + v + "\n";
        return all;
    }();
    EXPECT_EQ(everything.find("token-principal"), std::string::npos);
    EXPECT_EQ(everything.find("token-errado"), std::string::npos);
}

TEST_F(SimControl, TheJournalKeepsMethodPathKeyBodyAndStatus) {
    // The X-Marca value is non-ASCII, to show that header values are journalled exactly as sent.
    api.send("PUT", "/products/5/skus/6", R"({"price": 11.5})", "application/json", {{"X-Marca", "á"}});
    api.get("/brands?offset=0&limit=100");
    const auto journal = sim_->journal();
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[0].method, "PUT");
    // The journal holds the full request path with /v2, even though the call named
    // /products/5/skus/6. The second entry shows the query string is kept as well.
    EXPECT_EQ(journal[0].path, "/v2/products/5/skus/6");
    EXPECT_EQ(journal[0].key, "PutSkus");
    EXPECT_EQ(journal[0].body, R"({"price": 11.5})");
    EXPECT_EQ(journal[0].header("content-type"), "application/json");
    EXPECT_EQ(journal[0].header("X-Marca"), "á");
    EXPECT_EQ(journal[0].header("REMOTE_ADDR"), "");  // only what the caller sent
    EXPECT_EQ(journal[0].status, 200);
    EXPECT_EQ(journal[1].path, "/v2/brands?offset=0&limit=100");
    // seq orders the entries by arrival, and journal(key) filters them by endpoint key.
    EXPECT_LT(journal[0].seq, journal[1].seq);
    EXPECT_EQ(sim_->journal("GetBrands").size(), 1u);
}

TEST_F(SimControl, AStatusFaultAnswersForItsCountThenTheEndpointWorksAgain) {
    // times(2) makes the fault answer the next two PutSkus calls; the third call reaches the
    // endpoint again.
    sim_->armFault("PutSkus", Fault::withStatus(500, R"({"code": "500", "message": "Erro de banco"})").times(2));
    for (int i = 0; i < 2; ++i) {
        // The prices 20 and 21 would show up in priceOf6 if a faulted call had reached the data.
        const auto r = api.put("/products/5/skus/6", {{"price", 20 + i}});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 500);
        EXPECT_EQ(r->body, R"({"code": "500", "message": "Erro de banco"})");
    }
    EXPECT_EQ(priceOf6(), 10);  // a faulted call is not processed
    EXPECT_EQ(api.get("/orders/42")->status, 200);  // other keys are untouched
    EXPECT_EQ(api.put("/products/5/skus/6", {{"price", 30}})->status, 200);
    EXPECT_EQ(priceOf6(), 30);

    // A fault given only a status still answers with a JSON error whose code is that status. The
    // journal entry names the fault kind.
    sim_->armFault("GetOrdersID", Fault::withStatus(503));
    const auto r = api.get("/orders/42");
    EXPECT_EQ(r->status, 503);
    EXPECT_EQ(body(r)["code"], "503");
    EXPECT_EQ(sim_->journal("GetOrdersID").back().fault, "status");
}

TEST_F(SimControl, ADelayOutlastsTheCallersTimeoutButTheCallIsProcessed) {
    sim_->armFault("PutSkus", Fault::delay(1500));
    httplib::Client impatient("127.0.0.1", sim_->port());
    // A 300 ms read timeout against a 1500 ms delay, so the client gives up with a read error long
    // before the answer comes.
    impatient.set_read_timeout(0, 300000);
    const auto start = std::chrono::steady_clock::now();
    const auto r = impatient.Put("/v2/products/5/skus/6", {{"gumgaToken", sim_->token()}}, R"({"price": 44})",
                                 "application/json");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error(), httplib::Error::Read);
    // The 1400 ms bound stays below the delay, which proves the client stopped on its own timeout
    // and not on the answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400));
    // This is checked right after the 300 ms timeout, so the update and its journal entry (status
    // 200, fault delay) must both come before the delayed answer.
    EXPECT_EQ(priceOf6(), 44);
    const auto entry = sim_->journal("PutSkus").back();
    EXPECT_EQ(entry.fault, "delay");
    EXPECT_EQ(entry.status, 200);
    EXPECT_EQ(api.get("/orders/42")->status, 200);  // the delayed worker holds up no one else
}

TEST_F(SimControl, ADroppedConnectionGivesNoAnswerAtAll) {
    sim_->armFault("GetOrdersID", Fault::drop());
    const auto r = api.get("/orders/42");
    ASSERT_FALSE(r);
    // A dropped call is still journalled, with status 0 because no answer was sent.
    EXPECT_EQ(sim_->journal("GetOrdersID").back().status, 0);
    EXPECT_EQ(sim_->journal("GetOrdersID").back().fault, "drop");
    // A fresh caller gets 200, so a fault armed without times answers a single call.
    EXPECT_EQ(Api(*sim_).get("/orders/42")->status, 200);
}

TEST_F(SimControl, MalformedAndEmptyBodiesComeWithTheirStatus) {
    sim_->armFault("GetOrdersID", Fault::malformed());
    auto r = api.get("/orders/42");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    // rfind(..., 0) == 0 checks that the Content-Type starts with application/json, so a charset
    // suffix would still pass.
    EXPECT_EQ(r->get_header_value("Content-Type").rfind("application/json", 0), 0u);
    Json parsed;
    // The body claims to be JSON but does not parse.
    EXPECT_THROW(parsed = Json::parse(r->body), Json::parse_error);

    sim_->armFault("GetOrdersID", Fault::empty());
    r = api.get("/orders/42");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_TRUE(r->body.empty());

    // empty takes an optional status; without one, the empty answer is a 200.
    sim_->armFault("PutSkus", Fault::empty(422));
    r = api.put("/products/5/skus/6", {{"price", 1}});
    EXPECT_EQ(r->status, 422);
    EXPECT_TRUE(r->body.empty());
}

TEST_F(SimControl, ARedirectPointsElsewhereAndIsNotProcessed) {
    // A second, independent simulator, so the test can show that nothing reached it.
    Simulator elsewhere;
    sim_->armFault("PutSkus", Fault::redirect(elsewhere.baseUrl() + "/products/5/skus/6", 307));
    const auto r = api.put("/products/5/skus/6", {{"price", 77}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 307);
    EXPECT_EQ(r->get_header_value("Location"), elsewhere.baseUrl() + "/products/5/skus/6");
    // Not processed: the price stays at the seeded 10.
    EXPECT_EQ(priceOf6(), 10);
    EXPECT_TRUE(elsewhere.journal().empty());  // this caller does not follow redirects
}

TEST_F(SimControl, BadControlRequestsAreRefused) {
    // Bad control input throws runtime_error: an unknown endpoint key, a count of zero, a seed
    // that is not an object, and a brand with reducedName but no name.
    EXPECT_THROW(sim_->armFault("PutNothing", Fault::drop()), std::runtime_error);
    EXPECT_THROW(sim_->armFault("PutSkus", Fault::drop().times(0)), std::runtime_error);
    EXPECT_THROW(sim_->seed(Json::array()), std::runtime_error);
    EXPECT_THROW(sim_->seed(Json::parse(R"({"brands": [{"reducedName": "sem nome"}]})")), std::runtime_error);
    sim_->armFault("GetOrdersID", Fault::drop());
    // clearFaults disarms the drop before any call uses it, so the next call gets 200.
    sim_->clearFaults();
    EXPECT_EQ(api.get("/orders/42")->status, 200);
}

TEST_F(SimControl, ADeeplyNestedBodyIsRefusedAndTheSimulatorCarriesOn) {
    // Wraps 1 in levels copies of open and close; for example, aninhado(2, "[", "]") gives [[1]].
    const auto aninhado = [](int levels, const std::string& open, const std::string& close) {
        std::string t;
        for (int i = 0; i < levels; ++i) t += open;
        t += "1";
        for (int i = 0; i < levels; ++i) t += close;
        return t;
    };
    struct Case {
        const char* name;
        std::string method, path, body;
        bool refused = true;
    };
    // The last two cases bracket the limit. 64 array levels must not be refused for nesting, while
    // 65 must be refused with 400.
    const Case cases[] = {
        {"stocks, arrays", "PUT", "/stocks", aninhado(100000, "[", "]")},
        {"product patch, objects", "PATCH", "/products/5", "{\"title\":" + aninhado(100000, "{\"a\":", "}") + "}"},
        {"invoice, mixed", "PUT", "/orders/42/nfe", "{\"x\":" + aninhado(50000, "[{\"a\":", "}]") + "}"},
        {"stocks, one level past the limit", "PUT", "/stocks", aninhado(65, "[", "]")},
        {"stocks, at the limit", "PUT", "/stocks", aninhado(64, "[", "]"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = api.send(c.method, c.path, c.body);
        ASSERT_TRUE(r) << httplib::to_string(r.error());
        // A refusal is recognised by aninhamento in the error message. In the accepted case the
        // message must lack it, whatever the status.
        const bool nesting = body(r)["message"].get<std::string>().find("aninhamento") != std::string::npos;
        EXPECT_EQ(nesting, c.refused) << r->body;
        if (c.refused) {
            EXPECT_EQ(r->status, 400);
        }
        // The simulator must still answer after each case, so a deep body brings nothing down.
        ASSERT_EQ(api.get("/orders/42")->status, 200);
    }
    // Seeding refuses deep nesting too, here 2000 levels inside a brand.
    EXPECT_THROW(sim_->seed(Json::parse("{\"brands\":[{\"name\":\"x\",\"y\":" + aninhado(2000, "[", "]") + "}]}")),
                 std::runtime_error);
    EXPECT_EQ(api.get("/orders/42")->status, 200);
    // An ordinary body still goes through.
    EXPECT_EQ(api.send("PATCH", "/products/5", R"({"title": "Caneca grande"})")->status, 200);
}

TEST_F(SimControl, TheJournalIsCappedByBytesAndKeepsTheNewest) {
    // The cap is 64 MiB and each body is 8 MiB, so ten uploads (80 MiB) cannot all be kept.
    constexpr std::size_t kCap = 64u << 20;
    const std::string big(8u << 20, 'x');
    // Large unauthenticated bodies leave no trace (they are refused before being read, so the
    // sender may see its connection closed before it gets the answer).
    for (const std::string token : {"", "token-errado"}) {
        Api caller(*sim_, token);
        // Four 8 MiB bodies for each refused token; none of them may enter the journal.
        for (int i = 0; i < 4; ++i) caller.send("PUT", "/stocks", big);
    }
    EXPECT_TRUE(sim_->journal().empty());

    // X-Echo numbers the uploads 0 to 9, so the test can tell which ones survived.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(api.send("PUT", "/stocks", big, "application/json", {{"X-Echo", std::to_string(i)}}));
    api.get("/orders/42");
    const auto journal = sim_->journal();
    std::size_t bytes = 0;
    for (const auto& e : journal) bytes += e.body.size();
    EXPECT_LE(bytes, kCap);
    // The newest entries are kept: the GET comes last and upload 9 just before it. Fewer than 11
    // entries means older uploads were evicted to stay under the cap.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_LT(journal.size(), 11u);
    EXPECT_EQ(journal.back().key, "GetOrdersID");
    EXPECT_EQ(journal[journal.size() - 2].header("X-Echo"), "9");
}

// A call without a known token is answered from its headers: a large body is never waited for
// (nor kept), a small one is read and refused as usual.
TEST_F(SimControl, AnUnauthenticatedCallIsRefusedBeforeItsBodyIsRead) {
    struct Case {
        const char* name;
        std::string headers;
        const char* status;
    };
    // 31457280 bytes is 30 MiB. The chunked case announces no length at all.
    const Case cases[] = {
        {"no token, 30 MB announced", "Content-Length: 31457280\r\n", "HTTP/1.1 401"},
        {"unknown token, 30 MB announced", "gumgaToken: token-errado\r\nContent-Length: 31457280\r\n", "HTTP/1.1 403"},
        {"no token, chunked", "Transfer-Encoding: chunked\r\n", "HTTP/1.1 401"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A raw socket is used because an ordinary client would send the body right after the
        // headers.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(sim_->port()));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
        // Headers only: the body never comes. The server's own read time-out is longer than this wait.
        timeval timeout{3, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        const std::string request = "PUT /v2/stocks HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n" +
                                    c.headers + "\r\n";
        // MSG_NOSIGNAL keeps a send on a closed socket from raising SIGPIPE.
        ASSERT_EQ(::send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size()));
        char answer[512] = {};
        // If the server waits for the body, recv returns -1 after the 3 s receive timeout instead
        // of the answer.
        const ssize_t n = ::recv(fd, answer, sizeof answer - 1, 0);
        ::close(fd);
        ASSERT_GT(n, 0) << "no answer while the body was awaited";
        // The first 12 bytes are the status line up to the code, for example HTTP/1.1 401.
        EXPECT_EQ(std::string(answer, 12), c.status);
        // The answer must announce Connection: close, because the unread body leaves the stream
        // unusable for another request.
        EXPECT_NE(std::string(answer, size_t(n)).find("Connection: close"), std::string::npos);
    }
    // A small body is read and refused with the usual answer.
    const auto r = Api(*sim_, "").put("/products/5/skus/6", {{"price", 99}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
    EXPECT_EQ(priceOf6(), 10);
    EXPECT_TRUE(sim_->journal().empty());
}

TEST_F(SimControl, TheControlInterfaceTakesJsonFromLoopbackPagesOnly) {
    struct Case {
        const char* name;
        std::string contentType, origin;
        int status;
    };
    const Case cases[] = {
        {"text/plain", "text/plain", "", 415},
        {"no content type", "", "", 415},
        {"form", "application/x-www-form-urlencoded", "", 415},
        {"page elsewhere", "application/json", "http://exemplo.com.br", 403},
        {"opaque page", "application/json", "null", 403},
        {"host that starts like loopback", "application/json", "http://127.0.0.1.exemplo.com.br", 403},
        {"loopback page", "application/json", "http://127.0.0.1:8080", 204},
        {"localhost page", "application/json", "http://localhost:3000", 204},
        {"JSON with a charset", "Application/JSON; charset=utf-8", "", 204},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp reseeds order 42, so each case can see whether its reset emptied the orders.
        SetUp();
        httplib::Client raw("127.0.0.1", sim_->port());
        httplib::Headers headers;
        if (!c.origin.empty()) headers.emplace("Origin", c.origin);
        const auto r = c.contentType.empty() ? raw.Post("/_control/reset", headers)
                                             : raw.Post("/_control/reset", headers, "", c.contentType.c_str());
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, c.status) << r->body;
        EXPECT_EQ(sim_->state()["orders"].empty(), c.status == 204);   // refused: nothing was reset
    }
    httplib::Client raw("127.0.0.1", sim_->port());
    // Reads are guarded as well: a GET from a foreign Origin gets 403.
    const auto r = raw.Get("/_control/journal", {{"Origin", "http://exemplo.com.br"}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 403);
    // A page that reached it through a name of its own (DNS rebinding) sends that name as Host.
    struct Host {
        const char* host;
        int status;
    };
    for (const Host& h : {Host{"exemplo.com.br", 403}, Host{"127.0.0.1.exemplo.com.br:80", 403},
                          Host{"localhost:1", 200}, Host{"127.0.0.1", 200}, Host{"[::1]:8080", 200}}) {
        SCOPED_TRACE(h.host);
        httplib::Client c("127.0.0.1", sim_->port());
        const auto j = c.Get("/_control/journal", {{"Host", h.host}});
        ASSERT_TRUE(j);
        EXPECT_EQ(j->status, h.status) << j->body;
    }
}

// Calls held by a delay fault, more than any fixed pool of threads would hold, keep neither the
// control interface nor other calls waiting: each is answered while every held call still waits.
TEST_F(SimControl, HeldCallsDoNotHoldTheControlInterface) {
    // The fault count equals the number of threads, so every one of the 48 calls is held for 8 s.
    constexpr int kHeld = 48;
    sim_->armFault("GetOrdersID", Fault::delay(8000).times(kHeld));
    std::atomic<int> answered{0};
    std::vector<std::thread> held;
    for (int i = 0; i < kHeld; ++i)
        held.emplace_back([&] {
            httplib::Client c("127.0.0.1", sim_->port());
            // The 30 s read timeout outlasts the 8 s delay, so each held call ends with its
            // answer.
            c.set_read_timeout(30, 0);
            c.Get("/v2/orders/42", {{"gumgaToken", sim_->token()}});
            ++answered;
        });
    // Every held call has reached the simulator (it journals a call when it processes it).
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Polls the journal every 20 ms, for up to 30 s, until every held call has been journalled.
    while (sim_->journal("GetOrdersID").size() < size_t(kHeld) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(sim_->journal("GetOrdersID").size(), size_t(kHeld)) << "the held calls were processed at once";
    EXPECT_EQ(sim_->state()["orders"].size(), 1u) << "the control interface answers";
    EXPECT_EQ(api.get("/orders/42")->status, 200) << "so does another call";
    // All these checks run within the 8 s delay, so no held call may have returned yet.
    EXPECT_EQ(answered.load(), 0) << "while every held call still waits";
    for (auto& t : held) t.join();
    // After the joins, every held thread has counted its answer.
    EXPECT_EQ(answered.load(), kHeld);
}

// The simulator's resident memory in kB.
long residente(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    for (std::string linha; std::getline(f, linha);)
        if (linha.rfind("VmRSS:", 0) == 0) return std::stol(linha.substr(6));
    return -1;
}

// What a reset drops goes back to the system, and seeding the same orders again does not pile up:
// repeated large seeds, then a reset, leave the simulator near where it began.
TEST_F(SimControl, AResetReleasesWhatTheSeedsHeld) {
    // A reset first, so the baseline does not include the fixture's seed.
    sim_->reset();
    const long antes = residente(sim_->pid());
    ASSERT_GT(antes, 0);
    Json pedidos = Json::array();
    for (int i = 0; i < 4000; ++i)
        pedidos.push_back({{"id", 100000 + i}, {"buyer", {{"name", std::string(600, 'x')}}}, {"status", "PENDING"}});
    const Json doc = {{"orders", pedidos}, {"feed", false}};
    sim_->seed(doc);
    const long umaCarga = residente(sim_->pid());
    for (int i = 0; i < 14; ++i) sim_->seed(doc);   // the same orders again: nothing more to hold
    const long cheio = residente(sim_->pid());
    sim_->reset();
    const long depois = residente(sim_->pid());
    std::printf(
        "simulator resident memory: %ld kB before, %ld kB after one seed, %ld kB after 15, %ld kB after the "
        "reset\n",
        antes, umaCarga, cheio, depois);
    EXPECT_GT(umaCarga - antes, 5000) << "the seed took memory";
    // One seed must add more than 5000 kB, fifteen seeds less than twice that growth, and the
    // reset must give back more than half the peak. For example, with 0 before, 8000 after one
    // seed and 12000 after fifteen, the reset must end below 6000.
    EXPECT_LT(cheio - antes, 2 * (umaCarga - antes)) << "seeding the same orders again does not grow without bound";
    EXPECT_LT(depois - antes, (cheio - antes) / 2) << "the reset gave it back";
}

TEST_F(SimControl, BeyondTheRateLimitCallsGet429WithRetryAfter) {
    // Three calls are allowed for token-principal, the token api uses, so the fourth and later
    // calls get 429.
    sim_->setRateLimit("token-principal", 3);
    std::vector<int> statuses;
    std::string refusal, retryAfterText;
    for (int i = 0; i < 6; ++i) {
        const auto r = api.get("/orders/42");
        ASSERT_TRUE(r);
        statuses.push_back(r->status);
        if (r->status == 429) {
            refusal = r->body;
            retryAfterText = r->get_header_value("Retry-After");
        }
    }
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429, 429, 429}));
    EXPECT_EQ(Json::parse(refusal)["code"], "429");
    ASSERT_FALSE(retryAfterText.empty());
    const int retryAfter = std::stoi(retryAfterText);
    // Retry-After is parsed as whole seconds and must be at least 1.
    EXPECT_GE(retryAfter, 1);
    EXPECT_EQ(Api(*sim_, "token-segundo").get("/orders/42")->status, 200);  // limits are per token

    // Waiting the advertised Retry-After lets the next call through.
    std::this_thread::sleep_for(std::chrono::seconds(retryAfter));
    EXPECT_EQ(api.get("/orders/42")->status, 200);
    // A limit of 0 lifts it: six calls in a row all succeed.
    sim_->setRateLimit("token-principal", 0);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(api.get("/orders/42")->status, 200);
}

TEST_F(SimControl, ConcurrentCallsEachGetTheirOwnAnswer) {
    constexpr int kThreads = 8, kCalls = 25;
    std::atomic<int> mismatches{0}, failures{0};
    // One id list per thread, so no two threads write to the same vector.
    std::vector<std::vector<long long>> ids(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            Api caller(*sim_);
            for (int i = 0; i < kCalls; ++i) {
                // The marker, for example t3-17, is unique per call. It goes in both the body's
                // partnerId and the X-Echo header.
                const std::string marker = "t" + std::to_string(t) + "-" + std::to_string(i);
                const auto r = caller.send("POST", "/brands",
                                           Json{{"name", "Marca " + marker}, {"partnerId", marker}}.dump(),
                                           "application/json", {{"X-Echo", marker}});
                if (!r || r->status != 200) {
                    ++failures;
                    continue;
                }
                const Json b = body(r);
                // The answer must carry this call's own marker in echo and partnerId; another
                // thread's marker would mean answers were crossed.
                if (b["echo"] != marker || b["partnerId"] != marker) ++mismatches;
                ids[t].push_back(b["id"].get<long long>());
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(mismatches, 0);
    std::set<long long> unique;
    for (const auto& list : ids) unique.insert(list.begin(), list.end());
    // 8 × 25 = 200 distinct ids, so every created brand got its own id.
    EXPECT_EQ(unique.size(), static_cast<std::size_t>(kThreads * kCalls));
    EXPECT_EQ(sim_->state()["brands"].size(), static_cast<std::size_t>(kThreads * kCalls));

    // errors carry the marker too; arrays do not
    const auto missing = api.send("GET", "/orders/1", "", "application/json", {{"X-Echo", "m-1"}});
    // Order 1 is not seeded, so this is an error answer, and it still echoes the marker.
    EXPECT_EQ(body(missing)["echo"], "m-1");
    const auto feed = api.send("GET", "/orders/feeds", "", "application/json", {{"X-Echo", "m-2"}});
    EXPECT_TRUE(body(feed).is_array());
}

TEST(SimProcess, TheSimulatorEndsWithItsFixture) {
    int port = 0;
    {
        // Scoped: leaving the block destroys the simulator, after which its port must refuse
        // connections.
        Simulator sim;
        port = sim.port();
        httplib::Client c("127.0.0.1", port);
        ASSERT_TRUE(c.Get("/v2/orders/feeds"));
    }
    httplib::Client c("127.0.0.1", port);
    // A 1 s connection timeout keeps the failing call short.
    c.set_connection_timeout(1);
    EXPECT_FALSE(c.Get("/v2/orders/feeds"));

    vtq::sim::Options bad;
    // A missing executable makes the constructor throw.
    bad.executable = "/nonexistent/marketplace-sim";
    EXPECT_THROW(Simulator{bad}, std::runtime_error);
}
