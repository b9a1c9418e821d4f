#include "app/Programa.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <memory>

#include "core/udmRotina.h"
#include "core/uhelOraQuery.h"
#include "platform/erp/udmLogin.h"
#include "platform/os/SingleInstance.h"
#include "platform/os/SpecialFolders.h"
#include "platform/os/TerminationSignals.h"
#include "platform/vcl/Diagnostics.h"
#include "sync/engine/Encerramento.h"
#include "ui/DialogMessageService.h"
#include "ui/kit/ufrmPesquisar.h"
#include "ui/kit/uhelDataSetProgresso.h"
#include "ui/udmDados.h"
#include "ui/udmInterfaces.h"
#include "ui/ufrmLogin.h"
#include "ui/ufrmPrincipal.h"
#include "ui/ufrmSincronizador.h"

#ifdef Q_OS_WIN
#include <objbase.h>
#endif

void criarModulosDeTela(TAplicacao& pAplicacao) { pAplicacao.criar(dmDados); }

QString mensagemLogonRecusado(const QString& pErroOra) {
    const QString texto = QStringLiteral("Não foi possível entrar no sistema.\r\r");
    const int codigo = THelOraQuery::CodigoErroOracle(pErroOra);
    if (codigo == 1017) return texto + QStringLiteral("Usuário ou senha inválidos.");
    if (codigo == 12170 || codigo == 12514 || codigo == 12541 || codigo == 12560)
        return texto + QStringLiteral("Não foi possível conectar ao banco de dados (ORA-%1).").arg(codigo, 5, 10, QLatin1Char('0'));
    // The driver's lines after the ORA line name the server, its host and port: never shown.
    return texto + THelOraQuery::TraduzirErro(pErroOra.section(QLatin1Char('\n'), 0, 0).trimmed());
}

void instalarPortugues() {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    static QTranslator traducaoQt;
    if (!traducaoQt.isEmpty()) return;
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (traducaoQt.load(QStringLiteral("qtbase_pt_BR"), pasta)) QCoreApplication::installTranslator(&traducaoQt);
    else qCInfo(vtqApp, "Traduções do Qt em português não encontradas em %s.", qPrintable(pasta));
}

QMainWindow* criarJanelaPrincipal(TAplicacao& pAplicacao, vtq::erp::FonteCredenciais* pFonte) {
    if (pAplicacao.modo() == TModo::Automatico) return pAplicacao.criar(frmSincronizador);
    pAplicacao.criar(dmLogin, pAplicacao.argumentos(), pAplicacao.configuracao().connection);
    std::unique_ptr<TfrmLogin> dialogo;
    if (!pFonte) {
        dialogo = std::make_unique<TfrmLogin>();
        pFonte = dialogo.get();
    }
    if (!dmLogin->Logar(*pFonte, mensagemLogonRecusado)) {
        // Cancel ends quietly; only attempts used up are told.
        if (!dmLogin->Cancelado()) vtq::erp::messages().erro(QStringLiteral("Logon não realizado. O programa será encerrado."));
        return nullptr;
    }
    if (dmDados) dmDados->definirSessaoErp(&dmLogin->dbLogin);
    pAplicacao.criar(dmInterfaces);
    return pAplicacao.criar(frmPrincipal, pAplicacao.configuracao().company);
}

namespace {

void instalarServicos(TModo pModo) {
    static vtq::ui::DialogMessageService dialogos;
    if (pModo == TModo::Automatico) dialogos.limiteAntesDeEncerrar = vtq::ui::DialogMessageService::kLimiteModoAutomatico;
    static vtq::erp::StderrMessageService naSaidaDeErros;
    vtq::erp::setMessageService(qEnvironmentVariableIsSet("VTQ_MESSAGES_TO_STDERR")
                                    ? static_cast<vtq::erp::MessageService*>(&naSaidaDeErros)
                                    : &dialogos);
    vtq::ui::installWalkFeedback();
    static vtq::ui::DialogoPesquisaJanela pesquisa;
    vtq::erp::setDialogoPesquisa(&pesquisa);
#ifndef Q_OS_WIN
    THelOraQuery::abrirArquivo = [](const QString& file) { QDesktopServices::openUrl(QUrl::fromLocalFile(file)); };
#endif
}

// Under a debugger: what is still alive after the teardown.
void relatarVazamentos() {
    if (!vtq::os::debuggerPresent()) return;
    const auto vivos = TDataModule::liveInstances();
    if (vivos.empty()) {
        qCInfo(vtqApp, "Vazamentos: nenhum módulo vivo ao sair.");
        return;
    }
    for (const auto& [classe, quantidade] : vivos)
        qCWarning(vtqApp, "Vazamento: %d instância(s) de %s vivas ao sair.", quantidade, qPrintable(classe));
}

// A request to end from outside (SIGTERM, SIGINT, SIGHUP; on Windows the console's and the
// session's end) takes the closing path: a pass running on this thread ends after its row, the main
// window closes without asking, the synchroniser's workers finish the rows they are on, then the
// process ends. A request that comes before the window exists closes the dialog in front (the
// logon, a refused copy's message) and every dialog shown after it, so that the start-up ends
// without anyone at the screen.
class TPedidoDeTermino : public QObject {
public:
    TPedidoDeTermino() {
        vtq::sync::instalarEncerramento(&pedido_);
        QObject::connect(&sinais_, &vtq::os::TerminationRequests::requested, this, [this](int) {
            if (pedido_.exchange(true)) return;   // one closing, however many requests
            qCInfo(vtqApp, "Pedido de término recebido: a rotina será fechada após as linhas em andamento.");
            fechar();
        });
    }
    ~TPedidoDeTermino() override { vtq::sync::instalarEncerramento(nullptr); }

