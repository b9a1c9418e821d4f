// The synchroniser window with workers over fake queue documents: the grid before and after the
// deferred start, the press and release rules of the action column, a stop then a start while the
// old worker still ends its pass, minimising with and without a notification area and the balloon
// beside the icon, the user line over the routine's session on the test database, and closing,
// which waits for every worker. Saves a picture of the window for the build's artefacts.
#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTest>

#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <vector>

#include "core/udmRotina.h"
#include "support/RoutineModules.h"
#include "support/TestDatabase.h"
#include "sync/Filas.h"
#include "ui/UControleObj.h"
#include "ui/kit/uWallpaperIntegrador.h"
#include "ui/ufrmSincronizador.h"

namespace {

using vtq::sync::TSyncWorker;

// What the fake documents do, per row: rows waiting, and whether a pass holds in validar.
struct Documentos {
    std::atomic<int> aguardando{0};
    std::atomic<bool> segurar{false};
    std::atomic<bool> segurando{false};   // row 4's pass is held now
    std::mutex m;
    std::map<int, int> criados;   // workers made per row
};
Documentos* documentos = nullptr;

class WorkerFalso : public TSyncWorker {
public:
    explicit WorkerFalso(int pLinha) : TSyncWorker(*vtq::sync::definicaoWorker(pLinha), nullptr), linha_(pLinha) {}
    ~WorkerFalso() override {
        encerrar();
        wait();
    }

protected:
    class Documento final : public TDocumento {
    public:
        explicit Documento(int pLinha) : linha_(pLinha) {}
        qint32 validar() override {
            while (linha_ == 4 && documentos->segurar) {
                documentos->segurando = true;
                QThread::msleep(2);
            }
            return documentos->aguardando;
        }
        QString sincronizar() override { return QStringLiteral("Ok."); }

    private:
        int linha_;
    };
    std::unique_ptr<TDocumento> novoDocumento() override { return std::make_unique<Documento>(linha_); }

private:
    int linha_;
};

// Waits of a few milliseconds in place of the seconds of the real clock.
class RelogioRapido : public vtq::sync::TRelogioSync {
public:
    QDateTime agora() override { return QDateTime(QDate(2026, 12, 16), QTime(9, 30)); }
    void esperar(std::chrono::milliseconds, const vtq::sync::TCorteEspera& pCorte) override {
        pCorte.aguardar(std::chrono::milliseconds(3));
    }
};

class Sincronizador : public ::testing::Test {
protected:
    void SetUp() override {
        documentos = &docs;
        vtq::sync::definirRelogioSync(&relogio);
        TfrmSincronizador::criarWorker = [](int r) -> TSyncWorker* {
            std::lock_guard g(documentos->m);
            ++documentos->criados[r];
            return new WorkerFalso(r);
        };
        TfrmSincronizador::esperar = [](int) {};
        TfrmSincronizador::bandejaDisponivel = [this] { return bandeja; };
        TfrmSincronizador::lugarDoIcone = [this](const QSystemTrayIcon&) { return lugarIcone; };
        TfrmSincronizador::mostrarBalao = [this](QSystemTrayIcon&, const QString& t, const QString& x) {
            baloes.push_back({lugarIcone, t, x});
        };
    }
    void TearDown() override {
        janela.reset();
        vtq::sync::definirRelogioSync(nullptr);
        documentos = nullptr;
    }
    TfrmSincronizador& abrir() {
        janela = std::make_unique<TfrmSincronizador>();
        janela->show();
        return *janela;
    }
    QString celula(int linha, int coluna) const {
        const QTableWidgetItem* i = janela->stgAndamento()->item(linha - 1, coluna);
        return i ? i->text() : QString();
    }
    QPoint centro(int linha, int coluna) const {
        QTableWidget* g = janela->stgAndamento();
        return g->visualRect(g->model()->index(linha - 1, coluna)).center();
    }
    void esperarAte(const std::function<bool()>& condicao, int linha = __builtin_LINE()) {
        for (int i = 0; i < 2000 && !condicao(); ++i) QTest::qWait(5);
        ASSERT_TRUE(condicao()) << "waited at line " << linha;
    }
    void iniciarTudo() {
        QTest::qWait(1);   // the deferred start
        esperarAte([&] {
            for (int r = 1; r <= 9; ++r)
                if (!janela->worker(r) || !janela->worker(r)->isRunning()) return false;
            return true;
        }, __LINE__);
    }

