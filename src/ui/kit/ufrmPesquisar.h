#pragma once
// The lookup dialog over a search component: the index to search by (the component's captions),
// the value, "Pesquisar" (or Enter in the value) runs the search on the component's DataSet, and a
// grid of the component's columns shows the rows. "Confirmar", a double click or Enter on a row
// confirms; the DataSet is then on the chosen row. With multiple selection each row has a check
// and every checked row is returned (the focused row when none is checked). The component's note
// (Aviso) shows under the search line, and its background colour (CorFundo) fills the client area.
// The dialog wears the program's frame panel: the component's title, the subtitle "Integrador".

#include <QAbstractTableModel>
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <map>
#include <optional>
#include <vector>

#include "platform/erp/TPesquisar.h"

class TWallpaperIntegrador;

namespace vtq::ui {

// The colour of a Windows colour value (bytes blue, green, red from the high end down); nullopt
// for 0 and for a system colour the dialog has no counterpart of (it keeps its default).
std::optional<QColor> corWindows(unsigned pCor);

// The rows of the component's DataSet under its columns; with checks when `multipla`.
class PesquisaModel : public QAbstractTableModel {
public:
    PesquisaModel(vtq::erp::TPesquisar& pPesquisa, bool pMultipla, QObject* parent = nullptr);

    void recarregar();                  // after a search: the DataSet's rows, none checked
    std::vector<int> marcados() const;  // checked rows, in grid order
    void marcar(int pLinha, bool pMarcado);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    vtq::erp::TPesquisar& pesquisa_;
    bool multipla_;
    std::vector<vtq::erp::ColunaPesquisa> colunas_;
    std::vector<int> campos_;   // per column, the DataSet's field index (-1: missing)
    std::vector<bool> marcas_;
    int linhas_ = 0;
};

class TfrmPesquisar : public QDialog {
    Q_OBJECT
public:
    TfrmPesquisar(vtq::erp::TPesquisar& pPesquisa, int pIndice, const QString& pValorInicial, bool pMultipla,
                  QWidget* parent = nullptr);

    // Runs the search on the chosen index and value; false when nothing came back.
    bool pesquisar();
    // Puts the DataSet on the chosen row (the first checked one) and closes the dialog confirmed;
    // false, and the dialog stays, when there is no row to choose.
    bool confirmar();
    // Every chosen row's fields (each field of the DataSet by name), in grid order.
    std::vector<std::map<QString, QVariant>> selecionados() const;

    // sem chamador: cbxIndice, edtValor
    QComboBox* cbxIndice() const { return indice_; }
    QLineEdit* edtValor() const { return valor_; }
    QPushButton* btnPesquisar() const { return pesquisar_; }
    // sem chamador: grdPesquisa, lblAviso, btnConfirmar, btnCancelar
    QTableView* grdPesquisa() const { return grade_; }
    QLabel* lblAviso() const { return aviso_; }
    QPushButton* btnConfirmar() const { return confirmar_; }
    QPushButton* btnCancelar() const { return cancelar_; }
    PesquisaModel* modelo() const { return modelo_; }
    // sem chamador: wallpaper, areaCliente
    TWallpaperIntegrador* wallpaper() const { return WallpaperIntegrador1; }
    QWidget* areaCliente() const { return area_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::vector<int> linhasEscolhidas() const;
    void atualizarBotoes();

    vtq::erp::TPesquisar& pesquisa_;
    bool multipla_;
    int indicePedido_;
    QComboBox* indice_;
    QLineEdit* valor_;
    QPushButton* pesquisar_;
    QLabel* aviso_;
    QTableView* grade_;
    PesquisaModel* modelo_;
    QPushButton* confirmar_;
    QPushButton* cancelar_;
    TWallpaperIntegrador* WallpaperIntegrador1 = nullptr;
    QWidget* area_ = nullptr;
};

// The program's lookup dialog service: a modal TfrmPesquisar over the active window.
class DialogoPesquisaJanela : public vtq::erp::DialogoPesquisa {
public:
    bool executar(vtq::erp::TPesquisar& pPesquisa, int pIndice, const QString& pValorInicial, bool pMultipla,
                  std::vector<std::map<QString, QVariant>>* pSelecionados) override;
};

}  // namespace vtq::ui
