#pragma once
// The toolkit's grid pop-up menu: the screens point it at the grid that took the focus; that grid
// then offers the column header menu (sorting, showing and hiding columns) and the footer menu
// (the summary a column's footer shows: none, sum, minimum, maximum, count, average).
// The menus are built fresh each time they open; the last visible column cannot be hidden.

#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <map>

class QMenu;

namespace vtq::ui {

class TcxGridMenu {
public:
    enum class Resumo { Nenhum, Soma, Minimo, Maximo, Contagem, Media };

    ~TcxGridMenu();

    // Attaches the header menu to the grid (and detaches it from the grid before).
    void setGrid(QTableView* pGrid);
    QTableView* Grid() const { return grid_; }

    // The menus for a column of the current grid (nullptr without a grid); the caller owns them.
    QMenu* MenuCabecalho(int pColuna, QWidget* pPai = nullptr);
    // sem chamador: MenuRodape
    QMenu* MenuRodape(int pColuna, QWidget* pPai = nullptr);

    void Ordenar(int pColuna, Qt::SortOrder pOrdem);
    void LimparOrdenacao();
    // False when it would hide the last visible column.
    bool MostrarColuna(int pColuna, bool pVisivel);

    Resumo ResumoDe(int pColuna) const;
    void setResumo(int pColuna, Resumo pResumo);
    // The footer text of the column over the grid's rows: numbers as the locale writes them with
    // two decimals (the count as an integer); empty for Nenhum or without numbers to sum.
    // sem chamador: TextoRodape
    QString TextoRodape(int pColuna) const;
    static QString Legenda(Resumo pResumo);

private:
    void desligar();

    QPointer<QTableView> grid_;
    QMetaObject::Connection conexao_;
    std::map<int, Resumo> resumos_;
};

}  // namespace vtq::ui
