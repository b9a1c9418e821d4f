#include "ui/acoes/uAcoesPedido.h"

#include <exception>

#include "api/http/uMotivoRecusa.h"
#include "api/http/udmApiNetHTTP.h"
#include "core/udmPlataforma.h"
#include "core/udmRotina.h"
#include "core/uhelOraQuery.h"
#include "platform/erp/udmLogin.h"
#include "sync/orders/uGetOrderId.h"
#include "sync/orders/uGetOrderIdInvoiced.h"
#include "sync/orders/uQueueStatusOrderPayment.h"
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

// Before a reimport of n (pAcao names it): the operator holds the order-purge control code, the
// hub knows the order (an unknown number is said so), and the operator answers Yes to a question
// that names what is replaced (No is the default). Nothing runs otherwise.
bool confirmarReimportacao(qint64 n, const QString& pAcao) {
    if (!permitirAcao(vtq::erp::ControleExcluirImportacaoPedido, pAcao)) return false;
    const TRetornoApi r = dmApiNetHTTP ? dmApiNetHTTP->requesitar(QStringLiteral("GetOrdersID"), {numero(n)}, {},
                                                                  QString(), false, QStringLiteral("application/json"))
                                       : TRetornoApi{};
    if (r.codretorno == 404) {
        mensagensAcao().Atencao(QStringLiteral("Pedido %1 não encontrado na plataforma. Nada foi alterado.").arg(numero(n)));
        return false;
    }
    if (r.codretorno != 200) {
        mensagensAcao().Atencao(QStringLiteral("Não foi possível consultar o pedido %1 na plataforma: %2\rNada foi alterado.")
                                    .arg(numero(n), motivoRecusa(r)));
        return false;
    }
    return mensagensAcao().Questionar(
        QStringLiteral("Os dados de importação do pedido %1 (pedido web, itens e filas da integração) serão "
                       "substituídos pelos da plataforma.\rAs correções feitas no pedido (cliente e códigos de barras "
                       "dos itens) serão perdidas.\rDeseja realmente prosseguir?")
            .arg(numero(n)));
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

bool atualizarPedidoPlataforma(qint64 pNumpedRca) {
    if (!dmApiNetHTTP) return false;
    const TRetornoApi r = dmApiNetHTTP->requesitar(QStringLiteral("GetOrdersID"), {numero(pNumpedRca)}, {}, QString(),
                                                   false, QStringLiteral("application/json"));
    if (r.codretorno != 200) return false;
    if (r.jsonretorno.toUpper().contains(QLatin1String("ACCESSKEY"))) {
        TGetOrderIdInvoiced doc;
        doc.atualizar(pNumpedRca);
    } else {
        TGetOrderId doc;
        doc.atualizar(pNumpedRca);
    }
    return true;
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

void reimportarPedido(qint64 pNumpedRca) {
    purgarImportacaoPedido(pNumpedRca);
    TdmDados& d = *dmDados;
    const BoundSql contagem = preencherSQL(d.qryConsultarPedido.sqlText(), {QVariant(pNumpedRca)});
    const std::optional<vtq::db::OraFields> linha =
        THelOraQuery(d.qryConsultarPedidoExec).Consultar(contagem.sql, contagem.params);
    // An unreadable count is no count of 0: nothing is fetched on a guess. The fetch runs the
    // ERP import itself; the import runs here only when nothing was fetched.
    const bool buscar = linha && linha->count() > 0 && (*linha)[0].asLargeInt() == 0;
    d.qryConsultarPedidoExec.close();
    if (buscar) {
        TGetOrderId doc;
        doc.sincronizar(pNumpedRca);
    } else {
        importarPedidoErp(pNumpedRca);
    }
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
    if (!confirmarReimportacao(n, QStringLiteral("Importar novamente da plataforma"))) return;
    const bool ok = semMensagem([&] {
        const TJanelaAcao janela(pProprietario, importandoPedido(n));
        reimportarPedido(n);
    });
    posicao.restaurar();
    if (ok) pesquisarNovamente(pPesquisar);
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
        atualizarPedidoPlataforma(n);
    });
    posicao.restaurar();
    pesquisarNovamente(pPesquisar);
}

