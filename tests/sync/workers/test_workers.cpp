// The worker pattern headless, on a scripted queue document and a clock whose waits return at
// once: the row's snapshots pass by pass, the payment row's reset, failures, and the two stops.
#include <QCoreApplication>
#include <QEventLoop>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "sync/Filas.h"
#include "sync/engine/Encerramento.h"
#include "sync/workers/RelogioVirtual.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::milliseconds;
using vtq::sync::TProgressoLinha;
using vtq::sync::TSyncWorker;
using vtq::test::Espera;
using vtq::test::kInicio;
using vtq::test::RelogioVirtual;

// One scripted pass: what validar counts, what it or sincronizar throws.
struct Passagem {
    qint32 registros;
    const char* erroValidar = nullptr;
    const char* erroSincronizar = nullptr;   // thrown after the rows
};

// The script of the worker under test; each pass's document reads it (a document lives one pass).
struct Roteiro {
    std::vector<Passagem> passagens;
    int atual = -1;
    int linhasFeitas = 0;
    RelogioVirtual* relogio = nullptr;
    // Run at the start of pass n's validar and after row r of pass n's sincronizar.
    std::function<void(int n)> aoValidar;
    std::function<void(int n, int r)> aoLinha;
};
Roteiro roteiro;

// Documents alive at once, and the most seen.
std::atomic<int> vivos{0};
std::atomic<int> maximoVivos{0};

// Every row costs the document 2 s.
class FilaFalsa {
public:
    FilaFalsa() {
        const int n = ++vivos;
        for (int m = maximoVivos; m < n && !maximoVivos.compare_exchange_weak(m, n);) {
        }
    }
    ~FilaFalsa() { --vivos; }
    FilaFalsa(const FilaFalsa&) = delete;
    FilaFalsa& operator=(const FilaFalsa&) = delete;

    qint32 validar() {
        const int n = ++roteiro.atual;
        if (roteiro.aoValidar) roteiro.aoValidar(n);
        const Passagem& p = roteiro.passagens.at(n);
        if (p.erroValidar) throw std::runtime_error(p.erroValidar);
        return p.registros;
    }
    QString sincronizar() {
        const int n = roteiro.atual;
        const Passagem& p = roteiro.passagens.at(n);
        for (int r = 1; r <= p.registros; ++r) {
            roteiro.relogio->avancar(2s);
            ++roteiro.linhasFeitas;
            if (roteiro.aoLinha) roteiro.aoLinha(n, r);
            if (vtq::sync::encerramentoSolicitado()) break;
        }
        if (p.erroSincronizar) throw std::runtime_error(p.erroSincronizar);
        return QStringLiteral("Ok.");
    }
};

// The worker over the scripted document, as row pLinha's.
template <int pLinha>
class WorkerFalso : public vtq::sync::TSyncWorkerDe<FilaFalsa> {
public:
    WorkerFalso() : TSyncWorkerDe(*vtq::sync::definicaoWorker(pLinha)) {}
};
using WorkerCategorias = WorkerFalso<1>;
using WorkerPagamentos = WorkerFalso<9>;

// The time shown for t seconds after kInicio.
QString em(int t) { return vtq::sync::textoMomento(kInicio.addSecs(t)); }

const QString kConsultando = QStringLiteral("Consultando, aguarde...");
const QString kVazia = QStringLiteral("Fila vazia!!!");
const QString kSincronizando = QStringLiteral("Sincronizando, aguarde...");
const QString kSincronizado = QStringLiteral("Sincronizado!");
const QString k0 = QStringLiteral("0 registros a serem sincronizados");
const QString k1 = QStringLiteral("1 registro a ser sincronizado");
const QString k2 = QStringLiteral("2 registros a serem sincronizados");
const QString k3 = QStringLiteral("3 registros a serem sincronizados");

class Workers : public ::testing::Test {
protected:
    void SetUp() override {
        roteiro = Roteiro{};
        roteiro.relogio = &relogio;
        relogio.reiniciar();
        vtq::sync::definirRelogioSync(&relogio);
    }
    void TearDown() override { vtq::sync::definirRelogioSync(nullptr); }

