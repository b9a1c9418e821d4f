/*
 * Runs a modal search over the dataset of a TPesquisar and lets the operator pick one row, or
 * several when multiple choice is on. PesquisaModel exposes the dataset's rows as table cells
 * through the configured columns, or through every field when none are configured, with a leading
 * check column in multiple mode. TfrmPesquisar places the search controls, grid and buttons inside
 * the client area of a TWallpaperIntegrador frame. A search calls Consultar, then reloads the
 * model. Confirming moves the dataset cursor to the first chosen row and accepts the dialog.
 * DialogoPesquisaJanela::executar runs the dialog and copies out the chosen rows.
 */
#include "ui/kit/ufrmPesquisar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/kit/uWallpaperIntegrador.h"

namespace vtq::ui {

// Zero means no colour. A high byte of 0x80 marks a system colour, and only the tooltip background
// index is mapped. Any other nonzero high byte gives no colour. Otherwise the value is blue,
// green, red from high to low byte; for example 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
std::optional<QColor> corWindows(unsigned pCor) {
    if (pCor == 0) return std::nullopt;
    const unsigned alto = pCor >> 24;
    if (alto == 0x80) {
        // System colours: the tooltip background has a counterpart here; the others keep the default.
        constexpr unsigned kInfoBk = 0x18;
        if ((pCor & 0xFFu) == kInfoBk) return QApplication::palette().color(QPalette::ToolTipBase);
        return std::nullopt;
    }
    if (alto != 0) return std::nullopt;
    return QColor(int(pCor & 0xFFu), int((pCor >> 8) & 0xFFu), int((pCor >> 16) & 0xFFu));
}

namespace {

// Null values show as empty text and floating values go through formatNumber. A date-time whose
// time is exactly midnight shows as a date alone.
QString textoCelula(const QVariant& v) {
    if (v.isNull()) return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return vtq::db::formatNumber(v.toDouble());
    case QMetaType::QDateTime: {
        const QDateTime d = v.toDateTime();
        return d.time() == QTime(0, 0) ? d.toString(QStringLiteral("dd/MM/yyyy"))
                                       : d.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    default:
        return v.toString();
    }
}

// Walks from the first record with next() pLinha times, so the cost grows with the row number. A
// row past the end leaves the cursor at eof instead of failing.
void irParaLinha(vtq::db::OraQuery& ds, int pLinha) {
    ds.first();
    for (int i = 0; i < pLinha && !ds.eof(); ++i) ds.next();
}

}  // namespace

// ---- model ---------------------------------------------------------------------------------

PesquisaModel::PesquisaModel(vtq::erp::TPesquisar& pPesquisa, bool pMultipla, QObject* parent)
    : QAbstractTableModel(parent), pesquisa_(pPesquisa), multipla_(pMultipla), colunas_(pPesquisa.Colunas) {
    // Every column starts unresolved (-1), so data() shows nothing until recarregar() looks the
    // fields up.
    campos_.assign(colunas_.size(), -1);
}

// Rebuilds the column list and field indexes inside a model reset. The check is on
// pesquisa_.Colunas, not colunas_, so with no configured columns each reload takes the current
// statement's fields again, each 100 wide and titled by its name.
void PesquisaModel::recarregar() {
    beginResetModel();
    vtq::db::OraQuery* ds = pesquisa_.DataSet;
    const bool aberto = ds && ds->isOpen();
    if (pesquisa_.Colunas.empty() && aberto) {   // no columns named: every field of the statement
        colunas_.clear();
        for (const QString& c : ds->columnNames()) colunas_.push_back({c, c, 100});
    }
    campos_.clear();
    // Fields are matched by name; a missing field or a closed dataset leaves -1, which data()
    // renders as an empty cell.
    for (const auto& c : colunas_) campos_.push_back(aberto ? ds->fields().indexOf(c.Campo) : -1);
    linhas_ = aberto ? ds->recordCount() : 0;
    // Every reload drops all check marks, so a new search starts with nothing marked.
    marcas_.assign(size_t(linhas_), false);
    endResetModel();
}

std::vector<int> PesquisaModel::marcados() const {
    std::vector<int> out;
    for (int i = 0; i < linhas_; ++i)
        if (marcas_[size_t(i)]) out.push_back(i);
    return out;
}

void PesquisaModel::marcar(int pLinha, bool pMarcado) {
    // Ignored in single-choice mode and for rows outside the current result.
    if (!multipla_ || pLinha < 0 || pLinha >= linhas_) return;
    marcas_[size_t(pLinha)] = pMarcado;
    emit dataChanged(index(pLinha, 0), index(pLinha, 0), {Qt::CheckStateRole});
}

int PesquisaModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : linhas_; }

