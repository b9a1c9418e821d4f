/*
 * Keeps the banded grid's band tree and its column-to-band map: bands are appended with a checked
 * parent index, each column maps to a band or -1, and depth and caption paths come from walking
 * parent links up to an outermost band.
 */
#include "ui/kit/DataSetBandedGrid.h"

#include <algorithm>

namespace vtq::ui {

int DataSetBandedGridView::addBand(const QString& caption, int parent) {
    // Parents come before their children, so a chain of parents always ends.
    if (parent < 0 || parent >= int(bands_.size())) parent = -1;
    bands_.push_back(GridBand{caption, parent});
    return int(bands_.size()) - 1;
}

void DataSetBandedGridView::setColumnBand(int column, int band) {
    if (column < 0) return;
    // Setting column 5 on an empty map grows it to six entries, leaving columns 0 to 4 in no band.
    if (column >= int(columnBands_.size())) columnBands_.resize(size_t(column) + 1, -1);
    columnBands_[size_t(column)] = band >= 0 && band < int(bands_.size()) ? band : -1;
}

int DataSetBandedGridView::columnBand(int column) const {
    return column >= 0 && column < int(columnBands_.size()) ? columnBands_[size_t(column)] : -1;
}

int DataSetBandedGridView::bandDepth() const {
    int longest = 0;
    for (const GridBand& b : bands_) {
        int chain = 0;
        // Each step moves to a lower index, so the walk ends; a band two links below an outermost
        // one counts 2, giving a depth of 3.
        for (int p = b.parent; p >= 0; p = bands_[size_t(p)].parent) ++chain;
        longest = std::max(longest, chain);
    }
    return longest + 1;
}

QStringList DataSetBandedGridView::bandPath(int column) const {
    QStringList path;
    // Prepending while walking upward puts the outermost caption first.
    for (int b = columnBand(column); b >= 0; b = bands_[size_t(b)].parent) path.prepend(bands_[size_t(b)].caption);
    return path;
}

}   // namespace vtq::ui
