/*
 * Builds the operator console's main window: a frameless branded frame, a scroll box laid over its
 * client area, and a vertical splitter holding the seven-page tab control above a fixed control
 * bar. The window installs itself as an application-wide event filter, so it sees the keys, focus
 * changes and tool tips of every control in it before they do. Keys go to FormKeyDown, and Ctrl+C
 * and focus changes on the three menu grids go to teclaNaGrade. Start-up runs in two queued steps,
 * inicializarParte1 right after construction and inicializarParte2 on the first show. Every close
 * passes through closeEvent, which asks for confirmation unless saindo_ is already set.
 */
#include "ui/ufrmPrincipal.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QProgressBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include "core/uhelOraQuery.h"
#include "platform/erp/udmLogin.h"
#include "platform/os/TaskKill.h"
#include "ui/UControleObj.h"
#include "ui/kit/DataSetGrid.h"
#include "ui/kit/uWallpaperIntegrador.h"
#include "ui/principal/uMontagemPaginas.h"
#include "ui/principal/uPaginaAdmin.h"
#include "ui/principal/uPaginaConfiguracao.h"
#include "ui/principal/uPaginaEmbalagem.h"
#include "ui/principal/uPaginaFilas.h"
#include "ui/principal/uPaginaLogProcessamentos.h"
#include "ui/principal/uPaginaPedidos.h"
#include "ui/principal/uPaginaSincronismoManual.h"
#include "ui/udmDados.h"
#include "ui/udmInterfaces.h"

TfrmPrincipal* frmPrincipal = nullptr;

// By default Ctrl+F4 ends the routine's processes through the OS helper, and a confirmed close
// quits the application's event loop.
std::function<void()> TfrmPrincipal::encerrarCopias = [] { vtq::os::killRoutineProcesses(); };
std::function<void()> TfrmPrincipal::encerrarAplicacao = [] { QCoreApplication::quit(); };

using vtq::ui::principal::botao;
using vtq::ui::principal::corBgr;