    // Runs the worker through the script (its row's stop asked at the start of the last pass,
    // unless the test set its own hook) and returns the row's snapshots as the user-interface
    // thread received them.
    template <class TWorker>
    std::vector<TProgressoLinha> executar(std::vector<Passagem> pPassagens) {
        roteiro.passagens = std::move(pPassagens);
        TWorker worker;
        if (!roteiro.aoValidar)
            roteiro.aoValidar = [&](int n) {
                if (n + 1 == static_cast<int>(roteiro.passagens.size())) worker.parar();
            };
        std::vector<TProgressoLinha> recebidas;
        QObject contexto;   // lives on this thread: the snapshots arrive through its event queue
        bool foraDaThread = false;
        QObject::connect(&worker, &TSyncWorker::progresso, &contexto, [&](const TProgressoLinha& l) {
            foraDaThread = foraDaThread || QThread::currentThread() != contexto.thread();
            recebidas.push_back(l);
        });
        QEventLoop laco;
        QObject::connect(&worker, &QThread::finished, &laco, &QEventLoop::quit, Qt::QueuedConnection);
        worker.start();
        laco.exec();
        worker.wait();
        QCoreApplication::processEvents();
        EXPECT_FALSE(foraDaThread);
        return recebidas;
    }

    // Snapshots of a row, written as tables.
    static TProgressoLinha linha(int n, const char* item, const QString& demanda, const QString& status,
                                 const QString& ini = {}, const QString& fim = {}, const QString& ult = {}) {
        return {n, QString::fromUtf8(item), demanda, status, ini, fim, ult};
    }
    static void comparar(const std::vector<TProgressoLinha>& pObtidas, const std::vector<TProgressoLinha>& pEsperadas) {
        ASSERT_EQ(pObtidas.size(), pEsperadas.size());
        for (std::size_t i = 0; i < pObtidas.size(); ++i) {
            SCOPED_TRACE(i);
            const TProgressoLinha& a = pObtidas[i];
            const TProgressoLinha& e = pEsperadas[i];
            EXPECT_EQ(a.linha, e.linha);
            EXPECT_EQ(a.sItem, e.sItem);
            EXPECT_EQ(a.sDemanda, e.sDemanda);
            EXPECT_EQ(a.sStatus, e.sStatus);
            EXPECT_EQ(a.sDataini, e.sDataini);
            EXPECT_EQ(a.sDatafim, e.sDatafim);
            EXPECT_EQ(a.sDemandaUltSinc, e.sDemandaUltSinc);
        }
    }

    RelogioVirtual relogio;
};

TEST(WorkerTexts, CountText) {
    const struct {
        qint32 n;
        const char* texto;
    } casos[] = {
        {0, "0 registros a serem sincronizados"},
        {1, "1 registro a ser sincronizado"},
        {2, "2 registros a serem sincronizados"},
        {-1, "-1 registros a serem sincronizados"},
        {1234567, "1234567 registros a serem sincronizados"},   // no thousands separator
    };
    const QLocale antes;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    for (const auto& c : casos) EXPECT_EQ(vtq::sync::textoContagem(c.n), QString::fromUtf8(c.texto)) << c.n;
    QLocale::setDefault(antes);
}

TEST(WorkerTexts, MomentIsDayMonthYearWhateverTheLocale) {
    const QLocale antes;
    for (const QLocale& l : {QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale(QLocale::English, QLocale::UnitedStates),
                             QLocale::c()}) {
        QLocale::setDefault(l);
        EXPECT_EQ(vtq::sync::textoMomento(QDateTime(QDate(2026, 3, 9), QTime(7, 5, 4))), "09/03/2026 07:05:04");
        EXPECT_EQ(vtq::sync::textoMomento(QDateTime(QDate(2026, 12, 16), QTime(19, 5, 4))), "16/12/2026 19:05:04");
    }
    QLocale::setDefault(antes);
}

// Empty, then one row, then two: the singular and plural texts, the start cell while the
// synchronisation runs, and the cells an empty pass leaves as they were.
TEST_F(Workers, EmptyOneAndTwoRows) {
    const auto obtidas = executar<WorkerCategorias>({{0}, {0}, {1}, {2}, {0}});
    // Pass starts: 0, 5, 10, 16 (2 s per row), 24.
    comparar(obtidas, {
                          linha(1, "Categorias", k0, kConsultando),
                          linha(1, "Categorias", k0, kVazia),
                          linha(1, "Categorias", k0, kConsultando),
                          linha(1, "Categorias", k0, kVazia),
                          linha(1, "Categorias", k1, kConsultando),
                          linha(1, "Categorias", k1, kSincronizando, em(10)),
                          linha(1, "Categorias", k1, kSincronizado, em(10), em(12), "1"),
                          linha(1, "Categorias", k2, kConsultando, em(10), em(12), "1"),
                          linha(1, "Categorias", k2, kSincronizando, em(16), {}, "1"),
                          linha(1, "Categorias", k2, kSincronizado, em(16), em(20), "2"),
                          linha(1, "Categorias", k0, kConsultando, em(16), em(20), "2"),
                          linha(1, "Categorias", k0, kVazia, em(16), em(20), "2"),
                      });
    EXPECT_EQ(relogio.esperas(), (std::vector<Espera>{{1s, false}, {4s, false}, {1s, false}, {4s, false}, {4s, false},
                                                       {4s, false}, {1s, false}, {4s, false}}));
}

