/*
 * Keeps one StripCell per list entry and checks it against the entry's current path on every read.
 * A picture or request made for a path that has since left the column is discarded. A thumbnail
 * request is recorded by setTicket and completed by takePicture with the same ticket; a dropped or
 * replaced ticket makes the result stale. List edits reach the cells through cellsInserted,
 * cellsRemoved, refresh or reset. The methods that write a cell by index first call alignCells, so
 * the cells match count().
 */
#include "StripModel.h"

#include "StripGeometry.h"

QString StripModel::caption(int column) const {
    return ThumbnailCaption(path(column));
}

void StripModel::alignCells() {
    // A list that grew or shrank without a word: cells past the end go, new ones start empty.
    if (cells_.size() != count())
        cells_.resize(count());
}

const StripCell& StripModel::cell(int column) {
    alignCells();
    StripCell& c = cells_[column];
    // Only a cell holding a picture or a wait for another path is cleared. marked survives, so the
    // red caption stays with its column.
    if (c.madeFor != path(column) && (!c.picture.isNull() || c.ticket != 0)) {
        c = StripCell{QImage(), QString(), 0, c.marked, false, PictureFault()};
    }
    return c;
}

bool StripModel::needsPicture(int column) {
    const StripCell& c = cell(column);
    // Going through cell() means a stale cell counts as needing a picture again.
    return !path(column).isEmpty() && c.picture.isNull() && c.ticket == 0;
}

void StripModel::setTicket(int column, quint64 ticket) {
    alignCells();
    cells_[column].ticket = ticket;
    // madeFor records the requested path now, so cell() keeps the wait only while the column still
    // shows that path.
    cells_[column].madeFor = path(column);
}

bool StripModel::takePicture(int column, quint64 ticket, const QImage& picture,
                             const PictureFault& fault) {
    alignCells();
    // A column now out of range, or a cell whose ticket was dropped or replaced, rejects the
    // result.
    if (column < 0 || column >= cells_.size() || cells_[column].ticket != ticket)
        return false;
    cells_[column].ticket = 0;
    cells_[column].picture = picture;
    cells_[column].fault = fault;
    emit cellChanged(column);
    return true;
}

void StripModel::setPicture(int column, const QImage& picture, const PictureFault& fault) {
    alignCells();
    StripCell& c = cells_[column];
    c.picture = picture;
    c.fault = fault;
    c.madeFor = path(column);
    c.ticket = 0;
    c.turned = false;
    emit cellChanged(column);
}

void StripModel::setCellPicture(int column, const QImage& picture) {
    setPicture(column, picture);
    // Set after setPicture, which clears it.
    cells_[column].turned = true;
}

void StripModel::forgetPicture(const QString& path) {
    alignCells();
    for (int i = 0; i < cells_.size(); ++i) {
        // A turned preview survives one forget: only its flag is cleared, so a second forget for
        // the same path clears the picture.
        if (cells_[i].madeFor == path && !cells_[i].turned) {
            cells_[i].picture = QImage();
            cells_[i].fault = PictureFault();
            cells_[i].ticket = 0;
            emit cellChanged(i);
        } else if (cells_[i].madeFor == path) {
            cells_[i].turned = false; // the next fetch replaces the preview
        }
    }
}

void StripModel::forgetAllPictures() {
    for (StripCell& c : cells_)
        c = StripCell{QImage(), QString(), 0, c.marked, false, PictureFault()};
    emit changed();
}

void StripModel::setMarked(int column, bool marked) {
    alignCells();
    if (column < 0 || column >= cells_.size())
        return;
    cells_[column].marked = marked;
    emit cellChanged(column);
}

bool StripModel::marked(int column) const {
    // Const, so no alignCells here; columns outside the cells read as unmarked.
    return column >= 0 && column < cells_.size() && cells_[column].marked;
}

QVector<quint64> StripModel::dropTickets(int from, int to) {
    alignCells();
    QVector<quint64> dropped;
    // Half-open range [from, to) clamped to the cells: dropTickets(-2, 3) with five waiting cells
    // returns the tickets of columns 0, 1 and 2.
    for (int i = std::max(0, from); i < std::min(to, int(cells_.size())); ++i) {
        if (cells_[i].ticket != 0) {
            dropped.append(cells_[i].ticket);
            cells_[i].ticket = 0;
        }
    }
    return dropped;
}

void StripModel::reset() {
    // Clearing before resizing drops every cell, marks included; the new generation tells earlier
    // work apart.
    cells_.clear();
    cells_.resize(count());
    ++generation_;
    emit changed();
}

void StripModel::refresh() {
    alignCells();
    emit changed();
}

void StripModel::cellsInserted(int column, int n) {
    if (n <= 0)
        return;
    // With ten cells, cellsInserted(3, 2) moves old columns 3..9 to 5..11 with their pictures and
    // leaves two empty cells at 3 and 4.
    cells_.insert(std::clamp(column, 0, int(cells_.size())), n, StripCell());
    alignCells();
    emit changed();
}

void StripModel::cellsRemoved(int column, int n) {
    column = std::clamp(column, 0, int(cells_.size()));
    // Both are clamped: with ten cells, cellsRemoved(8, 5) removes only columns 8 and 9.
    n = std::clamp(n, 0, int(cells_.size()) - column);
    cells_.remove(column, n);
    alignCells();
    emit changed();
}

QString SourceStripModel::path(int column) const {
    // An index outside the list reads as an empty entry.
    return column >= 0 && column < SourceList.size() ? SourceList.at(column) : QString();
}

void SourceStripModel::setSourceList(const QStringList& paths) {
    SourceList = paths;
    reset();
}

QString SlideStripModel::path(int column) const {
    return column >= 0 && column < slides_.size() ? slides_.at(column).Name : QString();
}
