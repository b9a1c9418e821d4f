#include "ui/ufrmSincronizador.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QSystemTrayIcon>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

#include "core/udmRotina.h"
#include "platform/os/TaskKill.h"
#include "ui/UControleObj.h"
#include "ui/kit/uWallpaperIntegrador.h"
#include "ui/kit/uhrdProcessando.h"

TfrmSincronizador* frmSincronizador = nullptr;

using vtq::sync::TProgressoLinha;
using vtq::sync::TSyncWorker;

std::function<TSyncWorker*(int)> TfrmSincronizador::criarWorker = [](int pLinha) {
    return vtq::sync::criarWorker(pLinha);
};

std::function<void(int)> TfrmSincronizador::esperar = [](int pMs) {
    // The window keeps repainting meanwhile.
    QEventLoop espera;
    QTimer::singleShot(pMs, &espera, &QEventLoop::quit);
    espera.exec(QEventLoop::ExcludeUserInputEvents);
};

std::function<bool()> TfrmSincronizador::bandejaDisponivel = [] { return QSystemTrayIcon::isSystemTrayAvailable(); };

std::function<QRect(const QSystemTrayIcon&)> TfrmSincronizador::lugarDoIcone = [](const QSystemTrayIcon& pIcone) {
    return pIcone.geometry();
};

std::function<void(QSystemTrayIcon&, const QString&, const QString&)> TfrmSincronizador::mostrarBalao =
    [](QSystemTrayIcon& pIcone, const QString& pTitulo, const QString& pTexto) {
        pIcone.showMessage(pTitulo, pTexto, QSystemTrayIcon::Information);
    };