int PesquisaModel::columnCount(const QModelIndex& parent) const {
    // In multiple mode column 0 is the check column, so every data column is shifted right by one.
    return parent.isValid() ? 0 : int(colunas_.size()) + (multipla_ ? 1 : 0);
}

QVariant PesquisaModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= linhas_) return {};
    // A negative col can only be the check column, which answers just the check state.
    const int col = index.column() - (multipla_ ? 1 : 0);
    if (col < 0) {
        if (role == Qt::CheckStateRole) return marcas_[size_t(index.row())] ? Qt::Checked : Qt::Unchecked;
        return {};
    }
    // Display and tooltip get the same text, so a cut-off cell can be read in full on hover.
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const int campo = campos_[size_t(col)];
    if (campo < 0 || !pesquisa_.DataSet) return {};
    return textoCelula(pesquisa_.DataSet->value(index.row(), campo));
}

bool PesquisaModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the check column in multiple mode accepts edits, and only through the check state role.
    if (!multipla_ || role != Qt::CheckStateRole || index.column() != 0 || index.row() >= linhas_) return false;
    marcar(index.row(), value.toInt() == Qt::Checked);
    return true;
}

QVariant PesquisaModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    const int col = section - (multipla_ ? 1 : 0);
    if (col < 0 || col >= int(colunas_.size())) return {};
    const auto& c = colunas_[size_t(col)];
    // An empty title falls back to the field name.
    return c.Titulo.isEmpty() ? c.Campo : c.Titulo;
}