void atualizarPagamentoPedido(const TLinhaPedido& pLinha, QWidget* pProprietario) {
    TPosicaoSalva posicao(dmDados->qryLogView);
    const qint64 n = pLinha.numpedRca;
    QString resposta;
    semMensagem([&] {
        const TJanelaAcao janela(pProprietario,
                                 QStringLiteral("Atualizando dados do pedido ") + numero(n) + QStringLiteral("..."));
        TQueueStatusOrderPayment doc;
        resposta = doc.atualizar(n);
    });
    posicao.restaurar();
    // Told once the processing window is gone, so the message is not shown under it.
    if (resposta == QLatin1String("Ok"))
        mensagensAcao().Informar(QStringLiteral("Status de pagamento do pedido atualizado com sucesso!"));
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

// A manual button's operation on the typed number, behind its processing window; pConfirmar, when
// given, may refuse it first.
bool noNumeroDigitado(qint64 pNumero, QWidget* pProprietario, QString (*pTexto)(qint64), void (*pOperacao)(qint64),
                      bool (*pConfirmar)(qint64) = nullptr) {
    if (!numeroInformado(pNumero)) return false;
    if (pConfirmar && !pConfirmar(pNumero)) return false;
    semMensagem([&] {
        const TJanelaAcao janela(pProprietario, pTexto(pNumero));
        pOperacao(pNumero);
    });
    return true;
}

}  // namespace

bool atualizarDadosPedidoManual(qint64 pNumero, QWidget* pProprietario) {
    return noNumeroDigitado(pNumero, pProprietario, atualizandoPedido, [](qint64 n) { atualizarPedidoPlataforma(n); });
}

void atualizarTodosPedidosManual(QWidget* pProprietario) {
    OraQuery& feed = dmDados->qryGetFeedOrdersWint;
    semMensagem([&] {
        THelOraQuery(feed).Restaurar();
        if (!THelOraQuery(feed).Abrir()) return;
        TJanelaAcao janela(pProprietario, QString());
        const int total = feed.recordCount();
        semMensagem([&] {
            int posicao = 0;
            for (feed.first(); !feed.eof(); feed.next()) {
                janela.mensagem(QStringLiteral("Atualizando pedido %1 de %2").arg(++posicao).arg(total));
                atualizarPedidoPlataforma(feed.fieldByName(QStringLiteral("NUMPEDRCA")).asLargeInt());
            }
        });
    });
    feed.close();
}

bool importarPlataformaManual(qint64 pNumero, QWidget* pProprietario) {
    return noNumeroDigitado(pNumero, pProprietario, importandoPedido, reimportarPedido, [](qint64 n) {
        return confirmarReimportacao(n, QStringLiteral("Importar Plataforma"));
    });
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

bool abrirNoLogin(OraQuery& q) {
    return dmLogin ? dmLogin->QueryAbrir(q, false, false, false) : THelOraQuery(q).Abrir();
}
bool abrirHelper(OraQuery& q) { return THelOraQuery(q).Abrir(); }

bool carregarLista(const TLista& pLista, const TGradeLista& pGrade, QWidget* pProprietario) {
    bool linhas = false;
    const bool ok = semMensagem([&] {
        TJanelaAcao janela(pProprietario, QString::fromUtf8(pLista.consultando));
        if (pGrade.desligar) pGrade.desligar();
        pLista.query.close();
        linhas = pLista.abrir(pLista.query);
        if (!linhas) return;
        janela.mensagem(QString::fromUtf8(pLista.carregando));
        if (pGrade.ligar) pGrade.ligar();
        if (pLista.formatarAntes && pGrade.formatar) pGrade.formatar();
        janela.mensagem(QString::fromUtf8(pLista.formatando));
        if (!pLista.formatarAntes && pGrade.formatar) pGrade.formatar();
    });
    if (ok && !linhas && !TListasSemAviso::ativo()) mensagensAcao().Informar(QStringLiteral("Nenhum registro encontrado"));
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
