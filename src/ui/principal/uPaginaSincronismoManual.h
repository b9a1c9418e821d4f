#pragma once
// The page "Sincronismo Manual" of the main window: one button per queue to run once, the two
// catalogue deletes, and the order buttons over an order-number edit. Each button runs its row
// of the manual synchronisation engine (or its order action) once, disabled while it runs, so it
// cannot be started again from an event processed meanwhile.

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

class TPaginaSincronismoManual : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaSincronismoManual(QWidget* parent = nullptr);

    QPushButton* btnSincronizarCategorias = nullptr;
    QPushButton* btnSincronizarMarcas = nullptr;
    QPushButton* btnSincronizarVariacoes = nullptr;
    QPushButton* btnSincronizarPrecos = nullptr;
    QPushButton* btnSincronizarPedidos = nullptr;
    QPushButton* btnSincronizarPagamentos = nullptr;
    QPushButton* btnExcluirCategorias = nullptr;
    QPushButton* btnExcluirMarcas = nullptr;
    QPushButton* btnSincronizarProdutos = nullptr;
    QPushButton* btnSincronizarEstoques = nullptr;
    QPushButton* btnSincronizarStatus = nullptr;
    QPushButton* btnSyncProducts = nullptr;
    QLineEdit* edtNumpedRca = nullptr;
    QPushButton* btnImportarPlataforma = nullptr;
    QPushButton* btnAtualizarDadosPedido = nullptr;
    QPushButton* btnAtualizarDadosPedidoTodos = nullptr;

    // Reloads the rejected and the imported web-order lists after "Sincronizar Pedidos"; set by
    // the window that holds the lists.
    std::function<void()> listasPedidos;

private:
    // Runs pAcao with pBotao disabled; nothing when it is disabled already.
    void executar(QPushButton* pBotao, const std::function<void()>& pAcao);
    qint64 numeroPedido() const;
};
