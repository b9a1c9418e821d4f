#pragma once
// The page "Pedidos" of the main window (hidden from start-up on): the sub-page "Processados"
// with its three buttons and the lists of rejected and imported web orders. "Pedidos
// Rejeitados" and "Pedidos Importados" bring their list forward and load it (the order actions'
// loading); each list is read-only, its columns come from the query's fields, its first row is
// current after a load and a footer under it counts its records. "Reprocessar Pedidos
// Rejeitados" has no operation.

#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

#include "platform/dataset/ClientDataSet.h"
#include "platform/db/OraQuery.h"
#include "ui/acoes/uAcoesPedido.h"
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
    QLabel* lblTotalRejeitados = nullptr;   // the record-count footers
    QLabel* lblTotalImportados = nullptr;

    // True when rows came.
    bool btnPedidoRejeitadoClick();
    bool btnPedidosImportadosClick();

private:
    struct Lista {
        vtq::ui::DataSetGridView* grade = nullptr;
        QLabel* rodape = nullptr;
        vtq::dataset::ClientDataSet dados;
    };
    bool carregar(Lista& pLista, vtq::db::OraQuery& pConsulta, QWidget* pPagina,
                 bool (*pCarregar)(const vtq::ui::TGradeLista&, QWidget*));

    Lista rejeitados_, importados_;
};
