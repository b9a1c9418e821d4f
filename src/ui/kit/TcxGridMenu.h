#pragma once
// The toolkit's grid pop-up menu: the screens point it at the grid that took the focus; that grid
// then offers the column header menu (sorting, showing and hiding columns) and the footer menu.

#include <QPointer>
#include <QTableView>

namespace vtq::ui {

class TcxGridMenu {
public:
    void setGrid(QTableView* pGrid);
    QTableView* Grid() const { return grid_; }

private:
    QPointer<QTableView> grid_;
};

}  // namespace vtq::ui
