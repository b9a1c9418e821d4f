/*
 * Walks a ClientDataSet or an OraQuery record by record for THelDataSet, with optional filtering
 * and progress, and saves and restores the position. Percorrer parses the filter, posts a pending
 * edit on a client dataset and takes a bookmark and the control state. It then drives a
 * FilteredMoves, which moves the dataset as asked and keeps stepping past records the parsed
 * expression rejects. One restore lambda undoes the changes on both the normal and the exceptional
 * exit. SalvarPosicao and RestaurarPosicao work as a pair: the first disables controls, the second
 * re-enables them.
 */
#include "platform/dataset/uhelDataSet.h"

#include <optional>

#include "platform/dataset/FilterExpression.h"

namespace vtq::dataset {

namespace {

// The single WalkFeedback shared by every walk; it is null until setWalkFeedback installs one.
WalkFeedback* gFeedback = nullptr;

// A query is read-only here: nothing to post.
void postPending(db::OraQuery&) {}
// Posting first means the walk starts from a record that is no longer being edited.
void postPending(ClientDataSet& ds) {
    if (ds.state() == DataSetState::Edit || ds.state() == DataSetState::Insert) ds.post();
}

QStringList fieldNamesOf(const db::OraQuery& q) { return q.columnNames(); }
QStringList fieldNamesOf(const ClientDataSet& ds) { return ds.fieldNames(); }

// Moves over the records that pass the filter (all of them without one).
template <class DS>
class FilteredMoves {
public:
    FilteredMoves(DS& ds, const std::optional<FilterExpression>& filter) : ds_(ds), filter_(filter) {}

    void first() {
        ds_.first();
        skipForward();
    }
    void next() {
        ds_.next();
        skipForward();
    }
    void prior() {
        ds_.prior();
        skipBackward();
    }
    // Stops on the first record that passes, or at eof. first() and next() rely on it, and
    // Percorrer calls it directly for DoAtual so that the current record itself is tested.
    void skipForward() {
        while (!ds_.eof() && !passes()) ds_.next();
    }
    void skipBackward() {
        while (!ds_.bof() && !passes()) ds_.prior();
    }

private:
    bool passes() const {
        if (!filter_) return true;
        const int row = ds_.recNo();
        // The callback reads the row fixed before the call, by column index in fieldNamesOf order,
        // the same order the expression was parsed against.
        return filter_->matches([&](int col) { return ds_.value(row, col); });
    }

    DS& ds_;
    // Refers to the optional owned by Percorrer, which outlives this object.
    const std::optional<FilterExpression>& filter_;
};

}  // namespace

WalkFeedback* walkFeedback() { return gFeedback; }
void setWalkFeedback(WalkFeedback* feedback) { gFeedback = feedback; }

template <class DS>
void THelDataSet<DS>::Percorrer(const std::function<void()>& callback, bool disableControls, int mode,
                                const QString& filter, QObject* progressParent, bool showProgress) {
    const std::function<void()> visit = callback;
    const QString filterText = filter.trimmed();
    // A closed or empty dataset returns here, before the filter is parsed, so a filter that does
    // not parse raises nothing in that case.
    if (!PossuiRegistroAtual()) return;
    std::optional<FilterExpression> expression;
    // Parsing before anything is touched leaves the dataset, the cursor and the controls unchanged
    // when it throws.
    if (!filterText.isEmpty()) expression = FilterExpression::parse(filterText, fieldNamesOf(ds_));

    postPending(ds_);
    Marca start = ds_.bookmark();
    const bool wereDisabled = ds_.controlsDisabled();
    WalkFeedback* const fb = walkFeedback();
    if (fb) fb->beginBusyCursor();
    bool disabledHere = false;
    bool filterApplied = false;

    // Undoes only what this call changed: the controls only if they were enabled on entry, and the
    // filter only if it was set here. The bookmark is freed in every case but is followed only
    // while it is still valid.
    auto restore = [&] {
        if (progressParent && fb) fb->setControlEnabled(progressParent, true);
        if (filterApplied) {
            ds_.filtered = false;
            ds_.filter.clear();
        }
        if (showProgress && fb) fb->freeProgress();
        if (fb) fb->endBusyCursor();
        if (ds_.bookmarkValid(start)) ds_.gotoBookmark(start);
        ds_.freeBookmark(start);
        if (disabledHere) ds_.enableControls();
    };
    auto report = [&] {
        // With recNo() 4 and 10 records, the bar reads 5 of 10.
        if (showProgress && fb) fb->reportProgress(progressParent, ds_.recordCount(), ds_.recNo() + 1);
    };

    try {
        if (disableControls && !wereDisabled) {
            ds_.disableControls();
            disabledHere = true;
        }
        if (expression) {
            ds_.filter = filterText;
            ds_.filtered = true;
            filterApplied = true;
        }
        if (progressParent && fb) fb->setControlEnabled(progressParent, false);

        FilteredMoves<DS> moves(ds_, expression);
        switch (mode) {
        case DoPrimeiro:
        // DoAtual starts from the current record, skipping forward to the first one that passes;
        // DoPrimeiro starts from the first record.
        case DoAtual:
            report();
            if (mode == DoPrimeiro) moves.first();
            else moves.skipForward();
            while (!ds_.eof()) {
                visit();
                moves.next();
                report();
            }
            break;
        case ParaTras:
            // Walks from the current record toward bof and, unlike the forward modes, reports no
            // progress before the first visit.
            moves.skipBackward();
            while (!ds_.bof()) {
                visit();
                moves.prior();
                report();
            }
            break;
        default:
            break;
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

template <class DS>
void THelDataSet<DS>::SalvarPosicao(Marca& marca, bool primeiro) {
    marca = ds_.bookmark();
    ds_.disableControls();
    if (primeiro) ds_.first();
}

template <class DS>
void THelDataSet<DS>::RestaurarPosicao(Marca& marca, bool liberar) {
    try {
        // An unset or stale bookmark, or a closed dataset, leaves the position unchanged and the
        // bookmark unfreed. A std::exception from going back is swallowed, so the controls are
        // still re-enabled.
        if (marca.isSet() && ds_.bookmarkValid(marca) && ds_.isOpen()) {
            ds_.gotoBookmark(marca);
            if (liberar) ds_.freeBookmark(marca);
        }
    } catch (const std::exception&) {
    }
    if (ds_.controlsDisabled()) ds_.enableControls();
}

// The members are compiled here for these two types only, which the header's extern declarations
// rely on.
template class THelDataSet<ClientDataSet>;
template class THelDataSet<db::OraQuery>;

}  // namespace vtq::dataset
