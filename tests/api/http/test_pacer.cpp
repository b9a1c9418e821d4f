// The window of calls under a token, with threads of this process standing in for the calls.

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/http/TokenPacer.h"

using vtq::api::detail::TokenPacer;
using Clock = TokenPacer::Clock;
using std::chrono::milliseconds;

namespace {

// A distinct token for each use: places of one case never reach another.
std::string novaChave() {
    static int n = 0;
    return "token-" + std::to_string(++n);
}

TEST(TokenPacer, ACallLeavesAWindowAfterTheEndOfTheCallNPlacesBefore) {
    struct Caso {
        const char* nome;
        double porSegundo;
        int chamadas;                // places counted in the window
        milliseconds janela;         // without the margin
        std::vector<int> duracoes;   // how long each call takes, in ms, in the order of reservation
        int adiarMs = 0;             // a 429's wait before the first call
    };
    const Caso casos[] = {
        {"three a second, ends in order", 3, 3, milliseconds(1000), {50, 150, 250, 0, 0, 0, 0}},
        {"three a second, the first ends last", 3, 3, milliseconds(1000), {600, 50, 50, 0, 0}},
        {"one a second", 1, 1, milliseconds(1000), {100, 0, 0}},
        {"a fraction keeps its whole calls", 2.5, 2, milliseconds(800), {100, 100, 0, 0, 0}},
        {"after a 429 nobody leaves before its wait", 10, 10, milliseconds(1000), {0, 0, 0}, 400},
    };
    auto& pacer = TokenPacer::instancia();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string chave = novaChave();
        const auto adiado = Clock::now() + milliseconds(c.adiarMs);
        if (c.adiarMs) pacer.adiar(chave, milliseconds(c.adiarMs));
        const std::size_t n = c.duracoes.size();
        std::vector<TokenPacer::Vez> vezes;
        for (std::size_t i = 0; i < n; ++i) {
            auto v = pacer.reservarVez(chave, c.porSegundo);
            ASSERT_TRUE(v.has_value());
            vezes.push_back(std::move(*v));
        }
        std::vector<Clock::time_point> saida(n), fim(n);
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < n; ++i)
            threads.emplace_back([&, i] {
                EXPECT_TRUE(vezes[i].aguardar());
                saida[i] = Clock::now();
                std::this_thread::sleep_for(milliseconds(c.duracoes[i]));
                fim[i] = Clock::now();   // before the pacer's own reading
                vezes[i].terminar();
            });
        for (auto& t : threads) t.join();
        for (std::size_t k = 0; k < n; ++k) {
            EXPECT_GE(saida[k], adiado) << "call " << k;
            for (std::size_t j = 0; j + c.chamadas <= k; ++j)
                EXPECT_GE(saida[k], fim[j] + c.janela + TokenPacer::kMargem) << "call " << k << " after " << j;
        }
    }
}

TEST(TokenPacer, OnlyACallThatLeftHoldsTheNextOnesBack) {
    // A window of one call a second; the next reservation may wait 100 ms at most.
    struct Caso {
        const char* nome;
        void (*depois)(std::optional<TokenPacer::Vez>&, const std::string& chave);
        bool proximaReservada;
    };
    using V = std::optional<TokenPacer::Vez>;
    const Caso casos[] = {
        {"answered", [](V& v, const std::string&) { v->terminar(); }, false},
        {"still under way", [](V&, const std::string&) {}, false},
        {"freed before sending", [](V& v, const std::string&) { v->liberar(); }, true},
        {"dropped unsent", [](V& v, const std::string&) { v.reset(); }, true},
        {"answered, then a call without a window",
         [](V& v, const std::string& chave) {
             v->terminar();
             auto livre = TokenPacer::instancia().reservarVez(chave, 0);
             ASSERT_TRUE(livre && livre->aguardar());
             livre->terminar();
         },
         false},
    };
    auto& pacer = TokenPacer::instancia();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string chave = novaChave();
        auto primeira = pacer.reservarVez(chave, 1);
        ASSERT_TRUE(primeira && primeira->aguardar());
        c.depois(primeira, chave);
        auto proxima = pacer.reservarVez(chave, 1, Clock::now() + milliseconds(100));
        EXPECT_EQ(proxima.has_value(), c.proximaReservada);
        if (proxima) {
            EXPECT_TRUE(proxima->aguardar());
        }
    }
}

TEST(TokenPacer, AWaitThatWouldPassTheDeadlineGivesItsPlaceUp) {
    // One call in 0.53 s: a place reserved behind one under way waits for its end, up to the deadline.
    auto& pacer = TokenPacer::instancia();
    const std::string chave = novaChave();
    auto emCurso = pacer.reservarVez(chave, 1.9);
    ASSERT_TRUE(emCurso && emCurso->aguardar());
    const auto prazo = Clock::now() + milliseconds(700);
    auto atrasada = pacer.reservarVez(chave, 1.9, prazo);
    ASSERT_TRUE(atrasada.has_value());
    EXPECT_FALSE(atrasada->aguardar(prazo));
    // Neither the given-up place nor the freed one holds a later call back.
    emCurso->liberar();
    auto seguinte = pacer.reservarVez(chave, 1.9, Clock::now() + milliseconds(100));
    ASSERT_TRUE(seguinte.has_value());
    EXPECT_TRUE(seguinte->aguardar(Clock::now() + milliseconds(100)));
}

}   // namespace