namespace {

const char* const kTitulo = "7052 - Integração AnyMarket";
const int kDicaPausaMs = 500;      // before a tool tip shows
const int kDicaOcultaMs = 10000;   // how long it stays

// The application's tool-tip delay and a scroll-bar thumb darker than its track (the style's own
// is lighter, so the track beside it reads as the thumb); the rest is the style it wraps.
class TEstiloDicas : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    // Only the wake-up delay is replaced (500 ms); every other hint comes from the wrapped style.
    int styleHint(StyleHint pDica, const QStyleOption* pOpcao, const QWidget* pWidget,
                  QStyleHintReturn* pRetorno) const override {
        if (pDica == SH_ToolTip_WakeUpDelay) return kDicaPausaMs;
        return QProxyStyle::styleHint(pDica, pOpcao, pWidget, pRetorno);
    }
    void drawComplexControl(ComplexControl pControle, const QStyleOptionComplex* pOpcao, QPainter* pPintor,
                            const QWidget* pWidget) const override {
        const auto* barra = qstyleoption_cast<const QStyleOptionSlider*>(pOpcao);
        // Anything other than an enabled scroll bar whose thumb is requested and whose range can
        // move (maximum above minimum) is drawn entirely by the wrapped style.
        if (pControle != CC_ScrollBar || !barra || !(barra->subControls & SC_ScrollBarSlider) ||
            !(barra->state & State_Enabled) || barra->maximum <= barra->minimum) {
            QProxyStyle::drawComplexControl(pControle, pOpcao, pPintor, pWidget);
            return;
        }
        // The wrapped style draws the track and arrows with the thumb sub-control removed, so its
        // lighter thumb never shows under the one painted below.
        QStyleOptionSlider semPolegar(*barra);
        semPolegar.subControls &= ~SC_ScrollBarSlider;
        QProxyStyle::drawComplexControl(pControle, &semPolegar, pPintor, pWidget);
        const bool horizontal = barra->orientation == Qt::Horizontal;
        // Inset 2 px across the bar and 1 px along it; for example, a vertical thumb rectangle of
        // 16x100 becomes 12x98.
        const QRect polegar =
            proxy()
                ->subControlRect(CC_ScrollBar, barra, SC_ScrollBarSlider, pWidget)
                .adjusted(horizontal ? 1 : 2, horizontal ? 2 : 1, horizontal ? -1 : -2, horizontal ? -2 : -1);
        // A thumb too small for the inset leaves nothing to paint; the track has already been
        // drawn.
        if (polegar.isEmpty()) return;
        const bool ativo = barra->activeSubControls & SC_ScrollBarSlider;
        QColor cor = barra->palette.color(QPalette::Mid);
        // A pressed thumb takes Dark, a hovered one Mid with its value scaled by 100/112, and any
        // other keeps Mid.
        if (ativo && (barra->state & State_Sunken))
            cor = barra->palette.color(QPalette::Dark);
        else if (ativo && (barra->state & State_MouseOver))
            cor = cor.darker(112);
        pPintor->save();
        pPintor->setRenderHint(QPainter::Antialiasing);
        pPintor->setPen(barra->palette.color(QPalette::Dark));
        pPintor->setBrush(cor);
        // The half-pixel inset keeps the 1 px antialiased border inside the thumb's rectangle.
        pPintor->drawRoundedRect(QRectF(polegar).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        pPintor->restore();
    }
};

// Before the login module exists, messages go through a default-constructed TPCLinguas made once
// on first use.
const vtq::erp::TPCLinguas& linguas() {
    static const vtq::erp::TPCLinguas semLogin;
    return dmLogin ? dmLogin->PCLinguas1 : semLogin;
}

// "F8 - Exportar Excel": the grid the page in front shows (that of its sub-page in front), wherever
// the focus is, through the toolkit's export; a page without a grid, or a grid without rows, has
// nothing to export and the operator is told.
void exportarGradeDaPagina(const QWidget* pPagina) {
    // Without the interfaces module there is no exporter, so the key or click does nothing, not
    // even a message.
    if (!dmInterfaces) return;
    vtq::ui::DataSetGridView* grade = nullptr;
    // findChildren searches the whole page, so the first grid visible relative to the page wins;
    // grids on inner tabs that are not in front are hidden and are skipped.
    if (pPagina)
        for (auto* g : pPagina->findChildren<vtq::ui::DataSetGridView*>())
            if (g->isVisibleTo(pPagina)) {
                grade = g;
                break;
            }
    // A null page, no visible grid, a grid without a dataset and a dataset with zero records all
    // give the same warning.
    if (!grade || !grade->dataSet() || grade->dataSet()->recordCount() == 0) {
        linguas().Atencao(QStringLiteral("Nenhum registro na grid ativa para exportar."));
        return;
    }
    dmInterfaces->Exportacao.Exportar_TcxGrid(grade);
}

// Goes through the interfaces module's focus helper when it exists; otherwise it falls back to
// plain setFocus, skipping a null control.
void colocarFoco(QWidget* pControle) {
    if (dmInterfaces) dmInterfaces->ColocarFoco(pControle, false);
    else if (pControle) pControle->setFocus();
}

// A key presses a button only when a click could: a null or disabled button ignores it.
void pressionarSeHabilitado(QPushButton* pBotao) {
    if (pBotao && pBotao->isEnabled()) pBotao->click();
}

}  // namespace

