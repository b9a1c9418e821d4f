#include "ui/kit/TcxGridMenu.h"

namespace vtq::ui {

void TcxGridMenu::setGrid(QTableView* pGrid) { grid_ = pGrid; }

}  // namespace vtq::ui