    bool pedido() const { return pedido_; }
    void vigiar(QMainWindow* pJanela) {
        janela_ = pJanela;
        if (pedido_) fechar();
    }

private:
    void fechar() {
        if (!janela_) {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dialogo = qobject_cast<QDialog*>(w); dialogo && dialogo->isVisible()) fecharDialogo(dialogo);
            qApp->installEventFilter(this);
            return;
        }
        QTimer::singleShot(0, janela_, [j = janela_] {
            if (auto* principal = qobject_cast<TfrmPrincipal*>(j.data())) principal->fecharSemPerguntar();
            else if (j) j->close();
        });
    }

    // After the request, until the window exists: a dialog is closed as soon as it shows.
    bool eventFilter(QObject* pObjeto, QEvent* pEvento) override {
        if (pEvento->type() == QEvent::Show && !janela_)
            if (auto* dialogo = qobject_cast<QDialog*>(pObjeto); dialogo && dialogo->isWindow()) fecharDialogo(dialogo);
        return false;
    }

    // Posted, so that it runs in the dialog's own loop once exec() has shown it; a dialog closed
    // while it is being shown would be shown all the same.
    static void fecharDialogo(QDialog* pDialogo) { QTimer::singleShot(0, pDialogo, &QDialog::reject); }

    std::atomic<bool> pedido_{false};
    vtq::os::TerminationRequests sinais_;
    QPointer<QMainWindow> janela_;
};

}  // namespace

int executarRotina(int argc, char** argv) {
#ifdef Q_OS_WIN
    CoInitialize(nullptr);
#endif
    const QStringList argumentos = argumentosDoProcesso(argc, argv);   // before Qt filters its options
    // Other users' process lists show the arguments: the logon's password leaves them at once.
    TdmLogin::ocultarSenhaDosArgumentos(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VTQKR7052"));
    QApplication::setApplicationVersion(QStringLiteral(VTQ_VERSAO));
    instalarPortugues();
    const TModo modo = TAplicacao::modoDe(argumentos);
    instalarServicos(modo);
    TPedidoDeTermino termino;

    QString semTrava;
    const vtq::os::InstanceLock trava = vtq::os::acquireInstanceLock(TAplicacao::nomeMutex(modo), &semTrava);
    if (trava != vtq::os::InstanceLock::Acquired) {   // never run without the lock
        qCInfo(vtqApp, "Instância recusada (%s): %s", qPrintable(TAplicacao::nomeMutex(modo)),
               trava == vtq::os::InstanceLock::AlreadyExists ? "outra cópia deste modo está em execução"
                                                             : qPrintable(semTrava));
        vtq::erp::messages().erro(trava == vtq::os::InstanceLock::AlreadyExists
                                      ? QStringLiteral("Este programa já está sendo executado.")
                                      : QStringLiteral("Não foi possível garantir uma única instância deste programa (%1). "
                                                       "O programa não será iniciado.").arg(semTrava));
        return 0;
    }

    const InstallSettings cfg = InstallSettings::load();
    if (!cfg.message().isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(cfg.message()));
    const QString caRecusado = aplicarConfiguracaoHttp(cfg);
    if (!caRecusado.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(caRecusado));

    {
        TAplicacao aplicacao(argumentos, cfg);
        if (qEnvironmentVariableIsSet("VTQ_TRACE_STARTUP"))
            aplicacao.aoCriar = [](const QString& n) { std::fprintf(stderr, "criado: %s\n", qPrintable(n)); };
        aplicacao.criarModulosDeTela = criarModulosDeTela;
        aplicacao.criarDataModules();
        if (!cfg.message().isEmpty())
            dmRotina->gerarLogRotina(QStringLiteral("TAplicacao.configuracao"), cfg.message());
        if (!caRecusado.isEmpty()) dmRotina->gerarLogRotina(QStringLiteral("TAplicacao.configuracao"), caRecusado);
        // Only a logon that did not happen leaves interactive mode without a window.
        QMainWindow* janela = criarJanelaPrincipal(aplicacao);
        if (janela && !termino.pedido()) {
            termino.vigiar(janela);
            janela->show();
            app.exec();
        }
    }
    relatarVazamentos();
#ifdef Q_OS_WIN
    CoUninitialize();
#endif
    return 0;
}