// Only builds widgets here; the steps that read the login module wait for the two queued
// initialisation parts.
TfrmPrincipal::TfrmPrincipal(const QString& pEmpresa, QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(QString::fromUtf8(kTitulo));
    resize(1135, 702);
    if (const QScreen* tela = QGuiApplication::primaryScreen())   // centred on the screen
        move(tela->availableGeometry().center() - QPoint(width() / 2, height() / 2));

    WallpaperIntegrador1 = new TWallpaperIntegrador(this);
    WallpaperIntegrador1->setObjectName(QStringLiteral("WallpaperIntegrador1"));
    WallpaperIntegrador1->setTitulo(QString::fromUtf8(kTitulo));
    QFont titulo(QStringLiteral("Trebuchet MS"));
    titulo.setPixelSize(27);
    WallpaperIntegrador1->setFontTitulo(titulo);
    WallpaperIntegrador1->setCorFontTitulo(corBgr(6699785));
    QFont subtitulo(QStringLiteral("Trebuchet MS"));
    subtitulo.setPixelSize(13);
    WallpaperIntegrador1->setFontSubTitulo(subtitulo);
    WallpaperIntegrador1->setCorFontSubTitulo(corBgr(7960953));
    WallpaperIntegrador1->setSubTitulo(pEmpresa);
    WallpaperIntegrador1->setCor(corBgr(14474460));
    WallpaperIntegrador1->AreaCliente().setMargins(QMargins(10, 10, 10, 10));
    WallpaperIntegrador1->setEnableMinimizar(true);
    WallpaperIntegrador1->setEnableMaximizar(true);
    WallpaperIntegrador1->setUsuarioBDParamStr(false);   // the user line is the logon's, set at start-up
    setCentralWidget(WallpaperIntegrador1);

    // The box is a child of the frame but belongs to no layout; eventFilter sets its geometry to
    // the frame's client rectangle on each resize or show of the frame.
    ScrollBox1 = new QScrollArea(WallpaperIntegrador1);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setFrameShape(QFrame::NoFrame);
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setAutoFillBackground(true);
    // The box and its content widget share one background, so no default window colour shows
    // around the splitter.
    QPalette fundo = ScrollBox1->palette();
    fundo.setColor(QPalette::Window, corBgr(15395820));
    ScrollBox1->setPalette(fundo);
    auto* conteudo = new QWidget;
    conteudo->setObjectName(QStringLiteral("ScrollBox1Conteudo"));
    conteudo->setPalette(fundo);
    ScrollBox1->setWidget(conteudo);

    pgcPrincipal_ = new QTabWidget;
    pgcPrincipal_->setObjectName(QStringLiteral("pgcPrincipal"));
    auto* barra = new QWidget;
    barra->setObjectName(QStringLiteral("pnlControles"));
    barra->setFixedHeight(54);
    btnFechar_ = botao(QStringLiteral("F4 - Fechar"), "btnFechar", barra);
    btnFechar_->setFixedSize(121, 30);
    btnExportarExcel_ = botao(QStringLiteral("F8 - Exportar Excel"), "btnExportarExcel", barra);
    btnExportarExcel_->setFixedSize(140, 30);
    btnExportarExcel_->setToolTip(QStringLiteral("Pressione F8 ou CTRL+ E para exportar os dados da grid ativa"));
    pgbProgresso_ = new QProgressBar(barra);
    pgbProgresso_->setObjectName(QStringLiteral("pgbProgresso"));
    pgbProgresso_->setFormat(QStringLiteral("Aguarde o processamento"));
    pgbProgresso_->setTextVisible(true);
    pgbProgresso_->hide();
    auto* linhaBarra = new QHBoxLayout(barra);
    linhaBarra->setContentsMargins(4, 4, 4, 4);
    linhaBarra->addWidget(btnExportarExcel_);
    linhaBarra->addWidget(pgbProgresso_, 1);
    linhaBarra->addStretch();
    linhaBarra->addWidget(btnFechar_);

    // The pages take all extra height (stretch 1) while the 54 px bar keeps its size, and dragging
    // cannot collapse either part.
    Splitter1 = new QSplitter(Qt::Vertical, conteudo);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(pgcPrincipal_);
    Splitter1->addWidget(barra);
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    Splitter1->setChildrenCollapsible(false);
    auto* pilha = new QVBoxLayout(conteudo);
    pilha->setContentsMargins(0, 0, 0, 0);
    pilha->addWidget(Splitter1);

    // The pages must exist before the connections below, which reach into log_.
    montarPaginas();

    connect(btnFechar_, &QPushButton::clicked, this, &QWidget::close);
    connect(btnExportarExcel_, &QPushButton::clicked, this,
            [this] { exportarGradeDaPagina(pgcPrincipal_->currentWidget()); });
    // A click lands before the page changes: focus once the click's page is in front.
    connect(pgcPrincipal_, &QTabWidget::tabBarClicked, this,
            [this] { QTimer::singleShot(0, this, [this] { focarPagina(pgcPrincipal_->currentIndex()); }); });
    // Any click on the log page's own sub-tabs focuses the log page's first filter, once the click
    // has been processed.
    connect(log_->pgcLogProcessamentos, &QTabWidget::tabBarClicked, this,
            [this] { QTimer::singleShot(0, this, [this] { focarPagina(pgLogProcessamentos); }); });

    qApp->installEventFilter(this);   // the window sees its controls' keys first
    // Queued before any show can queue inicializarParte2, so part 1 runs first once the event loop
    // turns.
    QTimer::singleShot(0, this, &TfrmPrincipal::inicializarParte1);
}

TfrmPrincipal::~TfrmPrincipal() {
    // Clears the grid menu's pointer, which teclaNaGrade may have left on one of this window's
    // grids.
    if (dmInterfaces) dmInterfaces->cxGridMenu.setGrid(nullptr);
}