namespace {

const char* const kTitulo = "7052 - Sincronização Automática AnyMarket";

const char* const kTitulos[] = {"Item", "Sincronizar", "Status", "Demanda", "Progresso", "Dt. Início Últ. Sinc.",
                                "Dt. Término Últ. Sinc.", "Qt. Regs Últ. Sinc.", "Ação"};
const int kLarguras[] = {35, 150, 50, 190, 135, 120, 130, 100, 60};
constexpr int kColunaProgresso = 4;
// How long the balloon waits for the tray host to place the icon: tries, each so many ms apart.
constexpr int kTentativasBalao = 40;
constexpr int kIntervaloBalaoMs = 50;
// The hidden buttons of each row, start then stop (the window's own components, row by row).
const char* const kBotoes[][2] = {
    {"btnSyncCatStart", "btnSyncCatStop"},           {"btnSyncBrandStart", "btnSyncBrandStop"},
    {"btnSyncVariacaoStart", "btnSyncVariacaoStop"}, {"btnSyncProductStart", "btnSyncProductStop"},
    {"btnSyncPriceListStart", "btnSyncPriceListStop"}, {"btnSyncStockStart", "btnSyncStockStop"},
    {"btnSyncOrderStart", "btnSyncOrderStop"},       {"btnSyncStatusOrderStart", "btnSyncStatusOrderStop"},
    {"btnSyncPaymentStart", "btnSyncPaymentStop"},
};
static_assert(std::size(kBotoes) == TfrmSincronizador::kLinhas);

QColor corDelphi(int pBgr) { return QColor(pBgr & 0xFF, (pBgr >> 8) & 0xFF, (pBgr >> 16) & 0xFF); }

// The action column: a push-button face inside the cell, pressed while its press lasts. The face
// keeps clear of the row's lines all round, so its frame shows whole; its caption is centred in it.
class TAcaoDelegate : public QStyledItemDelegate {
public:
    TAcaoDelegate(TfrmSincronizador* pJanela) : QStyledItemDelegate(pJanela), janela_(pJanela) {}
    void paint(QPainter* p, const QStyleOptionViewItem& opcao, const QModelIndex& indice) const override {
        if (indice.column() != TfrmSincronizador::kColunaAcao) return QStyledItemDelegate::paint(p, opcao, indice);
        constexpr int kFolga = 2;
        QStyleOptionButton botao;
        botao.rect = opcao.rect.adjusted(kFolga, kFolga, -kFolga, -kFolga);
        botao.state = QStyle::State_Enabled;
        const bool pressionado = janela_->botaoPressionado() && janela_->linhaPressionada() == indice.row() + 1;
        botao.state |= pressionado ? QStyle::State_Sunken : QStyle::State_Raised;
        QStyle* estilo = opcao.widget ? opcao.widget->style() : QApplication::style();
        estilo->drawControl(QStyle::CE_PushButtonBevel, &botao, p, opcao.widget);
        p->save();
        p->setPen(Qt::black);
        p->setBrush(Qt::NoBrush);
        p->drawText(botao.rect, Qt::AlignCenter, indice.data().toString());
        p->restore();
    }

private:
    TfrmSincronizador* janela_;
};

// The width a title needs on at most two lines, split at a blank.
int larguraTitulo(const QFontMetrics& pMetrica, const QString& pTitulo) {
    int menor = pMetrica.horizontalAdvance(pTitulo);
    for (qsizetype i = pTitulo.indexOf(QLatin1Char(' ')); i >= 0; i = pTitulo.indexOf(QLatin1Char(' '), i + 1))
        menor = std::min(menor, std::max(pMetrica.horizontalAdvance(pTitulo.left(i)),
                                         pMetrica.horizontalAdvance(pTitulo.mid(i + 1))));
    return menor;
}

// The database name of the session, as the database tells it; empty when it cannot be read (the
// session's error handling has reported why).
QString bancoDaSessao(vtq::db::OraSession& pSessao) {
    try {
        const vtq::db::ResultSet r =
            pSessao.run(QStringLiteral("SELECT SYS_CONTEXT('USERENV', 'DB_NAME') FROM DUAL"), {}, true);
        pSessao.endReadTransaction();
        return r.rows.empty() || r.rows.front().isEmpty() ? QString() : r.rows.front().front().toString();
    } catch (const std::exception&) {
        return QString();
    }
}

// A small mark of our own for the notification area.
QIcon iconeDaBandeja() {
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setBrush(corDelphi(6699785));
    pintor.setPen(Qt::NoPen);
    pintor.drawEllipse(2, 2, 28, 28);
    pintor.setPen(QPen(Qt::white, 3));
    pintor.drawArc(9, 9, 14, 14, 30 * 16, 270 * 16);
    return QIcon(p);
}

}  // namespace

