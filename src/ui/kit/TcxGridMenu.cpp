/*
 * Lends one table view at a time a header context menu and keeps per-column footer summaries.
 * setGrid wires a single connection to the header's context-menu signal and keeps it in conexao_
 * so it can be cut on the next switch or on destruction. Both menus are rebuilt on each request
 * from the grid's current model. Their entries call Ordenar, LimparOrdenacao, MostrarColuna and
 * setResumo, and TextoRodape computes a column's footer text from its stored summary.
 */
#include "ui/kit/TcxGridMenu.h"

#include <QActionGroup>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <limits>

namespace vtq::ui {

namespace {

// The order in which the footer menu lists the summaries.
constexpr TcxGridMenu::Resumo kResumos[] = {TcxGridMenu::Resumo::Nenhum, TcxGridMenu::Resumo::Soma,
                                            TcxGridMenu::Resumo::Minimo, TcxGridMenu::Resumo::Maximo,
                                            TcxGridMenu::Resumo::Contagem, TcxGridMenu::Resumo::Media};

}  // namespace

// The header's lambda captures this, so the connection must be cut before the object goes away.
// Otherwise a later right-click would call into a destroyed object.
TcxGridMenu::~TcxGridMenu() { desligar(); }

void TcxGridMenu::desligar() {
    if (conexao_) QObject::disconnect(conexao_);
    conexao_ = {};
}

void TcxGridMenu::setGrid(QTableView* pGrid) {
    // Setting the same grid again keeps its summaries. A different grid drops them, because they
    // are keyed by column numbers of the old grid.
    if (pGrid == grid_) return;
    desligar();
    resumos_.clear();
    grid_ = pGrid;
    if (!pGrid) return;
    QHeaderView* h = pGrid->horizontalHeader();
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    // The header is used as the context object, so the connection also ends if the header is
    // destroyed.
    conexao_ = QObject::connect(h, &QHeaderView::customContextMenuRequested, h, [this, h](const QPoint& pos) {
        // Outside any column logicalIndexAt gives -1. In that case the menu shows only the
        // "Colunas" submenu.
        QMenu* m = MenuCabecalho(h->logicalIndexAt(pos), h);
        if (!m) return;
        // The menu deletes itself when it closes, because popup returns at once and nothing else
        // would free it.
        m->setAttribute(Qt::WA_DeleteOnClose);
        m->popup(h->viewport()->mapToGlobal(pos));
    });
}

QMenu* TcxGridMenu::MenuCabecalho(int pColuna, QWidget* pPai) {
    if (!grid_ || !grid_->model()) return nullptr;
    auto* m = new QMenu(pPai);
    if (pColuna >= 0) {
        m->addAction(QStringLiteral("Ordenar crescente"), [this, pColuna] { Ordenar(pColuna, Qt::AscendingOrder); });
        m->addAction(QStringLiteral("Ordenar decrescente"), [this, pColuna] { Ordenar(pColuna, Qt::DescendingOrder); });
        m->addAction(QStringLiteral("Limpar ordenação"), [this] { LimparOrdenacao(); });
        m->addSeparator();
        m->addAction(QStringLiteral("Ocultar esta coluna"), [this, pColuna] { MostrarColuna(pColuna, false); });
    }
    QMenu* colunas = m->addMenu(QStringLiteral("Colunas"));
    const QAbstractItemModel* modelo = grid_->model();
    for (int c = 0; c < modelo->columnCount(); ++c) {
        QAction* a = colunas->addAction(modelo->headerData(c, Qt::Horizontal).toString());
        a->setCheckable(true);
        a->setChecked(!grid_->isColumnHidden(c));
        // If MostrarColuna refuses a change, the entry's check mark is left wrong only until the
        // next opening, since the menu is rebuilt each time.
        QObject::connect(a, &QAction::toggled, a, [this, c](bool on) { MostrarColuna(c, on); });
    }
    return m;
}

QMenu* TcxGridMenu::MenuRodape(int pColuna, QWidget* pPai) {
    if (!grid_ || !grid_->model() || pColuna < 0) return nullptr;
    auto* m = new QMenu(pPai);
    // The exclusive action group makes the summary entries behave like radio buttons, with only
    // one checked.
    auto* grupo = new QActionGroup(m);
    for (Resumo r : kResumos) {
        QAction* a = m->addAction(Legenda(r), [this, pColuna, r] { setResumo(pColuna, r); });
        a->setCheckable(true);
        a->setChecked(ResumoDe(pColuna) == r);
        grupo->addAction(a);
    }
    return m;
}

void TcxGridMenu::Ordenar(int pColuna, Qt::SortOrder pOrdem) {
    if (!grid_ || !grid_->model()) return;
    grid_->horizontalHeader()->setSortIndicatorShown(true);
    grid_->horizontalHeader()->setSortIndicator(pColuna, pOrdem);
    // The model decides whether any sorting happens. The default implementation in
    // QAbstractItemModel does nothing.
    grid_->model()->sort(pColuna, pOrdem);
}

void TcxGridMenu::LimparOrdenacao() {
    if (!grid_ || !grid_->model()) return;
    grid_->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    grid_->horizontalHeader()->setSortIndicatorShown(false);
    // Column -1 is what a QSortFilterProxyModel takes as its source's own order.
    grid_->model()->sort(-1);
}

bool TcxGridMenu::MostrarColuna(int pColuna, bool pVisivel) {
    if (!grid_ || !grid_->model() || pColuna < 0 || pColuna >= grid_->model()->columnCount()) return false;
    if (!pVisivel) {
        int visiveis = 0;
        for (int c = 0; c < grid_->model()->columnCount(); ++c) visiveis += grid_->isColumnHidden(c) ? 0 : 1;
        // Example: with three columns, two of them hidden, hiding the visible one is refused.
        // Hiding one of the already hidden columns is allowed and changes nothing.
        if (visiveis <= 1 && !grid_->isColumnHidden(pColuna)) return false;
    }
    grid_->setColumnHidden(pColuna, !pVisivel);
    return true;
}

TcxGridMenu::Resumo TcxGridMenu::ResumoDe(int pColuna) const {
    const auto it = resumos_.find(pColuna);
    // A column with no stored summary reads as Nenhum.
    return it == resumos_.end() ? Resumo::Nenhum : it->second;
}

void TcxGridMenu::setResumo(int pColuna, Resumo pResumo) { resumos_[pColuna] = pResumo; }

QString TcxGridMenu::Legenda(Resumo pResumo) {
    switch (pResumo) {
    case Resumo::Nenhum: return QStringLiteral("Nenhum");
    case Resumo::Soma: return QStringLiteral("Soma");
    case Resumo::Minimo: return QStringLiteral("Mínimo");
    case Resumo::Maximo: return QStringLiteral("Máximo");
    case Resumo::Contagem: return QStringLiteral("Contagem");
    case Resumo::Media: return QStringLiteral("Média");
    }
    return {};
}

QString TcxGridMenu::TextoRodape(int pColuna) const {
    const Resumo r = ResumoDe(pColuna);
    if (!grid_ || !grid_->model() || r == Resumo::Nenhum) return {};
    const QAbstractItemModel* modelo = grid_->model();
    const QLocale loc;
    // Count covers every row, numeric or not, while the other summaries skip non-numeric cells.
    // For cells 2, "x" and 4, count is 3, sum is 6, average is 3, minimum is 2 and maximum is 4.
    if (r == Resumo::Contagem) return loc.toString(modelo->rowCount());
    double soma = 0, menor = std::numeric_limits<double>::max(), maior = std::numeric_limits<double>::lowest();
    int n = 0;
    for (int l = 0; l < modelo->rowCount(); ++l) {
        bool ok = false;
        // Values are read in EditRole, so the numbers come from the data rather than from its
        // display formatting.
        const double v = modelo->data(modelo->index(l, pColuna), Qt::EditRole).toDouble(&ok);
        if (!ok) continue;
        soma += v;
        menor = std::min(menor, v);
        maior = std::max(maior, v);
        ++n;
    }
    // When no cell converts to a number, the result is empty rather than a zero.
    if (n == 0) return {};
    const double valor = r == Resumo::Soma ? soma : r == Resumo::Minimo ? menor : r == Resumo::Maximo ? maior : soma / n;
    // The default locale writes the value with two decimals, so 2.5 comes out as "2,50" in a
    // locale that uses a decimal comma.
    return loc.toString(valor, 'f', 2);
}

}  // namespace vtq::ui