// Tabs are added in the order of the Pagina enum, log 0 through pedidos 6, because enum values are
// used directly as tab indexes.
void TfrmPrincipal::montarPaginas() {
    log_ = new TPaginaLogProcessamentos;
    embalagem_ = new TPaginaEmbalagem;
    configuracao_ = new TPaginaConfiguracao;
    filas_ = new TPaginaFilas;
    admin_ = new TPaginaAdmin;
    sincronismo_ = new TPaginaSincronismoManual;
    pedidos_ = new TPaginaPedidos;
    pgcPrincipal_->addTab(log_, QStringLiteral("Log Processamentos"));
    pgcPrincipal_->addTab(embalagem_, QStringLiteral("Manutenção de Embalagens"));
    pgcPrincipal_->addTab(configuracao_, QStringLiteral("Configuração"));
    pgcPrincipal_->addTab(filas_, QStringLiteral("Gestão de Filas"));
    pgcPrincipal_->addTab(admin_, QStringLiteral("Administração"));
    pgcPrincipal_->addTab(sincronismo_, QStringLiteral("Sincronismo Manual"));
    pgcPrincipal_->addTab(pedidos_, QStringLiteral("Pedidos"));
    pgcPrincipal_->setTabVisible(pgFilas, false);   // never offered
    pgcPrincipal_->setCurrentIndex(pgLogProcessamentos);
    log_->pgcLogProcessamentos->setCurrentIndex(0);
    // The three grids whose focus-in and Ctrl+C eventFilter handles; other grids get neither.
    gradesDoMenu_[0] = log_->grdLogPed;
    gradesDoMenu_[1] = log_->grdLogCat;
    gradesDoMenu_[2] = embalagem_->grdEmbalagem;
    // When manual sync asks for the order lists, the orders page refreshes both: rejected first,
    // then imported.
    sincronismo_->listasPedidos = [this] {
        pedidos_->btnPedidoRejeitadoClick();
        pedidos_->btnPedidosImportadosClick();
    };
}

bool TfrmPrincipal::paginaVisivel(Pagina pPagina) const { return pgcPrincipal_->isTabVisible(pPagina); }

// Made and attached on the first call and kept; later calls return the same object.
TControleObj* TfrmPrincipal::ControlaForm() {
    if (!FControlaForm) FControlaForm = TControleObj::Anexar(this);
    return FControlaForm;
}

// Without a login module the user line stays empty, the help context keeps its default of 1 and
// nothing is translated.
void TfrmPrincipal::inicializarParte1() {
    if (dmLogin)
        WallpaperIntegrador1->setUsuarioBD(QStringLiteral("Usuário Logado: ") + QString::number(dmLogin->MMatricula) +
                                           QStringLiteral(" - ") + dmLogin->Nome + QStringLiteral(" | Usuário BD: ") +
                                           dmLogin->EsquemaOwner + QStringLiteral(" | BD: ") + dmLogin->Banco);
    QGuiApplication::setApplicationDisplayName(WallpaperIntegrador1->Titulo());
    if (dmLogin) {
        helpContext_ = dmLogin->CodRotina;
        dmLogin->PCLinguas1.SetPropriedadePCNac(QStringLiteral("AutoTraduzCaptionWallpaper"), QStringLiteral("T"));
        dmLogin->PCLinguas1.Internacionalizar(this);
    }
    // Qt has a tool-tip delay only as a style hint; how long a tip stays is given as it is shown
    // (see eventFilter).
    if (!dynamic_cast<TEstiloDicas*>(QApplication::style()))
        QApplication::setStyle(new TEstiloDicas(QApplication::style()));   // the running style, wrapped
    parte1_ = true;
}

// Runs once, queued by the first showEvent.
void TfrmPrincipal::inicializarParte2() {
    if (dmLogin) {
        THelOraQuery exec(dmLogin->qryPCExec);
        configuracao_->mostrarCodigos(
            exec.Consultar(QStringLiteral("SELECT * FROM VTQTBL_ROTINACONFIG_ANYMARKET WHERE ATIVO = 'S'")));
        if (dmDados) {
            const auto sessao = exec.Consultar(dmDados->qryDadosSessao.sqlText());
            // A missing result, or one whose count() is below 3, leaves the three session fields
            // unchanged.
            if (sessao && sessao->count() >= 3) {
                FequipamentoSO = sessao->field(0).asString();
                FusuarioSO = sessao->field(1).asString();
                FprogramaSO = sessao->field(2).asString();
            }
        }
        dmLogin->qryPCExec.close();
        FversaoApp = dmLogin->Versao;
    }
    // For example, a program file integrador.exe with version text 1.2 gives "INTEGRADOR.EXE 1.2";
    // without a login module the version is empty and the text ends in a blank.
    FrotinaLanc = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUpper() + QLatin1Char(' ') + FversaoApp;
    // Hidden on the first show whatever their earlier state; the key combinations in FormKeyDown
    // can bring Administração back, and no key here shows Pedidos.
    pgcPrincipal_->setTabVisible(pgAdmin, false);
    pgcPrincipal_->setTabVisible(pgPedidos, false);
    parte2_ = true;
}