Qt::ItemFlags PesquisaModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (multipla_ && index.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

// ---- dialog --------------------------------------------------------------------------------

TfrmPesquisar::TfrmPesquisar(vtq::erp::TPesquisar& pPesquisa, int pIndice, const QString& pValorInicial,
                             bool pMultipla, QWidget* parent)
    : QDialog(parent),
      pesquisa_(pPesquisa),
      multipla_(pMultipla),
      indicePedido_(pIndice),
      indice_(new QComboBox(this)),
      valor_(new QLineEdit(this)),
      pesquisar_(new QPushButton(QStringLiteral("Pesquisar"), this)),
      aviso_(new QLabel(this)),
      grade_(new QTableView(this)),
      modelo_(new PesquisaModel(pPesquisa, pMultipla, this)),
      confirmar_(new QPushButton(QStringLiteral("Confirmar"), this)),
      cancelar_(new QPushButton(QStringLiteral("Cancelar"), this)) {
    setObjectName(QStringLiteral("frmPesquisar"));
    // Frameless: the frame panel draws the title band and handles moving and resizing.
    setWindowFlag(Qt::FramelessWindowHint);
    setWindowTitle(pPesquisa.Titulo);
    setModal(true);

    // The dialog is a top-level window, which the panel's constructor requires. The zero-margin
    // layout below makes the panel fill the whole dialog.
    WallpaperIntegrador1 = new TWallpaperIntegrador(this);
    WallpaperIntegrador1->setObjectName(QStringLiteral("WallpaperIntegrador1"));
    WallpaperIntegrador1->setTitulo(pPesquisa.Titulo);
    WallpaperIntegrador1->setSubTitulo(QStringLiteral("Integrador"));
    mostrarUsuarioLogado(*WallpaperIntegrador1);
    auto* moldura = new QVBoxLayout(this);
    moldura->setContentsMargins(0, 0, 0, 0);
    moldura->addWidget(WallpaperIntegrador1);
    // area_ is a child of the panel but in no layout; the event filter sets its geometry to the
    // panel's client rectangle.
    area_ = new QWidget(WallpaperIntegrador1);
    area_->setObjectName(QStringLiteral("pnlAreaCliente"));
    WallpaperIntegrador1->installEventFilter(this);   // the controls follow the client area

    indice_->setObjectName(QStringLiteral("cbxIndice"));
    indice_->addItems(pPesquisa.Legendas());
    // An index outside the combo's range leaves the combo's own default selection.
    if (pIndice >= 0 && pIndice < indice_->count()) indice_->setCurrentIndex(pIndice);
    valor_->setObjectName(QStringLiteral("edtValor"));
    valor_->setText(pValorInicial);
    for (QPushButton* b : {pesquisar_, confirmar_, cancelar_}) {
        b->setAutoDefault(false);   // Enter belongs to the value and the grid
        b->setDefault(false);
    }

    aviso_->setObjectName(QStringLiteral("lblAviso"));
    aviso_->setText(pPesquisa.Aviso);
    aviso_->setWordWrap(true);
    aviso_->setStyleSheet(QStringLiteral("QLabel { color: #8b0000; font-weight: bold; }"));
    // The warning takes no space when it is blank or only whitespace.
    aviso_->setVisible(!pPesquisa.Aviso.trimmed().isEmpty());

    grade_->setObjectName(QStringLiteral("grdPesquisa"));
    grade_->setModel(modelo_);
    grade_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade_->setSelectionMode(QAbstractItemView::SingleSelection);
    grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade_->setAlternatingRowColors(true);
    grade_->verticalHeader()->setVisible(false);
    grade_->verticalHeader()->setDefaultSectionSize(20);
    grade_->horizontalHeader()->setStretchLastSection(true);
    grade_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto* busca = new QHBoxLayout;
    busca->addWidget(new QLabel(QStringLiteral("Pesquisar por:"), this));
    busca->addWidget(indice_);
    busca->addWidget(valor_, 1);
    busca->addWidget(pesquisar_);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(confirmar_);
    botoes->addWidget(cancelar_);
    auto* l = new QVBoxLayout(area_);
    l->addLayout(busca);
    l->addWidget(aviso_);
    l->addWidget(grade_, 1);
    l->addLayout(botoes);

    // The background is painted only when corWindows yields a colour; otherwise the default
    // palette stays.
    if (const auto cor = corWindows(pPesquisa.CorFundo)) {
        QPalette p = area_->palette();
        p.setColor(QPalette::Window, *cor);
        area_->setPalette(p);
        area_->setAutoFillBackground(true);
    }

    // The grid's columns beside the frame's margins; room for the title beside the frame's lines,
    // and for the whole user line under the logo's edge.
    int largura = 60;
    // Example: columns 150 and 200 give 410; a user line with a size hint of 300 raises this to
    // 440; the clamp then lifts it to 660. The height is 420 plus the title band.
    for (const auto& c : pPesquisa.Colunas) largura += c.Largura;
    largura = std::max(largura, WallpaperIntegrador1->LabelUsuario()->sizeHint().width() + 140);
    resize(std::clamp(largura, 660, 1120), 420 + WallpaperIntegrador1->AlturaTitulo());

    connect(pesquisar_, &QPushButton::clicked, this, [this] { pesquisar(); });
    connect(confirmar_, &QPushButton::clicked, this, [this] { confirmar(); });
    connect(cancelar_, &QPushButton::clicked, this, &QDialog::reject);
    connect(grade_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (multipla_ && i.column() == 0) return;   // the check column toggles
        // Makes the clicked row current so that confirmar() picks it.
        grade_->setCurrentIndex(i);
        confirmar();
    });
    valor_->installEventFilter(this);
    indice_->installEventFilter(this);
    grade_->installEventFilter(this);

    // Loads columns and headers before any search. With an initial value the search runs at once.
    modelo_->recarregar();
    if (!pValorInicial.isEmpty()) pesquisar();
    atualizarBotoes();
    valor_->setFocus();
}

