/*
 * Builds the manual-synchronisation page as a "Filtros" group box holding a grid of buttons. It
 * has one button per entry of a local table, plus an order-number edit and three order buttons.
 * Every connected click goes through executar, which keeps that button disabled while its action
 * runs and enables it again afterwards, even when the action throws. A table button's action is
 * found from its caption and receives listasPedidos. The order buttons pass the number read from
 * the edit by numeroPedido.
 */
#include "ui/principal/uPaginaSincronismoManual.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/acoes/uAcoesPedido.h"
#include "ui/acoes/uSincronismoManual.h"
#include "ui/principal/uMontagemPaginas.h"

using namespace vtq::ui::principal;

TPaginaSincronismoManual::TPaginaSincronismoManual(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("tbsSincronismoManual"));
    auto* filtros = new QGroupBox(QStringLiteral("Filtros"), this);
    filtros->setObjectName(QStringLiteral("gbxSincronismo"));
    auto* g = new QGridLayout(filtros);
    g->setHorizontalSpacing(8);
    // One table row: destino points at the public member the loop fills, and linha/coluna give the
    // button's grid cell.
    struct Botao {
        QPushButton** destino;
        const char* texto;
        const char* nome;
        int linha, coluna;
    };
    // Row 0 fills columns 0 to 5, and row 1 fills columns 0 to 4 plus 7. Column 6 stays empty so
    // that its stretch can push the last button to the right edge. The caption is also the lookup
    // key used below, so it must match exactly, leading space included.
    const Botao botoes[] = {
        {&btnSincronizarCategorias, "Sincronizar Categorias", "btnSincronizarCategorias", 0, 0},
        {&btnSincronizarMarcas, " Sincronizar Marcas", "btnSincronizarMarcas", 0, 1},
        {&btnSincronizarVariacoes, "Sincronizar Variações", "btnSincronizarVariacoes", 0, 2},
        {&btnSincronizarPrecos, "Sincronizar Preços", "btnSincronizarPrecos", 0, 3},
        {&btnSincronizarPedidos, "Sincronizar Pedidos", "btnSincronizarPedidos", 0, 4},
        {&btnSincronizarPagamentos, "Sincronizar Pagamentos", "btnSincronizarPagamentos", 0, 5},
        {&btnExcluirCategorias, "Excluir Categorias", "btnExcluirCategorias", 1, 0},
        {&btnExcluirMarcas, "Excluir Marcas", "btnExcluirMarcas", 1, 1},
        {&btnSincronizarProdutos, "Sincronizar Produtos", "btnSincronizarProdutos", 1, 2},
        {&btnSincronizarEstoques, "Sincronizar Estoques", "btnSincronizarEstoques", 1, 3},
        {&btnSincronizarStatus, "Sincronizar Status", "btnSincronizarStatus", 1, 4},
        {&btnSyncProducts, "Sync Products", "btnSyncProducts", 1, 7},
    };
    for (const Botao& b : botoes) {
        *b.destino = botao(QString::fromUtf8(b.texto), b.nome, filtros);
        (*b.destino)->setMinimumWidth(135);
        g->addWidget(*b.destino, b.linha, b.coluna);
        QPushButton* alvo = *b.destino;
        // A caption with no matching action still gets a placed button, but that button is left
        // unconnected.
        const vtq::ui::TBotaoSincronismo* acao = vtq::ui::botaoSincronismo(QString::fromUtf8(b.texto));
        if (!acao) continue;
        // The lambda keeps the acao pointer, so what it points at must stay alive for as long as
        // the button can be clicked.
        connect(alvo, &QPushButton::clicked, this, [this, alvo, acao] {
            // listasPedidos is read through this at click time, so a value the owning window sets
            // after construction is the one used.
            executar(alvo, [this, acao] { vtq::ui::executarSincronismo(*acao, window(), listasPedidos); });
        });
    }
    // The empty column 6 takes all extra width.
    g->setColumnStretch(6, 1);

    edtNumpedRca = editInteiro("edtNumpedRca", 18, filtros);
    btnImportarPlataforma = botao(QStringLiteral("Importar Plataforma"), "btnImportarPlataforma", filtros);
    btnAtualizarDadosPedido = botao(QStringLiteral("Atualizar Dados Pedido"), "btnAtualizarDadosPedido", filtros);
    btnAtualizarDadosPedidoTodos =
        botao(QStringLiteral("Atualizar Dados de Todos os Pedido"), "btnAtualizarDadosPedidoTodos", filtros);
    g->addWidget(new QLabel(QStringLiteral("Núm. Ped. Rca"), filtros), 2, 0);
    g->addWidget(edtNumpedRca, 3, 0);
    g->addWidget(btnImportarPlataforma, 3, 1);
    g->addWidget(btnAtualizarDadosPedido, 3, 2);
    // Spans one row and two columns, 1 and 2, under the two single-order buttons.
    g->addWidget(btnAtualizarDadosPedidoTodos, 4, 1, 1, 2);

    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(4, 4, 4, 4);
    l->addWidget(filtros);
    // The stretch keeps the group box at the top of the page.
    l->addStretch();

    connect(btnImportarPlataforma, &QPushButton::clicked, this, [this] {
        executar(btnImportarPlataforma, [this] { vtq::ui::importarPlataformaManual(numeroPedido(), window()); });
    });
    connect(btnAtualizarDadosPedido, &QPushButton::clicked, this, [this] {
        executar(btnAtualizarDadosPedido, [this] { vtq::ui::atualizarDadosPedidoManual(numeroPedido(), window()); });
    });
    connect(btnAtualizarDadosPedidoTodos, &QPushButton::clicked, this, [this] {
        executar(btnAtualizarDadosPedidoTodos, [this] { vtq::ui::atualizarTodosPedidosManual(window()); });
    });
}

// toLongLong yields 0 for empty, non-numeric or out-of-range text, so in those cases the order
// actions receive 0.
qint64 TPaginaSincronismoManual::numeroPedido() const { return edtNumpedRca->text().toLongLong(); }

// A second call for a button that is already disabled, for example from an event handled while the
// first action is still running, returns at once without running anything.
void TPaginaSincronismoManual::executar(QPushButton* pBotao, const std::function<void()>& pAcao) {
    if (!pBotao->isEnabled()) return;
    pBotao->setEnabled(false);
    // The destructor of this local object re-enables the button when the function leaves, whether
    // pAcao returns normally or throws.
    struct Reabilitar {
        QPushButton* b;
        ~Reabilitar() { b->setEnabled(true); }
    } reabilitar{pBotao};
    pAcao();
}
