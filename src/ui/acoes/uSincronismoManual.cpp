/*
 * Holds the manual synchronisation page's button table and runs one row at a time. Each row's
 * function returns a TRespostaSincronismo. Queue rows run the registered queue's pass and read its
 * log to count outcomes. The order row groups the feed's outcomes by destination and reason, and
 * the delete rows report how complete the hub deletion was. executarSincronismo checks re-entry,
 * the control code and the question, runs the row behind a processing window, and turns a failure
 * into the row's error text. Only then does it inform the answer or reload the order lists. The
 * emExecucao set is the state shared between runs.
 */
#include "ui/acoes/uSincronismoManual.h"

#include <algorithm>
#include <exception>
#include <set>
#include <stdexcept>

#include "api/documents/uGetBrandsFull.h"
#include "api/documents/uGetCategoriesFull.h"
#include "api/documents/uSearchProducts.h"
#include "core/udmRotina.h"
#include "core/uhelOraQuery.h"
#include "platform/erp/udmLogin.h"
#include "platform/vcl/WallClock.h"
#include "sync/Filas.h"
#include "ui/acoes/uAcaoOperador.h"
#include "ui/acoes/uAcoesPedido.h"

namespace vtq::ui {

namespace {

// The registered queue of that name.
const vtq::sync::TFilaRegistrada& registrada(const char* pNome) {
    const vtq::sync::TFilaRegistrada* f = vtq::sync::fila(QString::fromLatin1(pNome));
    // An unregistered name throws, and executarSincronismo's catch turns that into the row's error
    // text.
    if (!f) throw std::logic_error(std::string("fila não registrada: ") + pNome);
    return *f;
}

// What a pass says of a queue whose rows reach a log table with their outcome.
struct TResumoFila {
    const char* fila;      // the registered queue (its pass, log table and outcome column)
    const char* objeto;    // "categorias", ...
    const char* sucesso;   // the outcome of a row the hub accepted
};
constexpr TResumoFila kCategorias{"categories", "categorias", "Ok."};
constexpr TResumoFila kMarcas{"brands", "marcas", "Ok."};
constexpr TResumoFila kVariacoes{"variations", "variações", "Ok."};
constexpr TResumoFila kProdutos{"products", "produtos", "Ok."};
constexpr TResumoFila kPrecos{"prices", "preços", "Ok."};
constexpr TResumoFila kEstoques{"stocks", "estoques", "Ok."};
// The order-status queue logs a different success phrase, so its sent rows are counted by an exact
// match on this text rather than "Ok.".
constexpr TResumoFila kStatus{"order-status", "status de pedidos", "Operação realizada com sucesso"};

QString plural(qint64 n, const char* pUm, const char* pVarios) {
    // Only exactly 1 takes the singular: plural(0, "recusado", "recusados") gives "0 recusados".
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? pUm : pVarios);
}

// The rows of the pass: those its log holds with a processing time from the pass's start on (the
// column keeps whole seconds); of those not sent, the ones whose call got no answer as the pass
// counted them, apart from the refusals.
TRespostaSincronismo resumo(const TResumoFila& pFila, const vtq::sync::TPassagem& pPassagem, const QDateTime& pInicio) {
    const QString objeto = QString::fromUtf8(pFila.objeto);
    // A pass that did not execute answers information, not a warning, and the log is never read.
    if (!pPassagem.executada()) return {QStringLiteral("Fila de %1 vazia: nada foi enviado.").arg(objeto)};
    qint64 total = 0, enviados = 0;
    try {
        const vtq::sync::TContagemLog c =
            vtq::sync::contarNoLog(registrada(pFila.fila), pInicio, QString::fromUtf8(pFila.sucesso));
        total = c.total;
        enviados = c.comSucesso;
    } catch (const std::exception& e) {
        // When the log cannot be counted, the answer still reports how many rows the pass took and
        // is flagged as a warning.
        return {QStringLiteral("Fila de %1: %2; o resultado não pôde ser lido do log: %3")
                    .arg(objeto, plural(pPassagem.aguardando, "registro processado", "registros processados"),
                         falhaParaOperador(QStringLiteral("TSincronismoManual.resumo"), e)),
                true};
    }
    // Unanswered calls are capped by the rows the log shows as not sent, and refusals are the
    // remainder. Example: total 10, enviados 6, pass semResposta 3 gives min(3, 4) = 3 unanswered
    // and 1 refused. With a pass count of 7, the cap gives 4 unanswered and 0 refused.
    const qint64 semResposta = std::min<qint64>(pPassagem.semResposta, std::max<qint64>(0, total - enviados));
    const qint64 recusados = std::max<qint64>(0, total - enviados - semResposta);
    QString texto = QStringLiteral("Fila de %1: %2, %3")
                        .arg(objeto, plural(enviados, "registro enviado", "registros enviados"),
                             plural(recusados, "recusado", "recusados"));
    if (semResposta > 0) texto += QStringLiteral(", %1 sem resposta").arg(semResposta);
    texto += QLatin1Char('.');
    if (semResposta > 0)
        texto += semResposta == 1 ? QStringLiteral(
                                        "\rSem resposta, não se sabe se o AnyMarket recebeu o registro: "
                                        "confira no AnyMarket antes de enviá-lo de novo.")
                                  : QStringLiteral(
                                        "\rSem resposta, não se sabe se o AnyMarket recebeu os registros: "
                                        "confira no AnyMarket antes de enviá-los de novo.");
    // The closing line names whichever of refusals and missing answers occurred, and either one
    // sets the warning flag.
    if (recusados > 0 && semResposta > 0)
        texto += QStringLiteral(
            "\rO motivo de cada recusa e de cada falta de resposta está no log da fila "
            "(\"Log Processamentos\").");
    else if (recusados > 0)
        texto += QStringLiteral("\rO motivo de cada recusa está no log da fila (\"Log Processamentos\").");
    else if (semResposta > 0)
        texto += QStringLiteral("\rO motivo de cada falta de resposta está no log da fila (\"Log Processamentos\").");
    return {texto, recusados + semResposta > 0};
}

QDateTime inicioDaPassagem() {
    QDateTime agora = vtq::vcl::wallClockNow();
    // Dropping the milliseconds matches the log's whole-second column. A row logged at 10:00:05
    // still counts for a pass started at 10:00:05.700; the raw start time would exclude it.
    agora.setTime(QTime(agora.time().hour(), agora.time().minute(), agora.time().second()));
    return agora;
}

// Templating on a reference to a constexpr summary gives each queue its own plain function,
// matching the executar function-pointer type of TBotaoSincronismo.
template <const TResumoFila& R>
TRespostaSincronismo fila() {
    // The start is taken before passar runs, so every row the pass logs falls at or after it.
    const QDateTime inicio = inicioDaPassagem();
    return resumo(R, registrada(R.fila).passar(), inicio);
}

TRespostaSincronismo pagamentos() {
    const vtq::sync::TPassagem p = registrada("order-payments").passar();
    // The payment pass reads no log and never answers with a warning.
    if (!p.executada()) return {QStringLiteral("Nenhum pedido aguardando a confirmação de pagamento.")};
    return {QStringLiteral("Status de pagamento: %1 na plataforma.")
                .arg(plural(p.aguardando, "pedido consultado", "pedidos consultados"))};
}

// The number of the orders of a feed's pass that ended as pDestino and, unless pOnde is nullptr,
// one line per reason (the first ten reasons) with its orders' numbers (the first five); pOnde
// says where the orders of the other reasons are told.
void listarMotivos(QString& pTexto, const uQueueOrdersFeed::TDesfechosFeed& pPedidos,
                   uQueueOrdersFeed::TDestinoPedido pDestino, const char* pRotulo, const char* pOnde) {
    // At most ten reasons are listed per destination, each with at most five order numbers.
    constexpr qsizetype kMotivos = 10, kNumeros = 5;
    QStringList motivos;
    QList<QList<qint64>> numeros;
    for (const uQueueOrdersFeed::TDesfechoPedido& d : pPedidos) {
        if (d.destino != pDestino) continue;
        // Reasons are normalised before grouping: trimmed, trailing dots removed, first letter
        // upper-cased. "estoque insuficiente." and "Estoque insuficiente" therefore form one line.
        QString motivo = d.motivo.trimmed();
        while (motivo.endsWith(QLatin1Char('.'))) motivo.chop(1);
        if (!motivo.isEmpty()) motivo[0] = motivo[0].toUpper();
        // motivos and numeros are parallel lists in first-seen order, and index i links a reason
        // to its orders.
        const qsizetype i = motivos.indexOf(motivo);
        if (i >= 0) {
            numeros[i] << d.pedido;
        } else {
            motivos << motivo;
            numeros << QList<qint64>{d.pedido};
        }
    }
    qint64 total = 0;
    for (const QList<qint64>& n : numeros) total += n.size();
    // The count line is written even when no order reached this destination, e.g. "Rejeitados pelo
    // ERP: 0.".
    pTexto += QStringLiteral("\r%1: %2.").arg(QString::fromUtf8(pRotulo)).arg(total);
    if (pOnde == nullptr) return;   // no reasons to tell
    qint64 fora = 0;                // orders of the reasons left out
    for (qsizetype i = 0; i < motivos.size(); ++i) {
        // Reasons past the tenth are not listed; their orders are only added to fora for the
        // closing line.
        if (i >= kMotivos) {
            fora += numeros[i].size();
            continue;
        }
        QStringList n;
        for (qsizetype j = 0; j < std::min(numeros[i].size(), kNumeros); ++j) n << QString::number(numeros[i][j]);
        QString lista = n.join(QStringLiteral(", "));
        // Example: orders 11, 12, 13 give "11, 12 e 13". Seven orders give "11, 12, 13, 14, 15 e
        // mais 2". A single order gets no " e ".
        if (numeros[i].size() > kNumeros) {
            lista += QStringLiteral(" e mais %1").arg(numeros[i].size() - kNumeros);
        } else if (n.size() > 1) {
            const qsizetype ultima = lista.lastIndexOf(QStringLiteral(", "));
            lista.replace(ultima, 2, QStringLiteral(" e "));
        }
        pTexto += QStringLiteral("\r   - %1 (%2 %3).")
                      .arg(motivos[i], QLatin1String(numeros[i].size() == 1 ? "pedido" : "pedidos"), lista);
    }
    if (fora > 0)
        pTexto += QStringLiteral("\r   - %1 por outros motivos (%2).")
                      .arg(plural(fora, "pedido", "pedidos"), QString::fromUtf8(pOnde));
}

}   // namespace