// The payment row shows the plural text of 0 beside the processed count after a pass that
// synchronised, and pauses 9 s; a failed pass afterwards shows that 0 as its demand.
TEST_F(Workers, PaymentRowResetsItsDemand) {
    const auto obtidas = executar<WorkerPagamentos>({{3}, {0}, {0, "sem conexão"}});
    const char* item = "Status Pagamento Pedidos";
    // Pass starts: 0, 15, 25.
    comparar(obtidas, {
                          linha(9, item, k3, kConsultando),
                          linha(9, item, k3, kSincronizando, em(0)),
                          linha(9, item, k0, kSincronizado, em(0), em(6), "3"),
                          linha(9, item, k0, kConsultando, em(0), em(6), "3"),
                          linha(9, item, k0, kVazia, em(0), em(6), "3"),
                          linha(9, item, k0, QStringLiteral("Erro: sem conexão"), em(25), em(6), "3"),
                      });
    EXPECT_EQ(relogio.esperas(), (std::vector<Espera>{{9s, false}, {1s, false}, {9s, false}, {9s, false}}));
}

// A failure anywhere in a pass shows "Erro: " and its message with the start of the failed pass
// and the end of the last synchronisation; the next pass runs after the normal pause. The text
// arrives as it was raised (quotes, accents, "%s").
TEST_F(Workers, FailingPasses) {
    const char* msg = "Falha 'já' \"vista\" %s S/N";
    const QString erro = QStringLiteral("Erro: ") + QString::fromUtf8(msg);
    const auto obtidas = executar<WorkerCategorias>({{2, nullptr, msg}, {2}, {0, msg}, {1}});
    // Pass starts: 0 (fails after its 2 rows, at 4), 8, 16 (fails in validar), 20.
    comparar(obtidas, {
                          linha(1, "Categorias", k2, kConsultando),
                          linha(1, "Categorias", k2, kSincronizando, em(0)),
                          linha(1, "Categorias", k2, erro, em(0)),   // no synchronisation ended yet
                          linha(1, "Categorias", k2, kConsultando, em(0)),
                          linha(1, "Categorias", k2, kSincronizando, em(8), {}),
                          linha(1, "Categorias", k2, kSincronizado, em(8), em(12), "2"),
                          // validar failed: the count is the one of the pass before
                          linha(1, "Categorias", k2, erro, em(16), em(12), "2"),
                          linha(1, "Categorias", k1, kConsultando, em(16), em(12), "2"),
                          linha(1, "Categorias", k1, kSincronizando, em(20), {}, "2"),
                          linha(1, "Categorias", k1, kSincronizado, em(20), em(22), "1"),
                      });
    EXPECT_EQ(relogio.esperas(), (std::vector<Espera>{{4s, false}, {4s, false}, {4s, false}, {4s, false}}));
}

// The row's stop asked while sincronizar runs: every row of the pass is done, the pass ends
// with "Sincronizado!" and the pause runs out; no other pass starts.
TEST_F(Workers, StopDuringAPassEndsAfterThePassAndItsPause) {
    const struct {
        const char* nome;
        bool pagamentos;
        milliseconds pausa;
    } casos[] = {{"a 4 s row", false, 4s}, {"the payment row", true, 9s}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        TSyncWorker* atual = nullptr;
        bool cancelado = false;
        roteiro.aoValidar = [](int) {};
        roteiro.aoLinha = [&](int, int r) {
            if (r == 1) {
                atual->parar();
                cancelado = atual->cancelar();
            }
        };
        roteiro.passagens = {{3}, {3}};
        std::unique_ptr<TSyncWorker> w(c.pagamentos ? static_cast<TSyncWorker*>(new WorkerPagamentos)
                                                    : new WorkerCategorias);
        atual = w.get();
        std::vector<QString> status;
        QObject::connect(w.get(), &TSyncWorker::progresso, w.get(), [&](const TProgressoLinha& l) { status.push_back(l.sStatus); },
                         Qt::DirectConnection);
        w->start();
        ASSERT_TRUE(w->wait());
        EXPECT_TRUE(cancelado);
        EXPECT_EQ(roteiro.atual, 0) << "no pass after the stop";
        EXPECT_EQ(roteiro.linhasFeitas, 3);
        EXPECT_EQ(status, (std::vector<QString>{kConsultando, kSincronizando, kSincronizado}));
        EXPECT_EQ(relogio.esperas(), (std::vector<Espera>{{c.pausa, false}}));
    }
}