TfrmSincronizador::TfrmSincronizador(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmSincronizador"));
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QString::fromUtf8(kTitulo));
    resize(1044, 529);
    if (const QScreen* tela = QGuiApplication::primaryScreen())   // centred on the screen
        move(tela->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    WallpaperIntegrador1 = new TWallpaperIntegrador(this);
    WallpaperIntegrador1->setObjectName(QStringLiteral("WallpaperIntegrador1"));
    WallpaperIntegrador1->setTitulo(QString::fromUtf8(kTitulo));
    WallpaperIntegrador1->setSubTitulo(QStringLiteral("Customização"));
    setCentralWidget(WallpaperIntegrador1);

    auto* rolagem = new QScrollArea(WallpaperIntegrador1);
    rolagem->setObjectName(QStringLiteral("ScrollBox1"));
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidgetResizable(true);
    rolagem->setAutoFillBackground(true);
    QPalette fundo = rolagem->palette();
    fundo.setColor(QPalette::Window, corDelphi(15395820));
    rolagem->setPalette(fundo);
    auto* conteudo = new QWidget;
    conteudo->setPalette(fundo);
    rolagem->setWidget(conteudo);
    rolagem_ = rolagem;
    WallpaperIntegrador1->installEventFilter(this);   // the scroll box follows the client area

    stgAndamento_ = new QTableWidget(kLinhas, kLinhas, conteudo);
    stgAndamento_->setObjectName(QStringLiteral("stgAndamento"));
    auto* faixa = new QWidget(conteudo);
    faixa->setFixedHeight(60);
    btnFechar = new QPushButton(QStringLiteral("F4 - Fechar"), faixa);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    btnFechar->setFixedSize(121, 25);
    auto* linhaFaixa = new QHBoxLayout(faixa);
    linhaFaixa->addStretch();
    linhaFaixa->addWidget(btnFechar);
    auto* pilha = new QVBoxLayout(conteudo);
    pilha->setContentsMargins(0, 0, 0, 0);
    pilha->addWidget(stgAndamento_);
    pilha->addWidget(faixa);
    for (int r = 1; r <= kLinhas; ++r) {   // never shown: their enabled state is the row's offer
        Linha& l = linhas_[r - 1];
        l.iniciar = new QPushButton(QStringLiteral("Iniciar"), faixa);
        l.iniciar->setObjectName(QString::fromLatin1(kBotoes[r - 1][0]));
        l.parar = new QPushButton(QStringLiteral("Parar"), faixa);
        l.parar->setObjectName(QString::fromLatin1(kBotoes[r - 1][1]));
        l.parar->setEnabled(false);
        l.iniciar->hide();
        l.parar->hide();
        connect(l.iniciar, &QPushButton::clicked, this, [this, r] { iniciar(r); });
        connect(l.parar, &QPushButton::clicked, this, [this, r] { parar(r); });
    }
    connect(btnFechar, &QPushButton::clicked, this, &QWidget::close);

    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), this);
    connect(f4, &QShortcut::activated, this, &QWidget::close);
    auto* ctrlF4 = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), this);
    connect(ctrlF4, &QShortcut::activated, this, [this] {
        vtq::os::killRoutineProcesses();   // the other copies; this one ends as a close does
        close();
    });

    // The user line: the routine's own session, its user and the database it is in (never the
    // server's address: a connect descriptor names host and port).
    QString usuario, banco;
    if (dmRotina) {
        usuario = dmRotina->dbLogin.settings().user;
        banco = bancoDaSessao(dmRotina->dbLogin);
    }
    WallpaperIntegrador1->setUsuarioBDParamStr(false);   // the line is the routine session's, set here
    WallpaperIntegrador1->setUsuarioBD(QStringLiteral("Usuário: Sync | Usuário BD: ") + usuario +
                                       QStringLiteral(" | BD: ") + banco);
    QGuiApplication::setApplicationDisplayName(WallpaperIntegrador1->Titulo());

    TrayIcon1 = new QSystemTrayIcon(this);
    TrayIcon1->setObjectName(QStringLiteral("TrayIcon1"));
    TrayIcon1->setToolTip(QStringLiteral("Dudezudivar AnyMarket"));
    TrayIcon1->setIcon(iconeDaBandeja());
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* restaurar = menu->addAction(QStringLiteral("Restaurar"));
    restaurar->setObjectName(QStringLiteral("pmnuiOpen"));
    menu->addSeparator();
    QAction* fechar = menu->addAction(QStringLiteral("Fechar"));
    fechar->setObjectName(QStringLiteral("pmnuiExit"));
    connect(restaurar, &QAction::triggered, this, &TfrmSincronizador::restaurarDaBandeja);
    connect(fechar, &QAction::triggered, this, &QWidget::close);
    TrayIcon1->setContextMenu(menu);
    connect(TrayIcon1, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason motivo) {
        if (motivo == QSystemTrayIcon::DoubleClick) restaurarDaBandeja();
    });
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this] { close(); });

    montarGrade();
    QTimer::singleShot(0, this, &TfrmSincronizador::iniciarSincronizador);
}

TfrmSincronizador::~TfrmSincronizador() { encerrarWorkers(false); }