// The headline counts every order of the feed, whatever its destination; each destination then
// adds its own line.
TRespostaSincronismo resumoPedidos(const uQueueOrdersFeed::TDesfechosFeed& pPedidos) {
    using uQueueOrdersFeed::TDestinoPedido;
    QString texto =
        QStringLiteral("Fila de pedidos: %1 no feed.").arg(plural(qint64(pPedidos.size()), "pedido", "pedidos"));
    listarMotivos(texto, pPedidos, TDestinoPedido::Importado, "Importados no ERP", nullptr);
    listarMotivos(texto, pPedidos, TDestinoPedido::Rejeitado, "Rejeitados pelo ERP", "veja \"Pedidos Rejeitados\"");
    listarMotivos(texto, pPedidos, TDestinoPedido::Registrado, "Registrados sem importação",
                  "veja o relatório \"Pedidos\" de \"Log Processamentos\"");
    listarMotivos(texto, pPedidos, TDestinoPedido::NaoImportado, "Não importados", "veja o log da rotina");
    // Rejected and not-imported orders make the answer a warning; orders recorded without an
    // import do not.
    const bool aviso = std::any_of(pPedidos.begin(), pPedidos.end(), [](const auto& d) {
        return d.destino == TDestinoPedido::Rejeitado || d.destino == TDestinoPedido::NaoImportado;
    });
    return {texto, aviso};
}