// Closing: the pass ends after the row it is on (the document's loop asks), what the pass did is
// shown, and the waits left are cut short.
TEST_F(Workers, ClosingEndsAfterTheCurrentRowAndCutsThePause) {
    const struct {
        const char* nome;
        Passagem passagem;
        int noValidar;       // closing asked at the start of validar (1) or after row 1 (0)
        int linhas;          // rows the document did
        std::vector<QString> status;
        std::vector<Espera> esperas;
    } casos[] = {
        {"during sincronizar", {3}, 0, 1, {kConsultando, kSincronizando, kSincronizado}, {{4s, true}}},
        {"during an empty pass", {0}, 1, 0, {kConsultando, kVazia}, {{1s, true}, {4s, true}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        SetUp();
        TSyncWorker* atual = nullptr;
        roteiro.passagens = {c.passagem, c.passagem};
        roteiro.aoValidar = [&](int) {
            if (c.noValidar) atual->encerrar();
        };
        roteiro.aoLinha = [&](int, int r) {
            if (r == 1) atual->encerrar();
        };
        WorkerCategorias w;
        atual = &w;
        std::vector<QString> status;
        QObject::connect(&w, &TSyncWorker::progresso, &w, [&](const TProgressoLinha& l) { status.push_back(l.sStatus); },
                         Qt::DirectConnection);
        w.start();
        ASSERT_TRUE(w.wait());
        EXPECT_TRUE(w.cancelar());
        EXPECT_EQ(roteiro.atual, 0) << "no pass after closing";
        EXPECT_EQ(roteiro.linhasFeitas, c.linhas);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(relogio.esperas(), c.esperas);
    }
}

// A second worker of a row, started while the first is inside a pass, makes its first document
// only once the first worker ended; stopped while it waits, it makes none.
TEST_F(Workers, ARowHasOneWorkerAtATime) {
    for (bool pararEnquantoEspera : {false, true}) {
        SCOPED_TRACE(pararEnquantoEspera);
        SetUp();
        maximoVivos = 0;
        QSemaphore dentro, solta;
        WorkerCategorias primeiro, segundo;
        roteiro.passagens = {{1}, {1}};
        roteiro.aoValidar = [&](int n) { (n == 0 ? primeiro : segundo).parar(); };
        roteiro.aoLinha = [&](int n, int) {
            if (n != 0) return;
            dentro.release();
            solta.acquire();
        };
        primeiro.start();
        dentro.acquire();
        segundo.start();
        if (pararEnquantoEspera) segundo.encerrar();
        QThread::msleep(100);   // room for a second worker that did not wait to make its document
        solta.release();
        ASSERT_TRUE(primeiro.wait());
        ASSERT_TRUE(segundo.wait());
        EXPECT_EQ(maximoVivos, 1);
        EXPECT_EQ(roteiro.atual, pararEnquantoEspera ? 0 : 1);
    }
}

// On the system's clock, closing wakes a worker in its pause at once; and a thread without a
// worker never reads as closing.
TEST(WorkerClosing, CutWakesAWaitOnTheRealClock) {
    EXPECT_FALSE(vtq::sync::encerramentoSolicitado());
    vtq::sync::TCorteEspera corte;
    bool cortada = false;
    std::unique_ptr<QThread> t(QThread::create([&] { cortada = corte.aguardar(std::chrono::hours(1)); }));
    t->start();
    corte.cortar();
    ASSERT_TRUE(t->wait());   // an uncut wait would hold the test for an hour
    EXPECT_TRUE(cortada);
    EXPECT_TRUE(corte.aguardar(std::chrono::hours(1))) << "a wait after the cut does not start";
    EXPECT_FALSE(vtq::sync::TCorteEspera().aguardar(0ms));
}

}  // namespace