void TfrmPrincipal::showEvent(QShowEvent* pEvento) {
    QMainWindow::showEvent(pEvento);
    // mostrada_ limits the second part to the first show; later shows, such as a restore, queue
    // nothing.
    if (mostrada_) return;
    mostrada_ = true;
    QTimer::singleShot(0, this, &TfrmPrincipal::inicializarParte2);
}

// It toggles: hiding a visible page moves to the log tab, and showing a hidden page moves to that
// page.
void TfrmPrincipal::alternarPagina(Pagina pPagina) {
    if (paginaVisivel(pPagina)) {
        pgcPrincipal_->setTabVisible(pPagina, false);
        pgcPrincipal_->setCurrentIndex(pgLogProcessamentos);
    } else {
        pgcPrincipal_->setTabVisible(pPagina, true);
        pgcPrincipal_->setCurrentIndex(pPagina);
    }
}

// Only the log, packaging and configuration pages have a first field to focus; any other index
// leaves the focus where it is.
void TfrmPrincipal::focarPagina(int pIndice) {
    switch (pIndice) {
    case pgLogProcessamentos: colocarFoco(log_->primeiroFiltro()); break;
    case pgEmbalagem: colocarFoco(embalagem_->psqProduto->edtCodigo()); break;
    case pgConfiguracao: colocarFoco(configuracao_->psqFilialPadrao->edtCodigo()); break;
    default: break;
    }
}

bool TfrmPrincipal::FormKeyDown(QKeyEvent* pTecla) {
    // The keypad modifier is masked, so keypad Enter and the keypad digits compare like the main
    // keys.
    const Qt::KeyboardModifiers mods = pTecla->modifiers() & ~Qt::KeypadModifier;
    const int tecla = pTecla->key();
    // Ctrl+Shift+Alt with a key other than A or S does not return here: it falls through to the
    // switch below, so Ctrl+Shift+Alt+F8 still exports.
    if (mods == (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) {
        if (tecla == Qt::Key_A) {
            alternarPagina(pgAdmin);
            return true;
        }
        if (tecla == Qt::Key_S) {
            alternarPagina(pgSincronismoManual);
            return true;
        }
    } else if (mods == Qt::ControlModifier) {
        if (tecla == Qt::Key_F2) {
            alternarPagina(pgSincronismoManual);
            return true;
        }
        if (tecla == Qt::Key_F4) {   // every copy ends, this one included, unasked
            encerrarCopias();
            fecharSemPerguntar();
            return true;
        }
        if (tecla == Qt::Key_E) {
            btnExportarExcel_->click();
            return true;
        }
        // Any other Ctrl key ends here with false, so Ctrl+F3 presses nothing and Ctrl+C reaches
        // the grid handling in eventFilter.
        return false;
    }
    const bool naPaginaLog = pgcPrincipal_->currentIndex() == pgLogProcessamentos;
    const bool naPaginaEmbalagem = pgcPrincipal_->currentIndex() == pgEmbalagem;
    switch (tecla) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return false;   // the control gets its Enter all the same
    case Qt::Key_F3:
        if (naPaginaLog) pressionarSeHabilitado(log_->botaoPesquisar());
        else if (naPaginaEmbalagem) pressionarSeHabilitado(embalagem_->btnEmbPesquisar);
        // F3 and F6 are consumed only on the two pages that have these buttons, even when the
        // button is disabled; on other pages the control receives them.
        return naPaginaLog || naPaginaEmbalagem;
    case Qt::Key_F6:
        if (naPaginaLog) pressionarSeHabilitado(log_->botaoLimpar());
        else if (naPaginaEmbalagem) pressionarSeHabilitado(embalagem_->btnEmbLimpar);
        return naPaginaLog || naPaginaEmbalagem;
    case Qt::Key_F4:
        btnFechar_->click();
        return true;
    case Qt::Key_F8:
        btnExportarExcel_->click();
        return true;
    default:
        return false;
    }
}