namespace {

TRespostaSincronismo pedidos() {
    const vtq::sync::TPassagem p = registrada("orders").passar();
    // An unreadable feed that yielded no orders is a warning. If orders were read despite
    // feedIlegivel, they are still summarised normally.
    if (p.pedidos.empty() && p.feedIlegivel)
        return {QStringLiteral("Não foi possível ler o feed de pedidos da plataforma; o motivo está no log da rotina."),
                true};
    if (p.pedidos.empty()) return {QStringLiteral("Nenhum pedido novo no feed da plataforma.")};
    return resumoPedidos(p.pedidos);
}

// A bulk delete: its answer, a warning unless every record of the hub's list went.
template <class TDoc>
TRespostaSincronismo obterTudo() {
    TDoc doc;
    const QString texto = doc.obter();
    // The answer is a warning whenever the hub's deletion did not cover every record.
    return {texto, !doc.exclusao().completa()};
}

TRespostaSincronismo buscaProdutos() {
    TSearchProducts doc;
    // Sincronizar runs only when Validar reports a positive count. The answer is always empty, and
    // its row's D::Nada shows nothing.
    if (doc.Validar() > 0) doc.Sincronizar(true);
    return {};
}

// The parts are adjacent string literals, so the question stays a compile-time const char* as
// pergunta requires.
#define VTQ_EXCLUIR(o) \
    "Todas as " o      \
    " cadastradas serão excluídas do AnyMarket.\rEsse processo é irreversível!\rDeseja realmente prosseguir?"

using D = TDepoisSincronismo;
constexpr int kExcluir = vtq::erp::ControleExcluirMarketplace;

// The array order is the page's order. Rows with a nullptr error text (payments, status, Sync
// Products) end silently on failure. Only the two delete rows carry a control code and a question.
const TBotaoSincronismo kBotoes[] = {
    {"Sincronizar Categorias", fila<kCategorias>, "Sincronizando fila de categorias...", D::InformarResposta,
     "Erro ao processar fila de categorias!\r%1"},
    {" Sincronizar Marcas", fila<kMarcas>, "Sincronizando fila de marcas...", D::InformarResposta,
     "Erro ao processar fila de marcas!\r%1"},
    {"Sincronizar Variações", fila<kVariacoes>, "Sincronizando fila de variações...", D::InformarResposta,
     "Erro ao processar fila de variações!\r%1"},
    {"Sincronizar Preços", fila<kPrecos>, "Sincronizando fila de preços...", D::InformarResposta,
     "Erro ao processar fila de preços!\r%1"},
    {"Sincronizar Pedidos", pedidos, "Sincronizando fila de pedidos...", D::ListasPedidos,
     "Erro ao processar fila de pedidos!\r%1"},
    {"Sincronizar Pagamentos", pagamentos, "Sincronizando Pagamento Pedidos...", D::InformarResposta, nullptr},
    {"Excluir Categorias", obterTudo<TGetCategoriesFull>, "Excluindo categorias AnyMarket...", D::InformarResposta,
     "Erro ao processar fila de categorias!\r%1", kExcluir, VTQ_EXCLUIR("categorias")},
    {"Excluir Marcas", obterTudo<TGetBrandsFull>, "Excluindo marcas AnyMarket...", D::InformarResposta,
     "Erro ao processar fila de marcas!\r%1", kExcluir, VTQ_EXCLUIR("marcas")},
    {"Sincronizar Produtos", fila<kProdutos>, "Sincronizando fila de produtos...", D::InformarResposta,
     "Erro ao processar fila de produtos!\r%1"},
    {"Sincronizar Estoques", fila<kEstoques>, "Sincronizando fila de estoques...", D::InformarResposta,
     "Erro ao processar fila de estoques!\r%1"},
    {"Sincronizar Status", fila<kStatus>, "Sincronizando Status Pedidos...", D::InformarResposta, nullptr},
    {"Sync Products", buscaProdutos, "Consultando fila de preços...", D::Nada, nullptr},
};

#undef VTQ_EXCLUIR

// The rows running now (the user-interface thread only).
std::set<const TBotaoSincronismo*>& emExecucao() {
    // A function-local static, created on first use and shared by every call of
    // executarSincronismo.
    static std::set<const TBotaoSincronismo*> s;
    return s;
}

}   // namespace