void TfrmSincronizador::montarGrade() {
    QTableWidget* g = stgAndamento_;
    g->setHorizontalHeaderLabels([] {
        QStringList t;
        for (const char* c : kTitulos) t << QString::fromUtf8(c);
        return t;
    }());
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);   // range selection off
    g->setShowGrid(true);
    g->setWordWrap(false);
    QFont fonte = g->font();   // the design widths are for a small font (the title row's too)
    fonte.setPointSizeF(7.5);
    g->setFont(fonte);
    // A long title may take two lines, so that its column need not be wider than its texts.
    g->horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    g->horizontalHeader()->setMinimumHeight(g->horizontalHeader()->sizeHint().height() + QFontMetrics(fonte).lineSpacing());
    g->horizontalHeader()->setHighlightSections(false);
    g->setItemDelegate(new TAcaoDelegate(this));
    for (int c = 0; c <= kColunaAcao; ++c) g->setColumnWidth(c, kLarguras[c]);
    for (int r = 1; r <= kLinhas; ++r) {
        texto(r, 0, QString::number(r));
        texto(r, 1, QString::fromUtf8(vtq::sync::filaDaLinha(r)->rotulo));
        texto(r, 2, QStringLiteral("Parado"));
        texto(r, kColunaAcao, QStringLiteral("Parar"));
    }
    ajustarColunas();
    g->viewport()->installEventFilter(this);
}

// A column is as wide as the widest title or text it has shown (texts that alternate each pass would
// make it jump otherwise) and at least its design width; where the whole is wider than the grid, the
// room beyond the texts goes first, so the texts stay whole at the window's size.
void TfrmSincronizador::ajustarColunas() {
    QTableWidget* g = stgAndamento_;
    QHeaderView* titulos = g->horizontalHeader();
    const QFontMetrics fm(titulos->font());
    QStyleOptionViewItem opcao;   // a cell as the grid paints it, for its delegate's size
    opcao.initFrom(g);
    opcao.widget = g;
    std::array<int, kColunaAcao + 1> largura{};
    int excesso = -g->viewport()->width();
    for (int c = 0; c <= kColunaAcao; ++c) {
        const QString titulo = g->horizontalHeaderItem(c)->text();
        // the title on one line as the header measures it, less what two lines save
        int textos = titulos->sectionSizeHint(c) - fm.horizontalAdvance(titulo) + larguraTitulo(fm, titulo);
        for (int r = 0; r < g->rowCount(); ++r)   // and the grid's line
            textos = std::max(textos, g->itemDelegate()->sizeHint(opcao, g->model()->index(r, c)).width() + 1);
        larguraTextos_[c] = std::max(larguraTextos_[c], textos);
        largura[c] = std::max(kLarguras[c], larguraTextos_[c]);
        excesso += largura[c];
    }
    for (int c = 0; c <= kColunaAcao && excesso > 0; ++c) {
        const int folga = std::min(excesso, largura[c] - larguraTextos_[c]);
        largura[c] -= folga;
        excesso -= folga;
    }
    // Still too wide: the progress column, whose error texts may be long, gives way down to its
    // design width.
    if (excesso > 0) largura[kColunaProgresso] = std::max(kLarguras[kColunaProgresso], largura[kColunaProgresso] - excesso);
    for (int c = 0; c <= kColunaAcao; ++c) g->setColumnWidth(c, largura[c]);
}

void TfrmSincronizador::texto(int pLinha, int pColuna, const QString& pTexto) {
    QTableWidgetItem* item = stgAndamento_->item(pLinha - 1, pColuna);
    if (!item) {
        item = new QTableWidgetItem;
        stgAndamento_->setItem(pLinha - 1, pColuna, item);
    }
    item->setText(pTexto);
}

TControleObj* TfrmSincronizador::ControlaForm() {
    if (!FControlaForm) FControlaForm = TControleObj::Anexar(this);
    return FControlaForm;
}

TSyncWorker* TfrmSincronizador::worker(int pLinha) const { return linhas_[pLinha - 1].worker.data(); }
QPushButton* TfrmSincronizador::botaoIniciar(int pLinha) const { return linhas_[pLinha - 1].iniciar; }
QPushButton* TfrmSincronizador::botaoParar(int pLinha) const { return linhas_[pLinha - 1].parar; }