    Documentos docs;
    RelogioRapido relogio;
    bool bandeja = false;
    QRect lugarIcone;   // where the tray icon stands; empty: the tray does not say
    struct Balao {
        QRect lugar;   // where the icon stood when the balloon was asked for
        QString titulo, texto;
    };
    std::vector<Balao> baloes;
    std::unique_ptr<TfrmSincronizador> janela;
};

TEST_F(Sincronizador, GridBeforeAndAfterTheDeferredStart) {
    TfrmSincronizador& j = abrir();
    QTableWidget* g = j.stgAndamento();
    const char* titulos[] = {"Item", "Sincronizar", "Status", "Demanda", "Progresso", "Dt. Início Últ. Sinc.",
                             "Dt. Término Últ. Sinc.", "Qt. Regs Últ. Sinc.", "Ação"};
    const int larguras[] = {35, 150, 50, 190, 135, 120, 130, 100, 60};
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(g->horizontalHeaderItem(c)->text(), QString::fromUtf8(titulos[c]));
        EXPECT_GE(g->columnWidth(c), larguras[c]) << "with room, the design width is the least";
    }
    EXPECT_EQ(celula(9, 1), "Status Pagamentos") << "the window's own label first";
    for (int r = 1; r <= 9; ++r) {
        EXPECT_EQ(celula(r, 0), QString::number(r));
        EXPECT_EQ(celula(r, 2), "Parado");
        EXPECT_EQ(celula(r, 8), "Parar");
        EXPECT_EQ(j.worker(r), nullptr);
    }

    iniciarTudo();
    for (int r = 1; r <= 9; ++r) {
        EXPECT_EQ(celula(r, 2), "Iniciado");
        EXPECT_FALSE(j.botaoIniciar(r)->isEnabled());
        EXPECT_TRUE(j.botaoParar(r)->isEnabled());
        EXPECT_FALSE(j.botaoIniciar(r)->isVisible());
    }
    esperarAte([&] { return celula(9, 4) == "Fila vazia!!!"; });
    EXPECT_EQ(celula(9, 1), "Status Pagamento Pedidos") << "the worker's label after its first report";
    EXPECT_EQ(celula(1, 3), "0 registros a serem sincronizados");

    TControleObj* controle = j.ControlaForm();   // made on first use, owned by the window
    EXPECT_EQ(j.ControlaForm(), controle);
    EXPECT_EQ(controle->parent(), &j);

    const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    if (!pasta.isEmpty()) {
        QDir().mkpath(pasta);
        j.grab().save(pasta + "/sincronizador.png");
    }
}

