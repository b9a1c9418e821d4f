#pragma once
// The page "Gestão de Filas" of the main window (its tab is never shown): the sub-page "ERP" with
// its three buttons and a read-only memo. None of them has an operation.

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

class TPaginaFilas : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaFilas(QWidget* parent = nullptr);

    QTabWidget* pgcFilas = nullptr;
    QWidget* tbsFilaERP = nullptr;
    QPushButton* btnRemoverItensFilaERP = nullptr;
    QPushButton* btnObterItensFilaERP = nullptr;
    QPushButton* btnSalvarJson = nullptr;
    QPlainTextEdit* mmoFilaERP = nullptr;
};
