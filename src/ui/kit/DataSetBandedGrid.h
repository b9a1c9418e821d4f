#pragma once
// A grid over a client dataset whose columns sit in bands: a list of bands, each with a caption and
// an optional parent band, and the band each column belongs to. The bands are data the grid carries
// (its header still shows one row of column captions); the grid level caption names the level that
// shows the view.

#include <QString>
#include <QStringList>

#include <vector>

#include "ui/kit/DataSetGrid.h"

namespace vtq::ui {

struct GridBand {
    QString caption;
    int parent = -1;   // index in bands(); -1: an outermost band
};

class DataSetBandedGridView : public DataSetGridView {
public:
    using DataSetGridView::DataSetGridView;

    // Returns the new band's index; a parent that is not an earlier band makes it an outermost one.
    // sem chamador: addBand, bands
    int addBand(const QString& caption, int parent = -1);
    const std::vector<GridBand>& bands() const { return bands_; }
    // -1 (or any index that is not a band) takes the column out of every band.
    // sem chamador: setColumnBand
    void setColumnBand(int column, int band);
    int columnBand(int column) const;   // -1 when in none

    // Levels of bands: the longest chain of parent bands over all bands plus 1 (1 without bands).
    int bandDepth() const;
    // The captions of the column's band and of its ancestors, the outermost first.
    QStringList bandPath(int column) const;

    QString levelCaption;

private:
    std::vector<GridBand> bands_;
    std::vector<int> columnBands_;
};

}   // namespace vtq::ui
