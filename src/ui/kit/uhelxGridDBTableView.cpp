/*
 * Copies the focused cell's value down its column through the dataset helper's walk, editing and
 * posting each record that differs.
 */
#include "ui/kit/uhelxGridDBTableView.h"

#include "platform/dataset/uhelDataSet.h"
#include "ui/kit/DataSetGrid.h"

namespace vtq::ui {

using vtq::dataset::ClientDataSet;

void THelxGridDBTableView::AplicarColuna(QProgressBar* progressBar) {
    Q_UNUSED(progressBar);
    ClientDataSet* ds = view_.dataSet();
    DataSetTableModel* model = view_.gridModel();
    // Besides the guards named in the header, there must also be a model and a focused column.
    if (!view_.editing() || !model || !ds || !vtq::dataset::helDataSet(*ds).PossuiRegistroAtual()) return;
    const int col = view_.focusedColumn();
    if (col < 0) return;
    GridColumn& column = model->column(col);
    // Read before the walk starts, because the walk moves the current record; read inside it, the
    // value would be each record's own.
    const QString fieldName = column.fieldName;
    const QVariant value = ds->fieldByName(fieldName).value();

    vtq::dataset::helDataSet(*ds).Percorrer(
        [&] {
            // Compares recNo against the grid's filter, so records the grid hides are skipped.
            if (model->filterActive() && !model->recordShown(ds->recNo())) return;
            auto field = ds->fieldByName(fieldName);
            if (field.value() == value) return;
            ds->edit();
            try {
                field.setValue(value);
                if (column.onValidate) {
                    QVariant shown = value;
                    QString errorText;
                    bool error = false;
                    column.onValidate(column, shown, errorText, error);
                }
                ds->post();
            } catch (...) {
                // The edit must be undone before rethrowing.
                ds->cancel();   // the walk's return to its first record would post it otherwise
                throw;
            }
        },
        true, vtq::dataset::DoPrimeiro, QString(), nullptr, true);
}

}  // namespace vtq::ui
