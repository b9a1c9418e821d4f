#pragma once
// The main window's operations on one marketplace order and on the web orders the ERP import
// made: the pop-up menu of the order follow-up grid (its enabling rules and its six operations),
// the three order buttons of the manual synchronisation page, and the loading of the rejected
// and imported web-order lists.
//
// The work is the order operations' (sync/orders/uOperacoesPedido); these ask the questions,
// check the control codes and tell the outcomes. Every operation runs on the user-interface thread
// behind one processing window (held in dmDados->FormProcessamento, closed before it returns),
// restores the saved position of dmDados->qryLogView on every path, and, when it changed order
// data, runs the page's order search again. Failures end an operation without a message; only
// input checks, the delete and reimport questions, refusals and outcomes, the already-imported
// warning, empty lists and the payment-status outcome speak.
//
// The two reimports ("Importar novamente da plataforma", "Importar Plataforma") replace the
// operator's corrections with the hub's data: they run only for operators with the order-purge
// control code, for an order the ERP does not have yet (its ERP order is named) and the hub knows
// (an unknown number is said so), after a question answered Yes (No is the default) that names
// what is replaced; nothing runs otherwise. The order fetched for the question is the one
// imported: purge and import in one transaction, claimed as the feed claims an order, so a
// failure (or an import under way elsewhere, said so) leaves everything as it was. The outcome
// is told.
//
// The purge of an order's import rows asks first (No is the default, the consequence named),
// runs only for operators with the order-purge control code, and deletes only rows of this
// integration: the web-order rows of another origin with the same number stay.

#include <QString>

#include <bitset>
#include <functional>
#include <optional>

#include "platform/db/OraQuery.h"

class QWidget;

namespace vtq::ui {

// The values of the order follow-up view's current row that the operations read.
struct TLinhaPedido {
    qint64 numpedRca = 0;    // NUMPEDRCA: the marketplace order, the web order's number
    qint64 numPed = 0;       // "Núm. Ped.": the ERP order, 0 when none
    int importado = 0;       // "Importado"
    QString statusPedido;    // "Status Pedido"
    QString posicaoPedido;   // "Posição Pedido"
    qint64 codCli = 0;       // CODCLI (the customer the operator chose)

    // The current row of pView; nullopt when it has none.
    static std::optional<TLinhaPedido> daLinhaAtual(const vtq::db::OraQuery& pView);
};

// The page's order search, run again after an operation changed order data.
using TPesquisarPedidos = std::function<void()>;

// The entries of the order pop-up menu, in its order.
enum class TEntradaPedido {
    Reprocessar,          // "Reprocessar pedido não importado"
    Reimportar,           // "Importar novamente da plataforma"
    Excluir,              // "Excluir pedido importado manualmente"
    AtualizarDados,       // "Atualizar Dados Pedido Plataforma"
    AtualizarPagamento,   // "Atualizar Status Pagamento Plataforma"
    Bloquear,             // "Bloquear Pedido no Vodavuz"
    Desbloquear,          // "Desbloquear Pedido no Vodavuz"
    AtualizarCliente,     // "Atualizar Dados Cliente Pedido"
    Quantidade
};
using TMenuPedido = std::bitset<static_cast<size_t>(TEntradaPedido::Quantidade)>;
inline bool habilitada(const TMenuPedido& pMenu, TEntradaPedido pEntrada) {
    return pMenu.test(static_cast<size_t>(pEntrada));
}

// Which entries are enabled when the menu opens on pLinha (nullopt: no current row).
TMenuPedido regrasMenuPedido(const std::optional<TLinhaPedido>& pLinha);

// The menu's operations on the current row.
void reprocessarPedido(const TLinhaPedido& pLinha, QWidget* pProprietario, const TPesquisarPedidos& pPesquisar);
void reimportarPedidoPlataforma(const TLinhaPedido& pLinha, QWidget* pProprietario,
                                const TPesquisarPedidos& pPesquisar);
// True when the purge ran (the operator may and answered Yes).
bool excluirPedidoImportado(const TLinhaPedido& pLinha, QWidget* pProprietario, const TPesquisarPedidos& pPesquisar);
void atualizarDadosPedido(const TLinhaPedido& pLinha, QWidget* pProprietario, const TPesquisarPedidos& pPesquisar);
// The search is not run again.
void atualizarPagamentoPedido(const TLinhaPedido& pLinha, QWidget* pProprietario);
void atualizarClientePedido(const TLinhaPedido& pLinha, QWidget* pProprietario, const TPesquisarPedidos& pPesquisar);

// The order buttons of the manual synchronisation page; pNumero is the typed order number (0 or
// less: a warning and nothing else; these answer false then).
bool atualizarDadosPedidoManual(qint64 pNumero, QWidget* pProprietario);
// Every feed order not concluded, cancelled or invoiced, in the feed query's order, each read
// once from the hub (vtq::sync::atualizarPedidoDaPlataforma).
void atualizarTodosPedidosManual(QWidget* pProprietario);
bool importarPlataformaManual(qint64 pNumero, QWidget* pProprietario);

// The page's grid of a web-order list.
struct TGradeLista {
    std::function<void()> desligar;   // detach it from its data and remove its columns
    std::function<void()> ligar;      // attach it to the list's data source
    std::function<void()> formatar;   // create the columns from the fields, best-fit, repaint
};
// Load the rejected (dmDados->qryPedidoVodavuzNeg) or imported (qryPedidoVodavuzImp) web orders
// into pGrade; true when rows came ("Nenhum registro encontrado" when none, the failure's own
// message when the search failed).
bool carregarPedidosRejeitados(const TGradeLista& pGrade, QWidget* pProprietario);
bool carregarPedidosImportados(const TGradeLista& pGrade, QWidget* pProprietario);

// While one exists, an empty web-order list says nothing (a reload the operator did not ask for).
class TListasSemAviso {
public:
    TListasSemAviso() { ++ativos_; }
    ~TListasSemAviso() { --ativos_; }
    TListasSemAviso(const TListasSemAviso&) = delete;
    TListasSemAviso& operator=(const TListasSemAviso&) = delete;
    static bool ativo() { return ativos_ > 0; }

private:
    static inline int ativos_ = 0;   // the user-interface thread only
};

}  // namespace vtq::ui
