#pragma once
// The page "Administração" of the main window (hidden until Ctrl+Shift+Alt+A): one sub-page per
// marketplace record kind with a range edit, its buttons and a memo for the answers, and the
// sub-page "Gera Json para Classe". None of the buttons has an operation.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>
#include <vector>

class TPaginaAdmin : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaAdmin(QWidget* parent = nullptr);

    QTabWidget* pgcAdmin = nullptr;
    // Per record-kind sub-page, in tab order: Categoria, Marca, Produto, SKU, Variações.
    struct SubPagina {
        QWidget* pagina = nullptr;
        QLineEdit* edtIntervalo = nullptr;
        QPushButton* btnConsultar = nullptr;
        QPushButton* btnExcluir = nullptr;
        QPlainTextEdit* mmoRetorno = nullptr;
    };
    std::vector<SubPagina> registros;
    QWidget* tbsGeraJson = nullptr;
    QPlainTextEdit* mmoJson = nullptr;
    QPlainTextEdit* mmoClasse = nullptr;
    QPushButton* btnGerarClasse = nullptr;
};