void TfrmSincronizador::iniciarSincronizador() {
    const TProcessamentoAcao processando(this, QStringLiteral("Inicializando sincronizador..."));
    QCoreApplication::processEvents();
    esperar(1000);
    for (int r = 1; r <= kLinhas; ++r)
        if (linhas_[r - 1].iniciar->isEnabled()) iniciar(r);
    QCoreApplication::processEvents();
    esperar(1000);
}

void TfrmSincronizador::iniciar(int pLinha) {
    Linha& l = linhas_[pLinha - 1];
    l.iniciar->setEnabled(false);
    l.parar->setEnabled(true);
    texto(pLinha, 2, QStringLiteral("Iniciado"));
    if (encerrando_) return;
    if (l.worker && l.worker->isRunning()) {   // the old one still ends its pass: the new one comes after it
        l.inicioAguardando = true;
        return;
    }
    criarWorkerDaLinha(pLinha);
}

void TfrmSincronizador::criarWorkerDaLinha(int pLinha) {
    Linha& l = linhas_[pLinha - 1];
    TSyncWorker* w = criarWorker(pLinha);
    connect(w, &TSyncWorker::progresso, this, &TfrmSincronizador::aoProgresso);
    connect(w, &QThread::finished, w, &QObject::deleteLater);
    connect(w, &QThread::finished, this, [this, pLinha] {
        Linha& linha = linhas_[pLinha - 1];
        if (!linha.inicioAguardando) return;
        linha.inicioAguardando = false;
        if (!encerrando_ && linha.parar->isEnabled()) criarWorkerDaLinha(pLinha);
    });
    l.worker = w;
    w->start();
}

void TfrmSincronizador::parar(int pLinha) {
    Linha& l = linhas_[pLinha - 1];
    texto(pLinha, 2, QStringLiteral("Parado"));
    l.inicioAguardando = false;
    if (l.worker) {
        l.worker->cancelar();
        l.worker->parar();
    }
    l.iniciar->setEnabled(true);
    l.parar->setEnabled(false);
}

void TfrmSincronizador::aoProgresso(const TProgressoLinha& p) {
    if (p.linha < 1 || p.linha > kLinhas) return;
    texto(p.linha, 1, p.sItem);
    texto(p.linha, 3, p.sDemanda);
    texto(p.linha, 4, p.sStatus);
    texto(p.linha, 5, p.sDataini);
    texto(p.linha, 6, p.sDatafim);
    texto(p.linha, 7, p.sDemandaUltSinc);
    ajustarColunas();
}

bool TfrmSincronizador::eventFilter(QObject* pObjeto, QEvent* pEvento) {
    if (pObjeto == WallpaperIntegrador1) {
        if (pEvento->type() == QEvent::Resize || pEvento->type() == QEvent::Show)
            rolagem_->setGeometry(WallpaperIntegrador1->RetanguloAreaCliente());
        return false;
    }
    if (pObjeto != stgAndamento_->viewport()) return QMainWindow::eventFilter(pObjeto, pEvento);
    if (pEvento->type() == QEvent::Resize) ajustarColunas();
    if (pEvento->type() == QEvent::MouseButtonPress) {
        // A double click's second press comes as MouseButtonDblClick and is not a press here.
        auto* m = static_cast<QMouseEvent*>(pEvento);
        const QModelIndex celula = stgAndamento_->indexAt(m->position().toPoint());
        if (m->button() != Qt::LeftButton || m->modifiers() != Qt::NoModifier || !celula.isValid() ||
            celula.column() != kColunaAcao)
            return false;
        FDownRow = celula.row() + 1;
        FButtonDown = true;
        stgAndamento_->viewport()->update(stgAndamento_->visualRect(celula));
        stgAndamento_->viewport()->grabMouse();
        stgAndamento_->setSelectionMode(QAbstractItemView::SingleSelection);
        return true;
    }
    if (pEvento->type() == QEvent::MouseButtonRelease && FButtonDown) {
        stgAndamento_->viewport()->releaseMouse();
        FButtonDown = false;
        const QModelIndex celula = stgAndamento_->model()->index(FDownRow - 1, kColunaAcao);
        stgAndamento_->viewport()->update(stgAndamento_->visualRect(celula));
        stgAndamento_->setSelectionMode(QAbstractItemView::ContiguousSelection);   // range selection on
        const int r = FDownRow;
        if (celula.data().toString() == QLatin1String("Iniciar")) {
            texto(r, kColunaAcao, QStringLiteral("Parar"));
            iniciar(r);
        } else {
            texto(r, kColunaAcao, QStringLiteral("Iniciar"));
            parar(r);
        }
        return true;
    }
    if (pEvento->type() == QEvent::MouseButtonDblClick) {
        auto* m = static_cast<QMouseEvent*>(pEvento);
        return stgAndamento_->indexAt(m->position().toPoint()).column() == kColunaAcao;
    }
    return false;
}