// A FocusIn points the grid menu at this grid and lets the event on; only Ctrl+C is consumed.
bool TfrmPrincipal::teclaNaGrade(QTableView* pGrade, QEvent* pEvento) {
    if (pEvento->type() == QEvent::FocusIn) {
        if (dmInterfaces) dmInterfaces->cxGridMenu.setGrid(pGrade);
        return false;
    }
    if (pEvento->type() != QEvent::KeyPress) return false;
    const auto* k = static_cast<QKeyEvent*>(pEvento);
    if (k->key() != Qt::Key_C || (k->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier) return false;
    const QModelIndex celula = pGrade->currentIndex();
    // The edit role's value is preferred and the display text used when the model gives none; an
    // invalid current cell copies an empty string.
    QVariant valor = celula.data(Qt::EditRole);
    if (!valor.isValid()) valor = celula.data(Qt::DisplayRole);
    QGuiApplication::clipboard()->setText(valor.toString());
    return true;
}

bool TfrmPrincipal::eventFilter(QObject* pObjeto, QEvent* pEvento) {
    if (pObjeto == WallpaperIntegrador1) {   // the scroll box follows the client area
        if (pEvento->type() == QEvent::Resize || pEvento->type() == QEvent::Show)
            ScrollBox1->setGeometry(WallpaperIntegrador1->RetanguloAreaCliente());
        return false;
    }
    const QEvent::Type tipo = pEvento->type();
    // Only key presses, focus-ins and tool tips are handled, and only for widgets whose window is
    // this one; dialogs are separate windows, so their events pass untouched.
    if (tipo != QEvent::KeyPress && tipo != QEvent::FocusIn && tipo != QEvent::ToolTip) return false;
    auto* w = qobject_cast<QWidget*>(pObjeto);
    if (!w || w->window() != this) return false;

    if (tipo == QEvent::ToolTip) {
        // A widget without a tip of its own passes the event on to the normal tool-tip handling.
        if (w->toolTip().isEmpty()) return false;
        // The hide time is given on each show (10 s); returning true keeps the default handling
        // from showing the tip again with its own duration.
        QToolTip::showText(static_cast<QHelpEvent*>(pEvento)->globalPos(), w->toolTip(), w, {}, kDicaOcultaMs);
        return true;
    }
    // A key the focused control passes on reaches its parents too: the window takes it once, at
    // the focused control (or at the window itself when nothing has the focus).
    QWidget* foco = QApplication::focusWidget();
    if (tipo == QEvent::KeyPress && (w == foco || (!foco && w == this)) &&
        FormKeyDown(static_cast<QKeyEvent*>(pEvento)))
        return true;
    // Reached for a FocusIn on a menu grid, or for a key FormKeyDown declined while that grid has
    // the focus; empty entries never match a widget.
    for (QTableView* grade : gradesDoMenu_)
        if (w == grade && (tipo == QEvent::FocusIn || w == foco)) return teclaNaGrade(grade, pEvento);
    return false;
}

void TfrmPrincipal::resizeEvent(QResizeEvent* pEvento) {
    QMainWindow::resizeEvent(pEvento);
    const QScreen* tela = screen();
    // A minimised or full-screen window is left alone.
    if (!tela || isMinimized() || isFullScreen()) return;
    const QRect area = tela->availableGeometry();   // leaves the task bar uncovered
    if (isMaximized()) {
        // Compared first because setGeometry resizes the window again and re-enters this handler.
        if (geometry() != area) setGeometry(area);
    } else {
        // Every resize of a normal window re-centres it; for example, 1135x702 in an available
        // area of 1920x1040 at (0,0) moves to (392, 169).
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
}

void TfrmPrincipal::fecharSemPerguntar() {
    // Set before close so closeEvent skips the question.
    saindo_ = true;
    close();
}

// Every way of closing arrives here, including the button, F4, the frame and fecharSemPerguntar;
// answering No ignores the event and the window stays.
void TfrmPrincipal::closeEvent(QCloseEvent* pEvento) {
    if (!saindo_) {
        if (!linguas().Questionar(QStringLiteral("Deseja realmente sair?"))) {
            pEvento->ignore();
            return;
        }
        // Set so that a further close request during shutdown does not ask again.
        saindo_ = true;
    }
    pEvento->accept();
    // Accepting the event only hides the window; the hook then ends the program.
    encerrarAplicacao();
}