// After a pass with rows, under the C locale: the dates in the Brazilian form, and every title and
// text whole in its column with the window at its size.
TEST_F(Sincronizador, GridAfterAPassIsReadable) {
    const QLocale antes;
    QLocale::setDefault(QLocale::c());
    docs.aguardando = 1234;
    TfrmSincronizador& j = abrir();
    QTableWidget* g = j.stgAndamento();
    iniciarTudo();
    esperarAte([&] {
        for (int r = 1; r <= 9; ++r)
            if (celula(r, 4) != "Sincronizado!" || celula(r, 7).isEmpty()) return false;
        return true;
    });   // read at once: the next pass clears the end date while it runs
    EXPECT_EQ(celula(1, 3), "1234 registros a serem sincronizados");
    EXPECT_EQ(celula(4, 5), "16/12/2026 09:30:00");
    EXPECT_EQ(celula(4, 6), "16/12/2026 09:30:00");
    EXPECT_EQ(celula(9, 1), "Status Pagamento Pedidos");

    const QFontMetrics titulo(g->horizontalHeader()->font());
    const QFontMetrics corpo(g->font());
    EXPECT_GE(g->horizontalHeader()->height(), 2 * titulo.lineSpacing()) << "room for a title on two lines";
    int total = 0;
    for (int c = 0; c < 9; ++c) {
        const QString t = g->horizontalHeaderItem(c)->text();
        // whole on one line, or on two split at a blank
        bool cabe = g->columnWidth(c) > titulo.horizontalAdvance(t);
        for (qsizetype i = t.indexOf(' '); i >= 0 && !cabe; i = t.indexOf(' ', i + 1))
            cabe = g->columnWidth(c) > std::max(titulo.horizontalAdvance(t.left(i)), titulo.horizontalAdvance(t.mid(i + 1)));
        EXPECT_TRUE(cabe) << t.toStdString() << " in " << g->columnWidth(c);
        QStyleOptionViewItem opcao;
        opcao.initFrom(g);
        opcao.widget = g;
        for (int r = 1; r <= 9; ++r) {
            const int precisa = g->itemDelegate()->sizeHint(opcao, g->model()->index(r - 1, c)).width();
            EXPECT_GE(g->columnWidth(c), std::max(precisa, corpo.horizontalAdvance(celula(r, c))))
                << celula(r, c).toStdString() << " in column " << c;
        }
        total += g->columnWidth(c);
    }
    EXPECT_LE(total, g->viewport()->width()) << "every column in sight at the window's size";
    EXPECT_FALSE(g->horizontalScrollBar()->isVisible());

    const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    if (!pasta.isEmpty()) {
        QDir().mkpath(pasta);
        j.grab().save(pasta + "/sincronizador_passagem.png");
    }
    QLocale::setDefault(antes);
}

// The action cell's button, as drawn: its frame whole inside the row and clear of its lines (both
// edges seen down a column left of the caption, the same room above and below), and its caption
// in the middle of the face, for both captions. Saves each cell enlarged.
TEST_F(Sincronizador, TheActionButtonFitsItsRowWithItsCaptionCentred) {
    TfrmSincronizador& j = abrir();
    iniciarTudo();
    QTableWidget* g = j.stgAndamento();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::NoModifier, centro(2, 8));
    ASSERT_EQ(celula(2, 8), "Iniciar");
    QApplication::processEvents();
    const QImage tela = g->viewport()->grab().toImage();
    const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    for (int linha : {1, 2}) {
        SCOPED_TRACE(celula(linha, 8).toStdString());
        const QRect r = g->visualRect(g->model()->index(linha - 1, 8));
        const QImage c = tela.copy(r);
        // Down a column left of the caption only the frame is dark: its top and its bottom edge.
        std::vector<int> borda;
        for (int y = 0; y < c.height(); ++y)
            if (qGray(c.pixel(6, y)) < 200) borda.push_back(y);
        ASSERT_GE(borda.size(), 2u) << "the bottom edge is drawn inside the row";
        const int topo = borda.front(), base = borda.back();
        EXPECT_LT(topo, c.height() / 2);
        EXPECT_GT(base, c.height() / 2);
        EXPECT_GE(topo, 1) << "clear of the line above";
        EXPECT_LE(base, c.height() - 2) << "clear of the line below";
        EXPECT_LE(std::abs(topo - (c.height() - 1 - base)), 1) << "as much room above as below";
        // The frame's sides: the first dark pixels from either end across the middle of the face.
        const int meio = (topo + base) / 2;
        int esquerda = 0, direita = c.width() - 1;
        while (esquerda < direita && qGray(c.pixel(esquerda, meio)) >= 200) ++esquerda;
        while (direita > esquerda && qGray(c.pixel(direita, meio)) >= 200) --direita;
        ASSERT_LT(esquerda + 10, direita);
        QRect legenda;   // the caption's dark pixels inside the face
        for (int y = topo + 1; y < base; ++y)
            for (int x = esquerda + 1; x < direita; ++x)
                if (qGray(c.pixel(x, y)) < 100) legenda |= QRect(x, y, 1, 1);
        ASSERT_FALSE(legenda.isEmpty());
        EXPECT_LE(std::abs((legenda.top() - topo) - (base - legenda.bottom())), 2)
            << "caption " << legenda.top() << ".." << legenda.bottom() << " in a face " << topo << ".." << base;
        EXPECT_LE(std::abs((legenda.left() - esquerda) - (direita - legenda.right())), 2)
            << "caption " << legenda.left() << ".." << legenda.right() << " in a face " << esquerda << ".." << direita;
        if (!pasta.isEmpty())
            c.scaled(c.size() * 8).save(pasta + QStringLiteral("/sincronizador_botao_%1.png").arg(linha));
    }
}