// The span covers the whole array, so its size follows the table.
std::span<const TBotaoSincronismo> botoesSincronismo() { return kBotoes; }

const TBotaoSincronismo* botaoSincronismo(const QString& pTexto) {
    // Captions are compared exactly as written, so the marks row is found only with its leading
    // space.
    for (const TBotaoSincronismo& b : kBotoes)
        if (pTexto == QString::fromUtf8(b.texto)) return &b;
    return nullptr;
}

bool executarSincronismo(const TBotaoSincronismo& pBotao, QWidget* pProprietario,
                         const std::function<void()>& pListasPedidos) {
    // Returning false here keeps an event processed inside the processing window from starting the
    // same row again.
    if (emExecucao().count(&pBotao)) return false;
    // The trimmed caption is what permitirAcao shows when refusing.
    const QString texto = QString::fromUtf8(pBotao.texto).trimmed();
    // A row with control 0 skips the permission check.
    if (pBotao.controle != 0 && !permitirAcao(pBotao.controle, texto)) return false;
    if (pBotao.pergunta && !mensagensAcao().Questionar(QString::fromUtf8(pBotao.pergunta))) return false;

    // Liberar's destructor removes the row on every exit from here on, including an exception
    // thrown while showing a message.
    emExecucao().insert(&pBotao);
    struct Liberar {
        const TBotaoSincronismo* b;
        ~Liberar() { emExecucao().erase(b); }
    } liberar{&pBotao};

    TRespostaSincronismo resposta;
    QString falha;
    bool falhou = false;
    {
        try {
            const TJanelaAcao janela(pProprietario, QString::fromUtf8(pBotao.processando));
            resposta = pBotao.executar();   // the document is freed before the window closes
        } catch (const std::exception& e) {
            falhou = true;
            falha = falhaParaOperador(QStringLiteral("TSincronismoManual.executar"), e);
        } catch (...) {
            falhou = true;
        }
    }
    if (falhou) {
        if (pBotao.erro) mensagensAcao().Erro(QString::fromUtf8(pBotao.erro).arg(falha));
        // A failed run still returns true, because the row did run.
        return true;
    }
    const auto informar = [&resposta] {
        if (resposta.aviso)
            mensagensAcao().Atencao(resposta.texto);
        else
            mensagensAcao().Informar(resposta.texto);
    };
    switch (pBotao.depois) {
        case D::InformarResposta:
            informar();
            break;
        case D::ListasPedidos:
            // With no reload callback, an order row only informs its answer.
            if (pListasPedidos) {
                // The guard lives only while the lists reload, so empty lists stay silent while
                // the feed summary that follows is still shown.
                const TListasSemAviso semAviso;   // the lists are on a page the operator may not see
                pListasPedidos();
            }
            informar();
            break;
        case D::Nada:
            break;
    }
    return true;
}

}  // namespace vtq::ui
