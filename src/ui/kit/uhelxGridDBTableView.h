#pragma once
// Grid helper: AplicarColuna copies the value of the focused cell into the same column of every
// record the grid shows, record by record through the dataset helper's walk (controls frozen, from
// the first record, the progress window shown). Records the grid's filter hides and records already
// holding the value are left alone; each other record is edited, passed to the column's validation
// handler and posted. Nothing happens on a view that does not allow editing, without a dataset or
// without a current record. A failure ends the walk (the failing record's edit is cancelled) and
// reaches the caller.

class QProgressBar;

namespace vtq::ui {

class DataSetGridView;

class THelxGridDBTableView {
public:
    explicit THelxGridDBTableView(DataSetGridView& view) : view_(view) {}
    // The bar is not used: progress shows in the walk's own window.
    void AplicarColuna(QProgressBar* progressBar = nullptr);

private:
    DataSetGridView& view_;
};

}  // namespace vtq::ui