// Returns what Consultar reports. The model reset comes first, and the widths are applied after
// it: 24 for the check column and the configured width for each configured column. Columns taken
// from the statement keep the default width. When rows exist, the first data cell becomes current
// and the grid takes focus.
bool TfrmPesquisar::pesquisar() {
    // Without captions the combo is empty: the index asked for still applies.
    const int indice = indice_->currentIndex() >= 0 ? indice_->currentIndex() : indicePedido_;
    const bool achou = pesquisa_.Consultar(indice, valor_->text());
    modelo_->recarregar();
    const int larguraCheck = 24;
    for (int i = 0; i < modelo_->columnCount(); ++i) {
        const int col = i - (multipla_ ? 1 : 0);
        if (col < 0) grade_->setColumnWidth(i, larguraCheck);
        else if (size_t(col) < pesquisa_.Colunas.size()) grade_->setColumnWidth(i, pesquisa_.Colunas[size_t(col)].Largura);
    }
    if (modelo_->rowCount() > 0) {
        grade_->setCurrentIndex(modelo_->index(0, multipla_ ? 1 : 0));
        grade_->setFocus();
    }
    atualizarBotoes();
    return achou;
}

// Marked rows win in multiple mode. Otherwise the current row is used, and the result is empty
// when nothing is current.
std::vector<int> TfrmPesquisar::linhasEscolhidas() const {
    if (multipla_) {
        std::vector<int> m = modelo_->marcados();
        if (!m.empty()) return m;
    }
    const QModelIndex atual = grade_->currentIndex();
    if (atual.isValid() && atual.row() < modelo_->rowCount()) return {atual.row()};
    return {};
}

// Positions the dataset on the first chosen row, so a caller reading the current record sees that
// row. With no row or no dataset it returns false and the dialog stays open.
bool TfrmPesquisar::confirmar() {
    const std::vector<int> linhas = linhasEscolhidas();
    if (linhas.empty() || !pesquisa_.DataSet) return false;
    irParaLinha(*pesquisa_.DataSet, linhas.front());
    accept();
    return true;
}

// Each chosen row becomes a map from field name to value over every field of the statement, not
// only the shown columns. The result is empty when the dataset is closed.
std::vector<std::map<QString, QVariant>> TfrmPesquisar::selecionados() const {
    std::vector<std::map<QString, QVariant>> out;
    const vtq::db::OraQuery* ds = pesquisa_.DataSet;
    if (!ds || !ds->isOpen()) return out;
    const QStringList& nomes = ds->columnNames();
    for (int linha : linhasEscolhidas()) {
        std::map<QString, QVariant> campos;
        for (int c = 0; c < nomes.size(); ++c) campos[nomes[c]] = ds->value(linha, c);
        out.push_back(std::move(campos));
    }
    return out;
}

void TfrmPesquisar::atualizarBotoes() { confirmar_->setEnabled(modelo_->rowCount() > 0); }

bool TfrmPesquisar::eventFilter(QObject* watched, QEvent* event) {
    // The panel's resize and show events keep area_ on the client rectangle; the events still pass
    // on.
    if (watched == WallpaperIntegrador1) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
            area_->setGeometry(WallpaperIntegrador1->RetanguloAreaCliente());
        return QDialog::eventFilter(watched, event);
    }
    // Enter in the value box or the combo runs the search, and Enter in the grid confirms. Both
    // are consumed so the dialog never handles them.
    if (event->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter && (watched == valor_ || watched == indice_)) {
            pesquisar();
            return true;
        }
        if (enter && watched == grade_) {
            confirmar();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Runs the dialog modally over the active window. It returns false on cancel and leaves
// pSelecionados untouched. On accept, pSelecionados (optional) receives the chosen rows while the
// dialog still exists.
bool DialogoPesquisaJanela::executar(vtq::erp::TPesquisar& pPesquisa, int pIndice, const QString& pValorInicial,
                                     bool pMultipla, std::vector<std::map<QString, QVariant>>* pSelecionados) {
    TfrmPesquisar dlg(pPesquisa, pIndice, pValorInicial, pMultipla, QApplication::activeWindow());
    if (dlg.exec() != QDialog::Accepted) return false;
    if (pSelecionados) *pSelecionados = dlg.selecionados();
    return true;
}

}  // namespace vtq::ui
