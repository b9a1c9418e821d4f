#pragma once
// The page "Sincronismo Manual" of the main window: one button per queue to run once, the two
// catalogue deletes, and the order buttons over an order-number edit. Their operations are this
// page's own.

#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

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
};
