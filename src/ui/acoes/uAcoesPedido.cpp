#include "ui/acoes/uAcoesPedido.h"

#include <exception>

#include "api/http/uMotivoRecusa.h"
#include "api/http/udmApiNetHTTP.h"
#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "core/uhelOraQuery.h"
#include "platform/erp/udmLogin.h"
#include "sync/engine/TMotorFila.h"
#include "sync/orders/uAtualizacaoPedido.h"
#include "sync/orders/uQueueStatusOrderPayment.h"
#include "sync/orders/udmOrders.h"
#include "ui/acoes/uAcaoOperador.h"
#include "ui/udmDados.h"

using vtq::db::OraQuery;

namespace vtq::ui {

namespace {

QString numero(qint64 n) { return QString::number(n); }

// A template of dmDados filled with bound values and run on its twin; committed, or rolled back
// and skipped (without a message) when it fails.
bool executar(const OraQuery& pModelo, OraQuery& pGemea, const std::vector<SqlArg>& pValores) {
    try {
        return THelOraQuery(pGemea).Executar(preencherSQL(pModelo.sqlText(), pValores), false, false);
    } catch (const std::exception&) {   // a template that does not take the values
        return false;
    }
}

void rollbackRotina() {
    try {
        if (dmRotina) dmRotina->dbLogin.rollback();
    } catch (const std::exception&) {
    }
}

// Runs pCorpo; a failure rolls the routine session back and ends it silently.
template <class F>
bool semMensagem(F&& pCorpo) {
    try {
        pCorpo();
        return true;
    } catch (const std::exception&) {
    } catch (...) {
    }
    rollbackRotina();
    return false;
}

bool numeroInformado(qint64 pNumero) {
    if (pNumero > 0) return true;
    mensagensAcao().Atencao(QStringLiteral("Informar um numero de pedido!"));
    return false;
}

QString importandoPedido(qint64 n) { return QStringLiteral("Importando pedido ") + numero(n) + QStringLiteral("..."); }
QString atualizandoPedido(qint64 n) { return QStringLiteral("Atualizando pedido ") + numero(n) + QStringLiteral("..."); }

void pesquisarNovamente(const TPesquisarPedidos& pPesquisar) {
    if (pPesquisar) pPesquisar();
}

// The order already in the ERP, said so; nothing runs.
bool recusarJaNoErp(qint64 n, qint64 pNumped) {
    mensagensAcao().Atencao(QStringLiteral("Pedido %1 já importado com sucesso pela integradora: pedido %2 no ERP. "
                                           "Nada foi alterado.")
                                .arg(numero(n), numero(pNumped)));
    return false;
}

// Before a reimport of n (pAcao names it): the operator holds the order-purge control code, the
// ERP does not have the order yet, the hub knows it (an unknown number is said so), and the
// operator answers Yes to a question that names what is replaced (No is the default). The hub's
// answer, the one the import then uses; nullopt when nothing is to run.
std::optional<TRetornoApi> confirmarReimportacao(qint64 n, const QString& pAcao) {
    if (!permitirAcao(vtq::erp::ControleExcluirImportacaoPedido, pAcao)) return std::nullopt;
    try {
        const BoundSql sql = preencherSQL(dmOrders->qryPedidoErp.sqlText(), {QVariant(n)});
        const std::optional<vtq::db::OraFields> erp =
            THelOraQuery(dmDados->qryConsultarPedidoExec).Consultar(sql.sql, sql.params);
        const qint64 numped = erp && erp->count() > 0 ? (*erp)[0].asLargeInt() : 0;
        dmDados->qryConsultarPedidoExec.close();
        if (numped != 0) {
            recusarJaNoErp(n, numped);
            return std::nullopt;
        }
    } catch (const std::exception&) {   // the import checks again in its transaction
    }
    const TRetornoApi r = dmApiNetHTTP ? dmApiNetHTTP->requesitar(QStringLiteral("GetOrdersID"), {numero(n)}, {},
                                                                  QString(), false, QStringLiteral("application/json"))
                                       : TRetornoApi{};
    if (r.codretorno == 404) {
        mensagensAcao().Atencao(QStringLiteral("Pedido %1 não encontrado na plataforma. Nada foi alterado.").arg(numero(n)));
        return std::nullopt;
    }
    if (r.codretorno != 200) {
        mensagensAcao().Atencao(QStringLiteral("Não foi possível consultar o pedido %1 na plataforma: %2\rNada foi alterado.")
                                    .arg(numero(n), motivoRecusa(r)));
        return std::nullopt;
    }
    if (!mensagensAcao().Questionar(
            QStringLiteral(
                "Os dados de importação do pedido %1 (pedido web, itens e filas da integração) serão "
                "substituídos pelos da plataforma.\rAs correções feitas no pedido (cliente e códigos de barras "
                "dos itens) serão perdidas.\rDeseja realmente prosseguir?")
                .arg(numero(n))))
        return std::nullopt;
    return r;
}

// The purge of n's import rows inside the reimport's transaction.
void purgarNaTransacao(qint64 n) {
    const std::vector<SqlArg> v{QVariant(n)};
    TdmDados& d = *dmDados;
    vtq::sync::executarNaTransacao(d.qryDeletePCPEDIFV, v, d.qryDeletePCPEDIFVExec.name());
    vtq::sync::executarNaTransacao(d.qryDeletePCPEDCFV, v, d.qryDeletePCPEDCFVExec.name());
    vtq::sync::executarNaTransacao(d.qryDeleteVTQTBL_FILAPEDIDOC, v, d.qryDeleteFilaExec.name());
    vtq::sync::executarNaTransacao(d.qryDeleteVTQTBL_FILAPEDIDOI, v, d.qryDeleteFilaExec.name());
    vtq::sync::executarNaTransacao(d.qryDeleteVTQTBL_FILAPEDIDOP, v, d.qryDeleteFilaExec.name());
}

// The outcome of a reimport, told once the processing window is gone. True when it changed data.
bool informarReimportacao(qint64 n, const vtq::sync::TReimportacao& r) {
    using D = vtq::sync::TReimportacao::Desfecho;
    switch (r.desfecho) {
        case D::Importado:
            mensagensAcao().Informar(
                r.numped != 0
                    ? QStringLiteral("Pedido %1 importado da plataforma: pedido %2 gerado no ERP.")
                          .arg(numero(n), numero(r.numped))
                    : QStringLiteral("Pedido %1 importado da plataforma, mas o ERP não gerou o pedido: veja o log "
                                     "de importação do pedido.")
                          .arg(numero(n)));
            return true;
        case D::JaNoErp:
            return recusarJaNoErp(n, r.numped);
        case D::EmOutroLugar:
            mensagensAcao().Atencao(
                QStringLiteral("O pedido %1 está sendo importado neste momento por outra rotina "
                               "(sincronizador ou outra estação). Nada foi alterado; tente de novo em "
                               "instantes.")
                    .arg(numero(n)));
            return false;
        case D::NaoImportavel:
            mensagensAcao().Atencao(
                QStringLiteral("O pedido %1 está com status \"%2\" na plataforma e não é importado. Nada foi alterado.")
                    .arg(numero(n), uQueueStatusOrderPayment::nomeStatusPedido(r.status)));
            return false;
        case D::Falhou:
            break;
    }
    mensagensAcao().Atencao(QStringLiteral("Pedido %1 não importado: %2\rNada foi alterado.").arg(numero(n), r.motivo));
    return false;
}

// The reimport of n once confirmed with the hub's answer r, behind its processing window.
bool reimportarConfirmado(qint64 n, const TRetornoApi& r, QWidget* pProprietario) {
    vtq::sync::TReimportacao resultado;
    resultado.motivo = QStringLiteral("a importação foi interrompida.");
    semMensagem([&] {
        const TJanelaAcao janela(pProprietario, importandoPedido(n));
        resultado = reimportarPedido(n, r);
    });
    return informarReimportacao(n, resultado);
}

}  // namespace

std::optional<TLinhaPedido> TLinhaPedido::daLinhaAtual(const OraQuery& pView) {
    if (!pView.isOpen() || pView.recNo() < 0 || pView.recNo() >= pView.recordCount()) return std::nullopt;
    const vtq::db::OraFields f = pView.fields();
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

TMenuPedido regrasMenuPedido(const std::optional<TLinhaPedido>& pLinha) {
    using E = TEntradaPedido;
    TMenuPedido m;
    auto ligar = [&m](E e) { m.set(static_cast<size_t>(e)); };
    ligar(E::AtualizarDados);
    ligar(E::AtualizarCliente);
    if (!pLinha || pLinha->statusPedido.isEmpty()) return m;
    const QString status = pLinha->statusPedido.toUpper();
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

bool importarPedidoErp(qint64 pNumpedRca) {
    try {
        OraQuery& exec = dmDados->qryIntegrarPedidoExec;
        const BoundSql sql = preencherSQL(dmDados->qryIntegracao.sqlText(),
                                          {QVariant(dmPlataforma->codfilialpadrao),
                                           QVariant(dmPlataforma->codusurpadrao), QVariant(pNumpedRca)});
        exec.close();
        exec.clearSql();
        exec.setSqlText(sql.sql);
        exec.setParams(sql.params);
        exec.execSql();
        dmRotina->dbLogin.commit();
        return true;
    } catch (const std::exception&) {
        rollbackRotina();
    }
    return false;
}

void purgarImportacaoPedido(qint64 pNumpedRca) {
    const std::vector<SqlArg> n{QVariant(pNumpedRca)};
    TdmDados& d = *dmDados;
    executar(d.qryDeletePCPEDIFV, d.qryDeletePCPEDIFVExec, n);
    executar(d.qryDeletePCPEDCFV, d.qryDeletePCPEDCFVExec, n);
    executar(d.qryDeleteVTQTBL_FILAPEDIDOC, d.qryDeleteFilaExec, n);
    executar(d.qryDeleteVTQTBL_FILAPEDIDOI, d.qryDeleteFilaExec, n);
    executar(d.qryDeleteVTQTBL_FILAPEDIDOP, d.qryDeleteFilaExec, n);
}

vtq::sync::TReimportacao reimportarPedido(qint64 pNumpedRca, const TRetornoApi& pResposta) {
    return vtq::sync::reimportarPedido(pNumpedRca, pResposta, [pNumpedRca] { purgarNaTransacao(pNumpedRca); });
}

void reprocessarPedido(const TLinhaPedido& pLinha, QWidget* pProprietario, const TPesquisarPedidos& pPesquisar) {
    TPosicaoSalva posicao(dmDados->qryLogView);
    const qint64 n = pLinha.numpedRca;
    const bool ok = semMensagem([&] {
        const TJanelaAcao janela(pProprietario, QStringLiteral("Reprocessando pedido ") + numero(n) + QStringLiteral("..."));
        executar(dmDados->qryUpdatePCPEDCFV, dmDados->qryUpdatePCPEDCFVExec,
                 {QVariant(n), QVariant(dmPlataforma->codfilialpadrao)});
        importarPedidoErp(n);
    });
    posicao.restaurar();
    if (ok) pesquisarNovamente(pPesquisar);
}

void reimportarPedidoPlataforma(const TLinhaPedido& pLinha, QWidget* pProprietario,
                                const TPesquisarPedidos& pPesquisar) {
    TPosicaoSalva posicao(dmDados->qryLogView);
    const qint64 n = pLinha.numpedRca;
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
    TPosicaoSalva posicao(dmDados->qryLogView);
    const bool ok = semMensagem([&] {
        const TJanelaAcao janela(pProprietario, importandoPedido(n));
        purgarImportacaoPedido(n);
        dmDados->qryDeletePCPEDIFVExec.close();
        dmDados->qryDeletePCPEDCFVExec.close();
        dmDados->qryDeleteFilaExec.close();
    });
    posicao.restaurar();
    if (ok) pesquisarNovamente(pPesquisar);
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
    pesquisarNovamente(pPesquisar);
}

void atualizarPagamentoPedido(const TLinhaPedido& pLinha, QWidget* pProprietario) {
    TPosicaoSalva posicao(dmDados->qryLogView);
    const qint64 n = pLinha.numpedRca;
    QString resposta, resumo;
    bool alterou = false;
    semMensagem([&] {
        const TJanelaAcao janela(pProprietario,
                                 QStringLiteral("Atualizando dados do pedido ") + numero(n) + QStringLiteral("..."));
        TQueueStatusOrderPayment doc;
        resposta = doc.atualizar(n);
        resumo = doc.resumo();
        alterou = doc.alterouErp();
    });
    posicao.restaurar();
    // Told once the processing window is gone, so the message is not shown under it.
    if (resposta == QLatin1String("Ok"))
        mensagensAcao().Informar(
            alterou ? QStringLiteral("Status de pagamento do pedido atualizado com sucesso!\r") + resumo : resumo);
    else if (!resposta.isEmpty())
        mensagensAcao().Atencao(
            QStringLiteral("Status de pagamento do pedido %1 não atualizado:\r%2").arg(numero(n), resposta));
}

void atualizarClientePedido(const TLinhaPedido& pLinha, QWidget* pProprietario, const TPesquisarPedidos& pPesquisar) {
    TPosicaoSalva posicao(dmDados->qryLogView);
    const QVariant n(pLinha.numpedRca);
    const QVariant c(pLinha.codCli);
    const bool ok = semMensagem([&] {
        const TJanelaAcao janela(pProprietario, QStringLiteral("Atualizando dados do cliente..."));
        TdmDados& d = *dmDados;
        executar(d.qryUpdateCadCliPedCab, d.qryUpdateCadCliExec, {c, c, n});
        executar(d.qryUpdateCadCliPedItem, d.qryUpdateCadCliExec, {c, n});
        d.qryUpdateCadCliExec.close();
    });
    posicao.restaurar();
    if (ok) pesquisarNovamente(pPesquisar);
}

namespace {

// A manual button's operation on the typed number, behind its processing window.
bool noNumeroDigitado(qint64 pNumero, QWidget* pProprietario, QString (*pTexto)(qint64), void (*pOperacao)(qint64)) {
    if (!numeroInformado(pNumero)) return false;
    semMensagem([&] {
        const TJanelaAcao janela(pProprietario, pTexto(pNumero));
        pOperacao(pNumero);
    });
    return true;
}

}  // namespace

bool atualizarDadosPedidoManual(qint64 pNumero, QWidget* pProprietario) {
    return noNumeroDigitado(pNumero, pProprietario, atualizandoPedido,
                            [](qint64 n) { vtq::sync::atualizarPedidoDaPlataforma(n); });
}

void atualizarTodosPedidosManual(QWidget* pProprietario) {
    OraQuery& feed = dmDados->qryGetFeedOrdersWint;
    TConsulta consulta;
    semMensagem([&] {
        THelOraQuery(feed).Restaurar();
        consulta = consultarParaTela(QStringLiteral("atualizarTodosPedidosManual"), feed);
        if (!consulta.linhas) return;
        TJanelaAcao janela(pProprietario, QString());
        const int total = feed.recordCount();
        semMensagem([&] {
            int posicao = 0;
            for (feed.first(); !feed.eof(); feed.next()) {
                janela.mensagem(QStringLiteral("Atualizando pedido %1 de %2").arg(++posicao).arg(total));
                vtq::sync::atualizarPedidoDaPlataforma(feed.fieldByName(QStringLiteral("NUMPEDRCA")).asLargeInt());
            }
        });
    });
    feed.close();
    if (consulta.falhou()) avisarFalhaConsulta(consulta);
}

bool importarPlataformaManual(qint64 pNumero, QWidget* pProprietario) {
    if (!numeroInformado(pNumero)) return false;
    const std::optional<TRetornoApi> r = confirmarReimportacao(pNumero, QStringLiteral("Importar Plataforma"));
    if (!r) return false;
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
    return dmLogin ? dmLogin->QueryAbrir(q, false, true, false) : THelOraQuery(q).Abrir(true);
}
bool abrirHelper(OraQuery& q) {
    return THelOraQuery(q).Abrir(true);
}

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
        if (pLista.formatarAntes && pGrade.formatar) pGrade.formatar();
        janela.mensagem(QString::fromUtf8(pLista.formatando));
        if (!pLista.formatarAntes && pGrade.formatar) pGrade.formatar();
    });
    if (consulta.falhou())
        avisarFalhaConsulta(consulta);
    else if (ok && !linhas && !TListasSemAviso::ativo())
        mensagensAcao().Informar(QStringLiteral("Nenhum registro encontrado"));
    return ok && linhas;
}

}  // namespace

bool carregarPedidosRejeitados(const TGradeLista& pGrade, QWidget* pProprietario) {
    return carregarLista({dmDados->qryPedidoVodavuzNeg, abrirNoLogin, "Consultando pedidos rejeitados...",
                          "Carregando dados na grid...", "Formatando a grid...", false},
                         pGrade, pProprietario);
}

bool carregarPedidosImportados(const TGradeLista& pGrade, QWidget* pProprietario) {
    return carregarLista({dmDados->qryPedidoVodavuzImp, abrirHelper, "Consultando pedidos importados...",
                          "Carregando dados no grid...", "Formatando o grid...", true},
                         pGrade, pProprietario);
}

}  // namespace vtq::ui
