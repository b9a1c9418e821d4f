#pragma once
// The page "Pedidos" of the main window (hidden from start-up on): the sub-page "Processados"
// with its three buttons and the lists of rejected and imported web orders. Loading the lists is
// this page's own.

#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "ui/kit/DataSetGrid.h"

class TPaginaPedidos : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaPedidos(QWidget* parent = nullptr);

    QTabWidget* pgcPedidos = nullptr;
    QWidget* tbsProcessados = nullptr;
    QPushButton* btnPedidosImportados = nullptr;
    QPushButton* btnPedidoRejeitado = nullptr;
    QPushButton* btnReprocessarRejeitados = nullptr;
    QTabWidget* pgcProcessados = nullptr;
    QWidget* tbsPedidosRejeitados = nullptr;
    QWidget* tbsPedidosImportados = nullptr;
    vtq::ui::DataSetGridView* grdPedidosRejeitados = nullptr;
    vtq::ui::DataSetGridView* grdPedidosImportados = nullptr;
};
