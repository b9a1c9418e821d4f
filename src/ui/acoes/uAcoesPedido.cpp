/*
 * Carries out the order actions of the main window's order grid and its manual buttons. It reads
 * the current grid row into TLinhaPedido, decides which menu entries apply to it, and runs each
 * operation behind a processing window while the log view's position is saved and later restored.
 * Operations run inside semMensagem, so a failure rolls back without a message, and outcomes are
 * told only after the processing window has closed. List loaders reopen a query with the grid
 * detached and report a failed search separately from an empty one.
 */
#include "ui/acoes/uAcoesPedido.h"

#include <exception>

#include "core/udmRotina.h"
#include "core/uhelOraQuery.h"
#include "platform/erp/udmLogin.h"
#include "sync/orders/uAtualizacaoPedido.h"
#include "sync/orders/uOperacoesPedido.h"
#include "ui/acoes/uAcaoOperador.h"
#include "ui/udmDados.h"

using vtq::db::OraQuery;

namespace vtq::ui {

namespace {

using vtq::sync::TDesfechoPedido;

QString numero(qint64 n) {
    return QString::number(n);
}

// Runs pCorpo; a failure rolls the routine session back and ends it silently.
bool semMensagem(const std::function<void()>& pCorpo) {
    return vtq::sync::semFalha(pCorpo);
}

// Zero and negative numbers both count as not typed: a warning is shown and false is returned.
bool numeroInformado(qint64 pNumero) {
    if (pNumero > 0) return true;
    mensagensAcao().Atencao(QStringLiteral("Informar um numero de pedido!"));
    return false;
}

QString importandoPedido(qint64 n) { return QStringLiteral("Importando pedido ") + numero(n) + QStringLiteral("..."); }
QString atualizandoPedido(qint64 n) { return QStringLiteral("Atualizando pedido ") + numero(n) + QStringLiteral("..."); }

// An empty callback is accepted and does nothing.
void pesquisarNovamente(const TPesquisarPedidos& pPesquisar) {
    if (pPesquisar) pPesquisar();
}

// An operation's outcome told, once its processing window is gone.
void informar(const TDesfechoPedido& pDesfecho) {
    // Nenhum shows no box at all.
    switch (pDesfecho.aviso) {
        case TDesfechoPedido::Aviso::Informacao:
            mensagensAcao().Informar(pDesfecho.texto);
            break;
        case TDesfechoPedido::Aviso::Atencao:
            mensagensAcao().Atencao(pDesfecho.texto);
            break;
        case TDesfechoPedido::Aviso::Nenhum:
            break;
    }
}

// Before a reimport of n (pAcao names it): the operator holds the order-purge control code, the
// order operations find it to import (their refusal told), and the operator answers Yes to a
// question that names what is replaced (No is the default). The hub's answer, the one the import
// then uses; nullopt when nothing is to run.
std::optional<TRetornoApi> confirmarReimportacao(qint64 n, const QString& pAcao) {
    // Permission is checked first, so an operator without the control code never reaches
    // prepararReimportacao.
    if (!permitirAcao(vtq::erp::ControleExcluirImportacaoPedido, pAcao)) return std::nullopt;
    const vtq::sync::TPreparoReimportacao preparo = vtq::sync::prepararReimportacao(n);
    if (!preparo.resposta) {
        informar(preparo.recusa);
        return std::nullopt;
    }
    if (!mensagensAcao().Questionar(
            QStringLiteral(
                "Os dados de importação do pedido %1 (pedido web, itens e filas da integração) serão "
                "substituídos pelos da plataforma.\rAs correções feitas no pedido (cliente e códigos de barras "
                "dos itens) serão perdidas.\rDeseja realmente prosseguir?")
                .arg(numero(n))))
        return std::nullopt;
    return preparo.resposta;
}

// The reimport of n once confirmed with the hub's answer r, behind its processing window; its
// outcome told. True when it changed data.
bool reimportarConfirmado(qint64 n, const TRetornoApi& r, QWidget* pProprietario) {
    // The inner block destroys the processing window before informar runs, so the outcome box
    // never opens beneath it.
    TDesfechoPedido desfecho;
    {
        const TJanelaAcao janela(pProprietario, importandoPedido(n));
        desfecho = vtq::sync::reimportarPedido(n, r);
    }
    informar(desfecho);
    return desfecho.alterou;
}

}  // namespace

// Gives nullopt when the view is closed or its cursor lies outside 0..recordCount-1; for example,
// an empty view with recNo 0 and recordCount 0 yields nullopt.
std::optional<TLinhaPedido> TLinhaPedido::daLinhaAtual(const OraQuery& pView) {
    if (!pView.isOpen() || pView.recNo() < 0 || pView.recNo() >= pView.recordCount()) return std::nullopt;
    const vtq::db::OraFields f = pView.fields();
    // A missing column or a null value reads as 0, and a missing text column reads as empty, so a
    // view that lacks a column still gives a row instead of failing.
    auto inteiro = [&](const char* nome) -> qint64 {
        const int i = f.indexOf(QString::fromUtf8(nome));
        return i < 0 || f[i].isNull() ? 0 : f[i].asLargeInt();
    };
    auto texto = [&](const char* nome) -> QString {
        const int i = f.indexOf(QString::fromUtf8(nome));
        return i < 0 ? QString() : f[i].asString();
    };
    TLinhaPedido l;
    l.numpedRca = inteiro("NUMPEDRCA");
    l.numPed = inteiro("Núm. Ped.");
    l.importado = static_cast<int>(inteiro("Importado"));
    l.statusPedido = texto("Status Pedido");
    l.posicaoPedido = texto("Posição Pedido");
    l.codCli = inteiro("CODCLI");
    return l;
}

// AtualizarDados and AtualizarCliente are enabled for every call, even with no row; every other
// entry depends on importado and on the upper-cased status.
TMenuPedido regrasMenuPedido(const std::optional<TLinhaPedido>& pLinha) {
    using E = TEntradaPedido;
    TMenuPedido m;
    auto ligar = [&m](E e) { m.set(static_cast<size_t>(e)); };
    ligar(E::AtualizarDados);
    ligar(E::AtualizarCliente);
    if (!pLinha || pLinha->statusPedido.isEmpty()) return m;
    const QString status = pLinha->statusPedido.toUpper();
    // For example, importado 2 with status "pago" and posição "L" enables Bloquear, while posição
    // "B" with "pago" enables neither Bloquear nor Desbloquear. Importado 1, not cancelled and
    // with numPed 0, enables both Reimportar and Reprocessar. Any other importado value gives
    // Excluir when numPed is set and Reprocessar when it is not.
    switch (pLinha->importado) {
    case 1:
        if (status != QLatin1String("CANCELADO")) {
            ligar(E::Reimportar);
            if (pLinha->numPed == 0) ligar(E::Reprocessar);
        }
        break;
    case 2: {
        if (status == QLatin1String("PENDENTE")) ligar(E::AtualizarPagamento);
        const bool bloqueado = pLinha->posicaoPedido == QLatin1String("B");
        const bool pago = status == QLatin1String("PAGO");
        if (!bloqueado && pago) ligar(E::Bloquear);
        if (bloqueado && !pago) ligar(E::Desbloquear);
        break;
    }
    default: ligar(pLinha->numPed != 0 ? E::Excluir : E::Reprocessar); break;
    }
    return m;
}

void reprocessarPedido(const TLinhaPedido& pLinha, QWidget* pProprietario, const TPesquisarPedidos& pPesquisar) {
    // The position is restored explicitly before pesquisarNovamente, not left to the destructor,
    // so the restore never runs after the list has been searched again.
    TPosicaoSalva posicao(dmDados->qryLogView);
    const qint64 n = pLinha.numpedRca;
    TDesfechoPedido desfecho;
    semMensagem([&] {
        const TJanelaAcao janela(pProprietario, QStringLiteral("Reprocessando pedido ") + numero(n) + QStringLiteral("..."));
        // When the operation fails, desfecho keeps its default-constructed value.
        desfecho = vtq::sync::reprocessarPedido(n);
    });
    posicao.restaurar();
    if (desfecho.alterou) pesquisarNovamente(pPesquisar);
}

void reimportarPedidoPlataforma(const TLinhaPedido& pLinha, QWidget* pProprietario,
                                const TPesquisarPedidos& pPesquisar) {
    TPosicaoSalva posicao(dmDados->qryLogView);
    const qint64 n = pLinha.numpedRca;
    // An order the integrator already imported (importado 2) is refused before any permission
    // check, question or hub preparation.
    if (pLinha.importado == 2) {
        posicao.restaurar();
        mensagensAcao().Atencao(QStringLiteral("Pedido já importado com sucesso pela integradora."));
        return;
    }
    const std::optional<TRetornoApi> r = confirmarReimportacao(n, QStringLiteral("Importar novamente da plataforma"));
    if (!r) return;
    const bool mudou = reimportarConfirmado(n, *r, pProprietario);
    posicao.restaurar();
    if (mudou) pesquisarNovamente(pPesquisar);
}

bool excluirPedidoImportado(const TLinhaPedido& pLinha, QWidget* pProprietario, const TPesquisarPedidos& pPesquisar) {
    const QString acao = QStringLiteral("Excluir pedido importado manualmente");
    if (!permitirAcao(vtq::erp::ControleExcluirImportacaoPedido, acao)) return false;
    const qint64 n = pLinha.numpedRca;
    if (!mensagensAcao().Questionar(
            QStringLiteral("Esse processo é irreversível!\rAo excluir o pedido, o mesmo não poderá ser mais importado.\r"
                           "Serão excluídos os dados de importação do pedido %1 (pedido web e filas da integração).\r"
                           "Deseja realmente prosseguir?")
                .arg(numero(n))))
        return false;
    // The position is saved only after the operator confirms, so a refusal or a No leaves the view
    // untouched.
    TPosicaoSalva posicao(dmDados->qryLogView);
    const bool ok = semMensagem([&] {
        const TJanelaAcao janela(pProprietario, importandoPedido(n));
        vtq::sync::purgarImportacaoPedido(n);
    });
    posicao.restaurar();
    if (ok) pesquisarNovamente(pPesquisar);
    // True means the operator got through permission and confirmation, even if the purge then
    // failed; false means a refusal or a No.
    return true;
}

void atualizarDadosPedido(const TLinhaPedido& pLinha, QWidget* pProprietario, const TPesquisarPedidos& pPesquisar) {
    TPosicaoSalva posicao(dmDados->qryLogView);
    const qint64 n = pLinha.numpedRca;
    semMensagem([&] {
        const TJanelaAcao janela(pProprietario, atualizandoPedido(n));
        vtq::sync::atualizarPedidoDaPlataforma(n);
    });
    posicao.restaurar();
    // The list is searched again even when the update failed.
    pesquisarNovamente(pPesquisar);
}

void atualizarPagamentoPedido(const TLinhaPedido& pLinha, QWidget* pProprietario) {
    TPosicaoSalva posicao(dmDados->qryLogView);
    const qint64 n = pLinha.numpedRca;
    TDesfechoPedido desfecho;
    semMensagem([&] {
        const TJanelaAcao janela(pProprietario,
                                 QStringLiteral("Atualizando dados do pedido ") + numero(n) + QStringLiteral("..."));
        desfecho = vtq::sync::atualizarPagamentoPedido(n);
    });
    posicao.restaurar();
    // Told once the processing window is gone, so the message is not shown under it.
    informar(desfecho);
}

void atualizarClientePedido(const TLinhaPedido& pLinha, QWidget* pProprietario, const TPesquisarPedidos& pPesquisar) {
    TPosicaoSalva posicao(dmDados->qryLogView);
    TDesfechoPedido desfecho;
    semMensagem([&] {
        const TJanelaAcao janela(pProprietario, QStringLiteral("Atualizando dados do cliente..."));
        // The client update runs on the session of qryUpdateCadCliExec.
        desfecho =
            vtq::sync::atualizarClientePedido(pLinha.numpedRca, pLinha.codCli, dmDados->qryUpdateCadCliExec.session());
    });
    posicao.restaurar();
    if (desfecho.alterou) pesquisarNovamente(pPesquisar);
}

namespace {

// A manual button's operation on the typed number, behind its processing window.
bool noNumeroDigitado(qint64 pNumero, QWidget* pProprietario, QString (*pTexto)(qint64), void (*pOperacao)(qint64)) {
    // Answers true once a number was typed, whatever the operation's outcome.
    if (!numeroInformado(pNumero)) return false;
    semMensagem([&] {
        const TJanelaAcao janela(pProprietario, pTexto(pNumero));
        pOperacao(pNumero);
    });
    return true;
}

}  // namespace

bool atualizarDadosPedidoManual(qint64 pNumero, QWidget* pProprietario) {
    // The captureless lambda converts to the plain function pointer that pOperacao expects.
    return noNumeroDigitado(pNumero, pProprietario, atualizandoPedido,
                            [](qint64 n) { vtq::sync::atualizarPedidoDaPlataforma(n); });
}

void atualizarTodosPedidosManual(QWidget* pProprietario) {
    OraQuery& feed = dmDados->qryGetFeedOrdersWint;
    TConsulta consulta;
    semMensagem([&] {
        THelOraQuery(feed).Restaurar();
        consulta = consultarParaTela(QStringLiteral("atualizarTodosPedidosManual"), feed);
        // A search with no rows, or one that failed, ends the body here before any processing
        // window opens.
        if (!consulta.linhas) return;
        QList<qint64> numeros;
        for (feed.first(); !feed.eof(); feed.next())
            numeros << feed.fieldByName(QStringLiteral("NUMPEDRCA")).asLargeInt();
        // The window opens with no text; the progress callback then rewrites it for each order,
        // for example "Atualizando pedido 3 de 10".
        TJanelaAcao janela(pProprietario, QString());
        // The nested semMensagem contains a failure of the bulk update, so the outer body still
        // finishes normally and the search result is kept.
        semMensagem([&] {
            vtq::sync::atualizarPedidosDaPlataforma(numeros, [&janela](int pPosicao, int pTotal) {
                janela.mensagem(QStringLiteral("Atualizando pedido %1 de %2").arg(pPosicao).arg(pTotal));
            });
        });
    });
    // The feed is closed on every path, and a failed search is reported only after the processing
    // window is gone.
    feed.close();
    if (consulta.falhou()) avisarFalhaConsulta(consulta);
}

bool importarPlataformaManual(qint64 pNumero, QWidget* pProprietario) {
    if (!numeroInformado(pNumero)) return false;
    const std::optional<TRetornoApi> r = confirmarReimportacao(pNumero, QStringLiteral("Importar Plataforma"));
    if (!r) return false;
    // The import's result is ignored here; true only says that a number was typed and the reimport
    // was confirmed.
    reimportarConfirmado(pNumero, *r, pProprietario);
    return true;
}

namespace {

// A web-order list: the grid detached, the query reopened, the grid attached and formatted when
// rows came. pFormatarAntes: the columns are made before the formatting message.
struct TLista {
    OraQuery& query;
    bool (*abrir)(OraQuery&);
    const char* consultando;
    const char* carregando;
    const char* formatando;
    bool formatarAntes;
};

// Both raise the failure of the open.
bool abrirNoLogin(OraQuery& q) {
    // Falls back to the query helper when no login module exists.
    return dmLogin ? dmLogin->QueryAbrir(q, false, true, false) : THelOraQuery(q).Abrir(true);
}
bool abrirHelper(OraQuery& q) {
    return THelOraQuery(q).Abrir(true);
}

// The grid is detached before the query closes and is attached again only when rows came back, so
// after an empty or failed search it stays detached.
bool carregarLista(const TLista& pLista, const TGradeLista& pGrade, QWidget* pProprietario) {
    bool linhas = false;
    TConsulta consulta;
    const bool ok = semMensagem([&] {
        TJanelaAcao janela(pProprietario, QString::fromUtf8(pLista.consultando));
        if (pGrade.desligar) pGrade.desligar();
        pLista.query.close();
        consulta = consultarParaTela(QStringLiteral("carregarLista"), [&] { return pLista.abrir(pLista.query); });
        linhas = consulta.linhas;
        if (!linhas) return;
        janela.mensagem(QString::fromUtf8(pLista.carregando));
        if (pGrade.ligar) pGrade.ligar();
        // formatarAntes chooses whether formatting runs while the loading text is shown or after
        // the formatting text appears.
        if (pLista.formatarAntes && pGrade.formatar) pGrade.formatar();
        janela.mensagem(QString::fromUtf8(pLista.formatando));
        if (!pLista.formatarAntes && pGrade.formatar) pGrade.formatar();
    });
    // A failed search shows its error. An empty search shows "Nenhum registro encontrado" unless
    // TListasSemAviso is active. A failure caught by semMensagem shows neither.
    if (consulta.falhou())
        avisarFalhaConsulta(consulta);
    else if (ok && !linhas && !TListasSemAviso::ativo())
        mensagensAcao().Informar(QStringLiteral("Nenhum registro encontrado"));
    // True only when the body finished and the query returned rows.
    return ok && linhas;
}

}  // namespace

bool carregarPedidosRejeitados(const TGradeLista& pGrade, QWidget* pProprietario) {
    return carregarLista({dmDados->qryPedidoVodavuzNeg, abrirNoLogin, "Consultando pedidos rejeitados...",
                          "Carregando dados na grid...", "Formatando a grid...", false},
                         pGrade, pProprietario);
}

// Imported orders open through the query helper and format before the formatting text, while
// rejected orders open through the login module.
bool carregarPedidosImportados(const TGradeLista& pGrade, QWidget* pProprietario) {
    return carregarLista({dmDados->qryPedidoVodavuzImp, abrirHelper, "Consultando pedidos importados...",
                          "Carregando dados no grid...", "Formatando o grid...", true},
                         pGrade, pProprietario);
}

}  // namespace vtq::ui
