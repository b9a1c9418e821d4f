// The window of calls under a token, with threads of this process standing in for the calls; the
// record it is shared through, with records planted as other processes may leave them.

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "api/http/JanelaCompartilhada.h"
#include "api/http/TokenPacer.h"
#include "platform/os/RuntimeDir.h"
#include "support/RegistroDaJanela.h"

using vtq::api::detail::JanelaCompartilhada;
using vtq::api::detail::TokenPacer;
using Clock = TokenPacer::Clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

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

// A wait ends once its thread's work is closing, and the call is not sent: a wait for a call under
// way to end, for a 429's wait, for one another process recorded; on a worker and on the screen's
// thread. A turn within the window still comes: the row it belongs to is being finished.
TEST(TokenPacer, AWaitEndsUnsentOnceItsWorkIsClosing) {
    enum Espera { ChamadaEmCurso, ChamadaTerminada, Apos429, Apos429DeOutroProcesso };
    struct Caso {
        const char* nome;
        Espera espera;
        bool tela;
        bool vai;   // the turn still comes
    };
    const Caso casos[] = {
        {"behind a call under way, on a worker", ChamadaEmCurso, false, false},
        {"behind a call under way, on the screen's thread", ChamadaEmCurso, true, false},
        {"after a 429, on a worker", Apos429, false, false},
        {"after a 429, on the screen's thread", Apos429, true, false},
        {"after another process's 429, on a worker", Apos429DeOutroProcesso, false, false},
        {"after another process's 429, on the screen's thread", Apos429DeOutroProcesso, true, false},
        {"a window after a call that ended, on a worker", ChamadaTerminada, false, true},
        {"a window after a call that ended, on the screen's thread", ChamadaTerminada, true, true},
    };
    auto& pacer = TokenPacer::instancia();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string chave = novaChave();
        std::optional<TokenPacer::Vez> emCurso = c.espera == ChamadaEmCurso || c.espera == ChamadaTerminada
                                                     ? pacer.reservarVez(chave, 1)
                                                     : std::optional<TokenPacer::Vez>();
        std::unique_ptr<JanelaCompartilhada> outroProcesso;
        if (emCurso) {
            ASSERT_TRUE(emCurso->aguardar());
            if (c.espera == ChamadaTerminada) emCurso->terminar();
        } else if (c.espera == Apos429) {
            pacer.adiar(chave, seconds(10));
        } else {
            QString porque;
            outroProcesso = JanelaCompartilhada::abrir(vtq::os::homeRuntimeDirectory(), chave, &porque);
            ASSERT_TRUE(outroProcesso) << porque.toStdString();
            ASSERT_TRUE(outroProcesso->adiar(Clock::now() + seconds(9), seconds(10), &porque)) << porque.toStdString();
        }
        auto vez = pacer.reservarVez(chave, 1);
        ASSERT_TRUE(vez.has_value());

        std::atomic<bool> fechando{false}, saiu{false};
        bool naVez = true;
        const auto aguardar = [&] {
            naVez = vez->aguardar(Clock::time_point::max(), [&] { return fechando.load(); });
            saiu = true;
        };
        std::thread fechar([&] {
            fechando = true;
            // A wait the closing did not end still ends with the call it waits for.
            const auto limite = Clock::now() + seconds(20);
            while (!saiu && Clock::now() < limite) std::this_thread::sleep_for(milliseconds(10));
            if (emCurso) emCurso->terminar();
        });
        if (c.tela)
            aguardar();
        else
            std::thread(aguardar).join();
        fechar.join();
        EXPECT_EQ(naVez, c.vai);
    }
}

// What a record holds back: never more than the hub could (one window, the longest 429's wait), so
// that a record left from before a restart, or one full to the brim, neither stalls a call nor
// loses the window.
TEST(JanelaCompartilhada, ARecordHoldsACallBackNoLongerThanTheHubCouldAndKeepsItsWindow) {
    using std::chrono::minutes;
    using std::chrono::nanoseconds;
    const nanoseconds janela = milliseconds(1030);   // one call in this
    const nanoseconds maximo429 = seconds(10);
    struct Caso {
        const char* nome;
        nanoseconds adiado;    // the 429's wait planted, from now (0: none)
        int lugares;           // places planted ...
        nanoseconds adiante;   // ... at now plus this
        nanoseconds desde;     // the first turn is no sooner than now plus this ...
        nanoseconds ate;       // ... and no later than now plus this
    };
    const Caso casos[] = {
        {"places 14 minutes ahead", {}, 3, minutes(14), {}, janela},
        {"4,096 places 14 minutes ahead", {}, 4096, minutes(14), {}, janela},
        {"a 429's wait 14 minutes ahead", minutes(14), 0, {}, {}, janela},
        {"a 429's wait the hub may ask for", seconds(5), 0, {}, seconds(5), seconds(5) + janela},
        {"4,096 places in the window", {}, 4096, -milliseconds(100), janela - milliseconds(100), janela},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir pasta;
        ASSERT_TRUE(pasta.isValid());
        const std::string chave = std::string("registro plantado: ") + c.nome;
        const auto agora = Clock::now();
        std::vector<Clock::time_point> lugares(std::size_t(c.lugares), agora + c.adiante);
        ASSERT_TRUE(vtq::test::plantarRegistroDaJanela(pasta.filePath(JanelaCompartilhada::nomeDoRegistro(chave)),
                                                       c.adiado.count() ? agora + c.adiado : Clock::time_point{},
                                                       lugares));
        QString porque;
        const auto registro = JanelaCompartilhada::abrir(pasta.path(), chave, &porque);
        ASSERT_TRUE(registro) << porque.toStdString();

        const auto primeira = registro->reservar(1, janela, maximo429, Clock::time_point::max(), &porque);
        ASSERT_TRUE(primeira.certo) << porque.toStdString();
        EXPECT_NE(primeira.id, 0u);
        EXPECT_GE(primeira.vez, agora + c.desde);
        EXPECT_LE(primeira.vez, Clock::now() + c.ate)
            << "held back " << (primeira.vez - Clock::now()) / milliseconds(1) << " ms";
        // The place taken is in the record, whole: the next call comes a window after it.
        const auto segunda = registro->reservar(1, janela, maximo429, Clock::time_point::max(), &porque);
        ASSERT_TRUE(segunda.certo) << porque.toStdString();
        EXPECT_GE(segunda.vez, primeira.vez + janela);
        EXPECT_LE(segunda.vez, Clock::now() + c.ate + janela);
    }
}

}   // namespace