TEST_F(Sincronizador, PressAndReleaseOfTheActionColumn) {
    struct Caso {
        const char* nome;
        Qt::MouseButton botao;
        Qt::KeyboardModifiers teclas;
        int coluna;
        bool soltarFora;   // released outside the grid
        bool age;
    };
    const Caso casos[] = {
        {"left press and release on the cell", Qt::LeftButton, Qt::NoModifier, 8, false, true},
        {"released outside the grid", Qt::LeftButton, Qt::NoModifier, 8, true, true},
        {"another column", Qt::LeftButton, Qt::NoModifier, 3, false, false},
        {"the right button", Qt::RightButton, Qt::NoModifier, 8, false, false},
        {"with Shift", Qt::LeftButton, Qt::ShiftModifier, 8, false, false},
        {"with Ctrl", Qt::LeftButton, Qt::ControlModifier, 8, false, false},
        {"with Alt", Qt::LeftButton, Qt::AltModifier, 8, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TfrmSincronizador& j = abrir();
        iniciarTudo();
        QWidget* vp = j.stgAndamento()->viewport();
        QTest::mousePress(vp, c.botao, c.teclas, centro(4, c.coluna));
        EXPECT_EQ(j.botaoPressionado(), c.age);
        QTest::mouseRelease(vp, c.botao, c.teclas, c.soltarFora ? QPoint(-40, -40) : centro(4, c.coluna));
        EXPECT_FALSE(j.botaoPressionado());
        EXPECT_EQ(celula(4, 8), c.age ? "Iniciar" : "Parar");
        EXPECT_EQ(celula(4, 2), c.age ? "Parado" : "Iniciado");
        EXPECT_EQ(j.botaoIniciar(4)->isEnabled(), c.age);
        if (c.age && j.worker(4)) {
            EXPECT_TRUE(j.worker(4)->cancelar()) << "asked to stop";
        }
        janela.reset();
    }
}

TEST_F(Sincronizador, ADoubleClickRunsTheActionOnce) {
    TfrmSincronizador& j = abrir();
    iniciarTudo();
    // As the window system delivers one: a click, then the second press as a double click.
    QTest::mouseClick(j.stgAndamento()->viewport(), Qt::LeftButton, Qt::NoModifier, centro(2, 8));
    QTest::mouseDClick(j.stgAndamento()->viewport(), Qt::LeftButton, Qt::NoModifier, centro(2, 8));
    EXPECT_EQ(celula(2, 8), "Iniciar");
    EXPECT_EQ(celula(2, 2), "Parado");
}

// A start right after a stop: the new worker comes only once the old one has ended its pass.
TEST_F(Sincronizador, AStartAfterAStopWaitsForTheOldWorker) {
    TfrmSincronizador& j = abrir();
    iniciarTudo();
    docs.segurar = true;
    esperarAte([&] { return docs.segurando.load(); });   // row 4's pass is held in its count
    TSyncWorker* antigo = j.worker(4);
    j.parar(4);
    j.iniciar(4);
    EXPECT_EQ(celula(4, 2), "Iniciado");
    QTest::qWait(30);
    EXPECT_EQ(j.worker(4), antigo) << "never two workers on one queue";
    EXPECT_EQ(docs.criados[4], 1);

    docs.segurar = false;
    esperarAte([&] { return docs.criados[4] == 2 && j.worker(4) && j.worker(4)->isRunning(); });
    EXPECT_NE(j.worker(4), antigo);
}

TEST_F(Sincronizador, MinimisingWithAndWithoutANotificationArea) {
    for (const bool comBandeja : {false, true}) {
        SCOPED_TRACE(comBandeja ? "with a notification area" : "without one");
        bandeja = comBandeja;
        TfrmSincronizador& j = abrir();
        iniciarTudo();
        j.showMinimized();
        QTest::qWait(20);
        EXPECT_EQ(j.isVisible(), !comBandeja);
        EXPECT_EQ(j.trayIcon()->isVisible(), comBandeja);
        for (int r = 1; r <= 9; ++r) EXPECT_TRUE(j.worker(r)->isRunning()) << "the workers go on";
        if (comBandeja) {
            emit j.trayIcon()->activated(QSystemTrayIcon::DoubleClick);
            EXPECT_TRUE(j.isVisible());
            EXPECT_FALSE(j.trayIcon()->isVisible());
            EXPECT_FALSE(j.isMinimized());
        }
        janela.reset();
    }
}

// The balloon stands beside the tray icon: while the tray host has not yet taken the icon in (it
// stands at the screen's origin) the balloon waits; a tray that tells no place gets it at once.
TEST_F(Sincronizador, TheBalloonWaitsForTheIconsPlace) {
    bandeja = true;
    const QRect naBandeja(1890, 1050, 22, 22);
    for (const bool semLugar : {false, true}) {
        SCOPED_TRACE(semLugar ? "a tray that tells no place" : "a tray host that places the icon");
        baloes.clear();
        lugarIcone = semLugar ? QRect() : QRect(0, 0, 22, 22);
        TfrmSincronizador& j = abrir();
        iniciarTudo();
        j.showMinimized();
        esperarAte([&] { return j.trayIcon()->isVisible(); });
        if (!semLugar) {
            EXPECT_TRUE(baloes.empty()) << "no balloon at the screen's origin";
            lugarIcone = naBandeja;
        }
        esperarAte([&] { return !baloes.empty(); });
        ASSERT_EQ(baloes.size(), 1u);
        EXPECT_EQ(baloes[0].lugar, semLugar ? QRect() : naBandeja);
        EXPECT_EQ(baloes[0].titulo, QStringLiteral("Dudezudivar AnyMarket"));
        EXPECT_EQ(baloes[0].texto, QStringLiteral("Clique duplo para restaurar a janela."));
        janela.reset();
    }
}

// The user line names the routine session's user and its database by name, never the server's
// address (the settings' host, or a descriptor's host and port).
TEST_F(Sincronizador, UserLineNamesTheSessionsDatabase) {
    vtq::test::RoutineOptions o;
    o.modules = TAlcanceModulos::Rotina;
    vtq::test::RoutineModules modulos(o);
    ASSERT_NE(dmRotina, nullptr);
    const vtq::db::ConnectionSettings conexao = dmRotina->dbLogin.settings();
    ASSERT_FALSE(conexao.host.isEmpty());
    TfrmSincronizador& j = abrir();
    const QString linha = j.wallpaper()->LabelUsuario()->text();
    EXPECT_EQ(linha, QStringLiteral("Usuário: Sync | Usuário BD: %1 | BD: %2")
                         .arg(conexao.user, vtq::test::databaseName().toUpper()));
    EXPECT_FALSE(linha.contains(conexao.host));
    EXPECT_FALSE(linha.contains(QString::number(conexao.port)));
    const QString pasta = qEnvironmentVariable("VTQ_SCREENSHOT_DIR");
    if (!pasta.isEmpty()) {
        QDir().mkpath(pasta);
        EXPECT_TRUE(j.grab().save(pasta + QStringLiteral("/sincronizador_usuario.png")));
    }
    janela.reset();
}

TEST_F(Sincronizador, ClosingStopsEveryWorkerAndWaitsForThem) {
    TfrmSincronizador& j = abrir();
    iniciarTudo();
    docs.aguardando = 3;
    std::vector<QPointer<TSyncWorker>> workers;
    for (int r = 1; r <= 9; ++r) workers.emplace_back(j.worker(r));
    j.close();
    for (const auto& w : workers) {
        if (w) {
            EXPECT_TRUE(w->isFinished());
        }
    }
    j.iniciar(5);
    EXPECT_EQ(docs.criados[5], 1) << "nothing starts once closing began";
}

}  // namespace