void TfrmSincronizador::changeEvent(QEvent* pEvento) {
    QMainWindow::changeEvent(pEvento);
    if (pEvento->type() == QEvent::WindowStateChange && isMinimized()) minimizarNaBandeja();
}

void TfrmSincronizador::minimizarNaBandeja() {
    if (!bandejaDisponivel()) return;   // a plain minimise
    QTimer::singleShot(0, this, [this] {
        hide();
        setWindowState(windowState() | Qt::WindowMinimized);
        TrayIcon1->show();
        if (!std::exchange(balaoPendente_, true)) mostrarBalaoAoLadoDoIcone(kTentativasBalao);
    });
}

void TfrmSincronizador::mostrarBalaoAoLadoDoIcone(int pTentativas) {
    if (!TrayIcon1->isVisible()) {   // restored meanwhile
        balaoPendente_ = false;
        return;
    }
    // A tray host takes the icon in after it is shown; until then the icon stands at the screen's
    // origin, and a balloon shown then stays there. A tray that tells no place (a notification
    // service) puts its balloon where it belongs by itself.
    const QRect lugar = lugarDoIcone(*TrayIcon1);
    if (lugar.isValid() && lugar.topLeft() == QPoint(0, 0) && pTentativas > 0) {
        QTimer::singleShot(kIntervaloBalaoMs, this,
                           [this, pTentativas] { mostrarBalaoAoLadoDoIcone(pTentativas - 1); });
        return;
    }
    balaoPendente_ = false;
    mostrarBalao(*TrayIcon1, QStringLiteral("Dudezudivar AnyMarket"),
                 QStringLiteral("Clique duplo para restaurar a janela."));
}

void TfrmSincronizador::restaurarDaBandeja() {
    TrayIcon1->hide();
    setWindowState(windowState() & ~Qt::WindowMinimized);
    showNormal();
    raise();
    activateWindow();
}

void TfrmSincronizador::encerrarWorkers(bool pMostrarEspera) {
    encerrando_ = true;
    std::vector<QPointer<TSyncWorker>> vivos;
    for (Linha& l : linhas_) {
        l.inicioAguardando = false;
        if (l.worker && l.worker->isRunning()) {
            l.worker->encerrar();
            vivos.push_back(l.worker);
        }
    }
    if (vivos.empty()) return;
    std::optional<TProcessamentoAcao> processando;
    if (pMostrarEspera) processando.emplace(this, QStringLiteral("Aguardando o término dos sincronismos em andamento..."));
    for (const QPointer<TSyncWorker>& w : vivos)
        while (w && !w->wait(50))
            if (pMostrarEspera) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TfrmSincronizador::closeEvent(QCloseEvent* pEvento) {
    QCoreApplication::processEvents();
    encerrarWorkers(true);
    pEvento->accept();
    QCoreApplication::quit();
}
