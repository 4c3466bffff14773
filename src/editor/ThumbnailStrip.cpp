/*
 * Draws a model's cells in one row of square columns on a sideways-scrolling viewport whose scroll
 * bar value is the first visible column. It asks the ThumbnailLoader for the pictures of the view
 * and of the next view, cancels the tickets of columns farther off, and puts a delivered image
 * into the model only while the cell's ticket and path still match. Presses keep a current column
 * and, in a reorderable strip, a selection of several columns with an anchor for Shift ranges.
 * Drags carry column numbers tagged with the process id; drops emit signals naming a source
 * column, slot columns and a gap, or files, leaving the change itself to the receivers.
 */
#include "ThumbnailStrip.h"

#include "StripModel.h"
#include "ThumbnailLoader.h"
#include "document/Slideshow.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

const QColor CellBackground(224, 224, 224);
const QColor SelectedBackground(255, 255, 0);
const QColor Placeholder(192, 192, 192);
const QColor GridLine(160, 160, 160);
const QColor EmptyArea(176, 176, 176);
const QColor DropMark(0, 0, 128);
const QColor FaultWord(128, 0, 0);
// How often a drag held at either end of the strip scrolls it one column.
constexpr int AutoScrollMs = 250;

// The process id, a space and the numbers joined by commas.
QByteArray TaggedNumbers(const QList<int>& numbers) {
    // The process id lets UntaggedNumbers() turn away data dropped from another running instance;
    // e.g. columns 3 and 5 in process 4120 give "4120 3,5".
    QByteArray data = QByteArray::number(QCoreApplication::applicationPid()) + ' ';
    for (int i = 0; i < numbers.size(); ++i) {
        if (i > 0)
            data += ',';
        data += QByteArray::number(numbers.at(i));
    }
    return data;
}

// The numbers of TaggedNumbers, when the data came from this process and every number is one
// not below 0; otherwise none.
QList<int> UntaggedNumbers(const QByteArray& data) {
    // Exactly two space-separated parts are required; an empty list comes out as an empty second
    // part, whose split gives one empty piece that fails toInt(), so no numbers are returned.
    const QList<QByteArray> parts = data.split(' ');
    bool pidOk = false;
    if (parts.size() != 2 || parts[0].toLongLong(&pidOk) != QCoreApplication::applicationPid() ||
        !pidOk)
        return {};
    QList<int> numbers;
    for (const QByteArray& part : parts[1].split(',')) {
        bool ok = false;
        const int n = part.toInt(&ok);
        if (!ok || n < 0)
            return {};
        numbers.append(n);
    }
    return numbers;
}

const QColor BusyDot(96, 96, 96);
const QColor BusyDotFaint(150, 150, 150);

// Three dots across the middle of a cell whose picture is still being made; the dot of
// phase is dark, so that over successive paints the dots show the strip at work.
void DrawBusy(QPainter& painter, const QRect& square, int phase) {
    // The radius grows with the square, at least 2 pixels; for a 96-pixel square it is 4 and the
    // dot centres sit 16 pixels apart.
    const int radius = std::max(2, square.width() / 24);
    const int step = radius * 4;
    const QPoint centre = square.center();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        // The phase only grows; taken modulo 3 it picks which of the three dots is dark.
        painter.setBrush(i == phase % 3 ? BusyDot : BusyDotFaint);
        painter.drawEllipse(centre + QPoint((i - 1) * step, 0), radius, radius);
    }
    painter.restore();
}

} // namespace

// The drag format of a single source column, its data being TaggedNumbers() of that column.
const char* const ThumbnailStrip::SourceColumnMime = "application/x-orrisdeck-source-column";
// The drag format of slots dragged within the strip: the selected columns in TaggedNumbers() form.
const char* const ThumbnailStrip::SlotColumnsMime = "application/x-orrisdeck-slot-columns";

ThumbnailStrip::ThumbnailStrip(StripModel& model, ThumbnailLoader& loader, int cellPixels,
                               QWidget* parent)
    : QAbstractScrollArea(parent), model_(model), loader_(loader),
      cellPixels_(std::max(1, cellPixels)) {
    // The bar's value counts columns, not pixels, moving one column a step; updateScrollRange()
    // sets its range.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    horizontalScrollBar()->setSingleStep(1);
    // The busy timer runs only while paintEvent() finds a waiting cell; each tick moves the dark
    // dot on and repaints.
    busyTimer_.setInterval(250);
    connect(&busyTimer_, &QTimer::timeout, this, [this] {
        ++busyPhase_;
        viewport()->update();
    });
    autoScroll_ = new QTimer(this);
    autoScroll_->setInterval(AutoScrollMs);
    connect(autoScroll_, &QTimer::timeout, this, &ThumbnailStrip::autoScrollStep);
    connect(&model_, &StripModel::changed, this, [this] {
        // A list filled anew, or cells gone: the several selected cells are one again.
        if (model_.generation() != generation_ ||
            (!selected_.isEmpty() && selected_.last() >= model_.count())) {
            generation_ = model_.generation();
            dropSelection();
        }
        // Range, repaint and loads follow every change, since the count or the paths may differ.
        updateScrollRange();
        viewport()->update();
        LoadVisibleThumbnails();
    });
    connect(&model_, &StripModel::cellChanged, this, &ThumbnailStrip::updateCell);
    connect(&loader_, &ThumbnailLoader::ready, this, &ThumbnailStrip::pictureReady);
    connect(&loader_, &ThumbnailLoader::pictureInvalidated, this,
            &ThumbnailStrip::pictureInvalidated);
    connect(&loader_, &ThumbnailLoader::allInvalidated, this, [this] {
        // Every picture is forgotten, not only those in view, since all were made the other way
        // round; then the view asks for its pictures anew.
        model_.forgetAllPictures();
        LoadVisibleThumbnails();
    });
}

void ThumbnailStrip::setDropTarget(bool enabled) {
    setAcceptDrops(enabled);
    viewport()->setAcceptDrops(enabled);
}

void ThumbnailStrip::setCurrentColumn(int column) {
    // Moving to a column outside the selection collapses it and makes the column the Shift anchor
    // (-1 becomes 0); moving within it keeps the selection.
    if (!selected_.contains(column)) {
        anchor_ = std::max(0, column);
        dropSelection();
    }
    if (column == current_)
        return;
    const int old = current_;
    current_ = column;
    // Both the old and the new cell repaint, since the highlight moves.
    updateCell(old);
    updateCell(column);
}

QList<int> ThumbnailStrip::selectedColumns() const {
    // With no group selected, the current column alone is the selection, when it lies inside the
    // list.
    if (!selected_.isEmpty())
        return selected_;
    if (current_ >= 0 && current_ < model_.count())
        return {current_};
    return {};
}

void ThumbnailStrip::setSelection(QList<int> columns, int current) {
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    columns.erase(std::remove_if(columns.begin(), columns.end(),
                                 [this](int c) { return c < 0 || c >= model_.count(); }),
                  columns.end());
    // selected_ holds only groups of two or more that include the current column; a single choice
    // is kept by current_ alone, so a one-column or non-matching list is stored as empty.
    if (columns.size() <= 1 || !columns.contains(current))
        columns.clear();
    // Sizes first: Qt 6.4 compares two lists' items with memcmp even when one has no storage.
    const bool changed =
        selected_.size() != columns.size() || (!columns.isEmpty() && selected_ != columns);
    selected_ = columns;
    current_ = current;
    viewport()->update();
    if (changed)
        emit selectionChanged();
}

void ThumbnailStrip::dropSelection() {
    if (selected_.isEmpty())
        return;
    selected_.clear();
    viewport()->update();
    emit selectionChanged();
}

void ThumbnailStrip::selectColumns(const QList<int>& columns, int current) {
    setSelection(columns, current);
    anchor_ = std::max(0, current);
}

void ThumbnailStrip::setHighlightAlways(bool always) {
    highlightAlways_ = always;
    updateCell(current_);
}

bool ThumbnailStrip::highlightShown() const {
    // Without focus the current cell is drawn highlighted only when highlightAlways_ is set.
    return highlightAlways_ || hasFocus();
}

int ThumbnailStrip::firstVisibleColumn() const {
    return horizontalScrollBar()->value();
}

int ThumbnailStrip::visibleColumns() const {
    // A column cut off at the right edge counts: its picture is partly seen.
    return std::max(1, (viewport()->width() + cellPixels_ - 1) / cellPixels_);
}

// The wheel scrolls the strip sideways, a column a notch (a touchpad's finer steps add
// up to columns); the strip has no vertical scrolling for it to do.
void ThumbnailStrip::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    // The larger axis decides, so a sideways swipe scrolls too; a wheel notch is 120 eighths of a
    // degree, and the sign is turned so that rolling down scrolls right.
    wheelEighths_ -= std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y();
    const int columns = wheelEighths_ / 120;
    // The remainder is kept: e.g. three touchpad deltas of 40 scroll one column, on the third.
    wheelEighths_ -= columns * 120;
    if (columns != 0)
        scrollToColumn(horizontalScrollBar()->value() + columns);
    event->accept();
}

void ThumbnailStrip::scrollToColumn(int column) {
    // setValue() clamps to the bar's range and, on a change, brings scrollContentsBy().
    horizontalScrollBar()->setValue(column);
}

void ThumbnailStrip::ensureColumnVisible(int column) {
    // Only whole columns count here, unlike visibleColumns(), so a column cut off at the right is
    // scrolled fully in; e.g. with 5 whole columns from 10, column 16 scrolls the strip to 12.
    const int whole = std::max(1, viewport()->width() / cellPixels_);
    if (column < firstVisibleColumn())
        scrollToColumn(column);
    else if (column >= firstVisibleColumn() + whole)
        scrollToColumn(column - whole + 1);
}

int ThumbnailStrip::gapAt(const QPoint& viewportPoint) const {
    // Half a cell is added so a point in a cell's right half names the gap after it; e.g. with
    // 100-pixel cells from column 4, x 160 gives gap 6. The clamp allows count(), the gap after
    // the last cell.
    const int x = std::max(0, viewportPoint.x());
    return std::clamp(firstVisibleColumn() + (x + cellPixels_ / 2) / cellPixels_, 0,
                      model_.count());
}

int ThumbnailStrip::columnAt(const QPoint& viewportPoint) const {
    // Points left of the viewport, as in a drag, map to the first visible column; the result may
    // equal count(), which callers take as past the last cell.
    if (viewportPoint.x() < 0)
        return firstVisibleColumn();
    const int column = firstVisibleColumn() + viewportPoint.x() / cellPixels_;
    return std::min(column, model_.count());
}

void ThumbnailStrip::redrawCell(int column) {
    if (column < 0 || column >= model_.count())
        return;
    // The picture is cleared so that the load that follows fills the cell again from the loader's
    // memory or a new request.
    model_.setPicture(column, QImage());
    LoadVisibleThumbnails();
}

void ThumbnailStrip::setCellPicture(int column, const QImage& picture) {
    if (column >= 0 && column < model_.count())
        model_.setCellPicture(column, picture);
}

void ThumbnailStrip::setMarked(int column, bool marked) {
    model_.setMarked(column, marked);
}

void ThumbnailStrip::refresh() {
    // Changes to the list made through the strip drop the selection first, since its column
    // numbers may no longer fit.
    dropSelection();
    model_.refresh();
}

void ThumbnailStrip::cellsInserted(int column, int n) {
    dropSelection();
    model_.cellsInserted(column, n);
}

void ThumbnailStrip::cellsRemoved(int column, int n) {
    dropSelection();
    model_.cellsRemoved(column, n);
}

void ThumbnailStrip::LoadVisibleThumbnails() {
    const int count = model_.count();
    // first is clamped so a list shorter than the scroll position asks for nothing.
    const int first = std::min(firstVisibleColumn(), count);
    const int shown = visibleColumns();
    const int end = std::min(count, first + shown);
    // The next view is asked for too, behind the cells in view, so that scrolling on finds
    // its pictures ready; everything farther away is dropped.
    const int ahead = std::min(count, end + shown);
    // Tickets of columns before the view or beyond the next view are taken from the model and
    // cancelled; e.g. 5 columns in view from 10 out of 40 keep columns 10 to 19 (10 to 14 in view)
    // and drop the rest.
    for (const quint64 ticket : model_.dropTickets(0, first) + model_.dropTickets(ahead, count))
        loader_.cancel(ticket);
    for (int column = first; column < ahead; ++column) {
        if (!model_.needsPicture(column))
            continue;
        const QString path = model_.path(column);
        // A picture already made, perhaps for the other strip, is set at once without a request.
        const QImage made = loader_.cached(path);
        if (!made.isNull())
            model_.setPicture(column, made, loader_.cachedFault(path));
        else
            model_.setTicket(column, loader_.request(path, column < end));
    }
}

void ThumbnailStrip::pictureReady(quint64 ticket, const QString& path, const QImage& cell,
                                  const PictureFault& fault) {
    const int first = firstVisibleColumn();
    // The search covers the view and the next one, the range LoadVisibleThumbnails() asks for; a
    // result for a column outside it is dropped.
    const int last = std::min(model_.count(), first + 2 * visibleColumns());
    for (int column = first; column < last; ++column) {
        // Both ticket and path must match, so a cell since given another picture ignores an old
        // result.
        if (model_.cell(column).ticket == ticket && model_.path(column) == path) {
            model_.takePicture(column, ticket, cell, fault);
            return;
        }
    }
}

QString ThumbnailStrip::cellToolTip(int column) {
    if (column < 0 || column >= model_.count())
        return QString();
    const QString caption = model_.caption(column);
    const PictureFault& fault = model_.cell(column).fault;
    if (!fault.isFault())
        return caption;
    // The fault's reason goes on its own line under the caption.
    return caption.isEmpty() ? fault.reason : caption + QLatin1Char('\n') + fault.reason;
}

void ThumbnailStrip::pictureInvalidated(const QString& path) {
    model_.forgetPicture(path);
    LoadVisibleThumbnails();
}

void ThumbnailStrip::updateScrollRange() {
    // The range stops so the last cell ends at the right edge; e.g. 40 cells with 5 whole columns
    // give 0 to 35, and a list shorter than a view gives 0 to 0.
    const int whole = std::max(1, viewport()->width() / cellPixels_);
    QScrollBar* bar = horizontalScrollBar();
    bar->setPageStep(whole);
    bar->setRange(0, std::max(0, model_.count() - whole));
}

void ThumbnailStrip::updateCell(int column) {
    // x is the cell's left edge in viewport pixels; only a cell at least partly inside the
    // viewport repaints.
    const int x = (column - firstVisibleColumn()) * cellPixels_;
    if (column >= 0 && x > -cellPixels_ && x < viewport()->width())
        viewport()->update(x, 0, cellPixels_, cellPixels_);
}

void ThumbnailStrip::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), EmptyArea);
    QFont captionFont = font();
    // Captions use a font one point smaller than the widget's, at least 6 points.
    captionFont.setPointSizeF(std::max(6.0, captionFont.pointSizeF() - 1));
    painter.setFont(captionFont);
    const QFontMetrics metrics(captionFont);
    // The picture square's side is the loader's thumbnail size rounded up, centred in each cell.
    const int side = int(std::ceil(loader_.thumbSize()));
    const int first = firstVisibleColumn();
    // A list shorter than a view (a source folder that could not be listed) still shows a
    // view of empty cells.
    const int end = std::min(std::max(model_.count(), StripColumns), first + visibleColumns());
    bool busy = false;
    for (int column = first; column < end; ++column) {
        const QRect rect((column - first) * cellPixels_, 0, cellPixels_, cellPixels_);
        const bool selected = (column == current_ || selected_.contains(column)) &&
                              highlightShown() && column < model_.count();
        const QColor background = selected ? SelectedBackground : CellBackground;
        painter.fillRect(rect, background);
        // Columns past the list are grey placeholders with grid lines, but no highlight, caption
        // or drop frame.
        if (column >= model_.count()) {
            painter.fillRect(
                QRect(QPoint(rect.x() + (cellPixels_ - side) / 2, (cellPixels_ - side) / 2),
                      QSize(side, side)),
                Placeholder);
            painter.setPen(GridLine);
            painter.drawLine(rect.topRight(), rect.bottomRight());
            painter.drawLine(rect.bottomLeft(), rect.bottomRight());
            continue;
        }

        const StripCell& cell = model_.cell(column);
        const QPoint corner(rect.x() + (cellPixels_ - side) / 2, (cellPixels_ - side) / 2);
        if (cell.picture.isNull()) {
            painter.fillRect(QRect(corner, QSize(side, side)), Placeholder);
            // A cell with a ticket but no picture is waiting for the loader: it gets the busy dots
            // and keeps the timer running.
            if (cell.ticket != 0) {
                DrawBusy(painter, QRect(corner, QSize(side, side)), busyPhase_);
                busy = true;
            }
        } else
            painter.drawImage(QPoint(rect.x() + (cellPixels_ - cell.picture.width()) / 2,
                                     (cellPixels_ - cell.picture.height()) / 2),
                              cell.picture);
        // The missing-picture placeholder says it itself; other faults leave a grey square
        // that says in a word what is wrong.
        if (cell.fault.isFault() && cell.fault.kind != PictureFault::Kind::Missing) {
            QFont bold = captionFont;
            bold.setBold(true);
            painter.setFont(bold);
            painter.setPen(FaultWord);
            painter.drawText(QRect(corner, QSize(side, side)).adjusted(4, 4, -4, -4),
                             Qt::AlignCenter | Qt::TextWordWrap, cell.fault.word());
            painter.setFont(captionFont);
        }

        const QString caption = model_.caption(column);
        if (!caption.isEmpty()) {
            const QString text = metrics.elidedText(caption, Qt::ElideRight, cellPixels_ - 6);
            const QRect textRect(rect.x() + 2, rect.bottom() - metrics.height() - 1,
                                 metrics.horizontalAdvance(text) + 4, metrics.height());
            // The caption sits on a band of the cell's background at its bottom-left, over the
            // picture, so it stays readable; a marked cell's caption is red.
            painter.fillRect(textRect, background);
            painter.setPen(cell.marked ? QColor(255, 0, 0) : QColor(0, 0, 0));
            painter.drawText(textRect, Qt::AlignCenter, text);
        }
        painter.setPen(GridLine);
        painter.drawLine(rect.topRight(), rect.bottomRight());
        painter.drawLine(rect.bottomLeft(), rect.bottomRight());
        if (column == dropColumn_) {
            painter.setPen(QPen(DropMark, 3));
            painter.drawRect(rect.adjusted(1, 1, -2, -2));
        }
    }
    // The timer runs only while some drawn cell is waiting, so an idle strip is not repainted
    // every 250 ms.
    if (busy && !busyTimer_.isActive())
        busyTimer_.start();
    else if (!busy)
        busyTimer_.stop();
    // Slots dragged along the strip go between two cells: a bar marks the gap.
    if (dropGap_ >= 0) {
        // Clamped 3 pixels in so the 6-pixel bar stays whole at either edge, also for a gap out of
        // view.
        const int x = std::clamp((dropGap_ - first) * cellPixels_, 3, viewport()->width() - 3);
        painter.fillRect(QRect(x - 3, 0, 6, viewport()->height()), DropMark);
    }
}

bool ThumbnailStrip::viewportEvent(QEvent* event) {
    // A cell's reason may have arrived since the pointer last moved: the tooltip is brought
    // up to date before it shows (the event goes on to the strip, which shows it).
    if (event->type() == QEvent::ToolTip)
        setToolTip(cellToolTip(columnAt(static_cast<QHelpEvent*>(event)->pos())));
    return QAbstractScrollArea::viewportEvent(event);
}

void ThumbnailStrip::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A new width changes the whole-column count, hence the range, and may bring more columns into
    // view.
    updateScrollRange();
    LoadVisibleThumbnails();
}

// The offsets are ignored: every scroll repaints the whole viewport from firstVisibleColumn().
void ThumbnailStrip::scrollContentsBy(int, int) {
    viewport()->update();
    LoadVisibleThumbnails();
    emit scrolled(firstVisibleColumn());
}

void ThumbnailStrip::mousePressEvent(QMouseEvent* event) {
    const int column = columnAt(event->position().toPoint());
    // A press past the last cell clears the drag start and changes nothing else.
    pressedColumn_ = -1;
    if (column >= model_.count())
        return;
    // Any click held back from an earlier press is dropped.
    pendingColumn_ = -1;
    if (event->button() == Qt::LeftButton) {
        pressLeft(column, event->modifiers());
        pressedColumn_ = column;
        pressPoint_ = event->position().toPoint();
        emit cellClicked(column);
    } else {
        // Other buttons only move the current column, which collapses a group unless it holds that
        // column.
        setCurrentColumn(column);
        emit cellRightClicked(column);
    }
}

void ThumbnailStrip::pressLeft(int column, Qt::KeyboardModifiers modifiers) {
    // A strip that cannot be reordered keeps to one selected column.
    if (!reorderable_) {
        setCurrentColumn(column);
        return;
    }
    QList<int> now = selectedColumns();
    if (modifiers & Qt::ShiftModifier) {
        // The anchor is clamped into the list, which may have shrunk since it was set; e.g. anchor
        // 2 and Shift+click on 6 select 2 to 6, and with Ctrl the earlier selection is added.
        const int from = std::clamp(anchor_, 0, model_.count() - 1);
        QList<int> range;
        for (int c = std::min(from, column); c <= std::max(from, column); ++c)
            range.append(c);
        if (modifiers & Qt::ControlModifier)
            range += now;
        setSelection(range, column);
    } else if (now.contains(column) && (now.size() > 1 || !(modifiers & Qt::ControlModifier))) {
        // The selected cells may be about to be dragged: the click's effect waits for the
        // release.
        current_ = column;
        viewport()->update();
        // Only with several selected must the release decide; a single selected cell is already
        // the selection.
        if (now.size() > 1) {
            pendingColumn_ = column;
            pendingToggle_ = modifiers & Qt::ControlModifier;
        }
    } else if (modifiers & Qt::ControlModifier) {
        // Ctrl+click on an unselected cell adds it; on the only selected cell it leaves that cell
        // current, since setSelection() stores no one-column group.
        if (!now.contains(column))
            now.append(column);
        setSelection(now, column);
        anchor_ = column;
    } else {
        setSelection({column}, column);
        anchor_ = column;
    }
}

void ThumbnailStrip::mouseReleaseEvent(QMouseEvent* event) {
    // A release finishes a held-back click only if the press set one and no drag began, since
    // mouseMoveEvent() clears pendingColumn_.
    const int column = pendingColumn_;
    pendingColumn_ = -1;
    if (column < 0 || event->button() != Qt::LeftButton)
        return;
    QList<int> now = selectedColumns();
    if (pendingToggle_ && now.size() > 1) {
        // Ctrl+click on a selected cell takes it out; the nearest selected cell before it
        // becomes the current one.
        now.removeAll(column);
        // setSelection() kept the columns sorted, so the loop ends on the largest selected column
        // below the removed one, or stays on the first when none is below; e.g. removing 5 from 2,
        // 5, 8 makes 2 current.
        int current = now.first();
        for (const int c : now) {
            if (c < column)
                current = c;
        }
        setSelection(now, current);
    } else {
        setSelection({column}, column);
    }
    // The anchor follows the final current column, and cellClicked() is sent again with it.
    anchor_ = current_;
    emit cellClicked(current_);
}

void ThumbnailStrip::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    const int column = columnAt(point);
    // The tooltip follows the cell under the pointer on every move, and is empty over placeholder
    // columns.
    setToolTip(cellToolTip(column));
    if ((dragSource_ || reorderable_) && pressedColumn_ >= 0 &&
        (event->buttons() & Qt::LeftButton) &&
        (point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        const int dragged = pressedColumn_;
        pressedColumn_ = -1;
        pendingColumn_ = -1;
        // A reorderable strip drags its whole selection as slots; otherwise only the pressed
        // column goes.
        if (reorderable_)
            startSlotDrag();
        else
            startDrag(dragged);
    }
}

void ThumbnailStrip::mouseDoubleClickEvent(QMouseEvent* event) {
    const int column = columnAt(event->position().toPoint());
    if (column < model_.count())
        emit cellDoubleClicked(column);
}

void ThumbnailStrip::keyReleaseEvent(QKeyEvent* event) {
    emit keyReleased(event->key());
    event->accept();
}

void ThumbnailStrip::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    // Focus decides whether the current cell is highlighted (highlightShown()), so it repaints.
    updateCell(current_);
    emit focusReceived();
}

void ThumbnailStrip::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    updateCell(current_);
}

void ThumbnailStrip::startDrag(int column) {
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(SourceColumnMime), SourceColumnData(column));
    // A plain-text copy of the column number goes along with the tagged data.
    mime->setText(QString::number(column));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    const QImage picture = model_.cell(column).picture;
    if (!picture.isNull())
        drag->setPixmap(QPixmap::fromImage(picture.scaled(64, 64, Qt::KeepAspectRatio)));
    // exec() blocks until the drag ends; dragFinished() says whether a target accepted the copy.
    const Qt::DropAction result = drag->exec(Qt::CopyAction);
    emit dragFinished(result == Qt::CopyAction);
}

void ThumbnailStrip::startSlotDrag() {
    const QList<int> columns = selectedColumns();
    if (columns.isEmpty())
        return;
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(SlotColumnsMime), SlotColumnsData(columns));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    // The current cell's picture stands for all the dragged slots.
    const QImage picture = model_.cell(current_).picture;
    if (!picture.isNull())
        drag->setPixmap(QPixmap::fromImage(picture.scaled(64, 64, Qt::KeepAspectRatio)));
    // Move is the default and Ctrl held asks for a copy (SlotDropAction()); the drop mark and
    // auto-scroll are cleared after exec() returns, whatever the outcome.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    clearDropMark();
}

QByteArray ThumbnailStrip::SlotColumnsData(const QList<int>& columns) {
    return TaggedNumbers(columns);
}

QList<int> ThumbnailStrip::SlotColumnsOf(const QMimeData* mime) {
    // Columns mean something only inside the program that started the drag.
    if (!mime->hasFormat(QLatin1String(SlotColumnsMime)))
        return {};
    return UntaggedNumbers(mime->data(QLatin1String(SlotColumnsMime)));
}

QByteArray ThumbnailStrip::SourceColumnData(int column) {
    return TaggedNumbers({column});
}

int ThumbnailStrip::SourceColumnOf(const QMimeData* mime) {
    // A source column means something only inside the program that started the drag.
    const QList<int> columns = UntaggedNumbers(mime->data(QLatin1String(SourceColumnMime)));
    return columns.size() == 1 ? columns.first() : -1;
}

bool ThumbnailStrip::acceptsDrag(const QDropEvent* event) const {
    const QMimeData* mime = event->mimeData();
    // Files given as URLs are accepted by every strip; slot columns only by a reorderable one.
    return SourceColumnOf(mime) >= 0 || mime->hasUrls() ||
           (reorderable_ && !SlotColumnsOf(mime).isEmpty());
}

namespace {

// Slots dragged along the strip are copied with Ctrl held and moved otherwise.
Qt::DropAction SlotDropAction(const QDropEvent* event) {
    return (event->modifiers() & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
}

} // namespace

void ThumbnailStrip::dragEnterEvent(QDragEnterEvent* event) {
    if (!acceptsDrag(event))
        return;
    // Slots are copied or moved by the Ctrl key; anything else is always a copy.
    const bool carriesSlots = reorderable_ && !SlotColumnsOf(event->mimeData()).isEmpty();
    event->setDropAction(carriesSlots ? SlotDropAction(event) : Qt::CopyAction);
    event->accept();
}

void ThumbnailStrip::dragMoveEvent(QDragMoveEvent* event) {
    if (!acceptsDrag(event))
        return;
    const bool carriesSlots = reorderable_ && !SlotColumnsOf(event->mimeData()).isEmpty();
    dragPoint_ = event->position().toPoint();
    // The point and the mark's kind are kept for autoScrollStep(), which places the mark again
    // after each scroll.
    dragGap_ = carriesSlots;
    showDropAt(dragPoint_, carriesSlots);
    // Held near either end, the drag scrolls the strip on to cells out of view.
    const int edge = std::max(12, cellPixels_ / 4);
    if (dragPoint_.x() < edge)
        autoScrollStep_ = -1;
    else if (dragPoint_.x() >= viewport()->width() - edge)
        autoScrollStep_ = 1;
    else
        autoScrollStep_ = 0;
    if (autoScrollStep_ == 0)
        autoScroll_->stop();
    else if (!autoScroll_->isActive())
        autoScroll_->start();
    event->setDropAction(carriesSlots ? SlotDropAction(event) : Qt::CopyAction);
    event->accept();
}

void ThumbnailStrip::showDropAt(const QPoint& point, bool gap) {
    if (gap) {
        const int at = gapAt(point);
        // Repaint only when the gap moves or a cell frame must give way to the bar.
        if (at != dropGap_ || dropColumn_ >= 0) {
            dropGap_ = at;
            dropColumn_ = -1;
            viewport()->update();
        }
        return;
    }
    const int column = columnAt(point);
    if (column != dropColumn_) {
        const int old = dropColumn_;
        dropColumn_ = column;
        updateCell(old);
        updateCell(column);
    }
}

void ThumbnailStrip::clearDropMark() {
    autoScroll_->stop();
    autoScrollStep_ = 0;
    if (dropColumn_ >= 0 || dropGap_ >= 0) {
        dropColumn_ = -1;
        dropGap_ = -1;
        viewport()->update();
    }
}

void ThumbnailStrip::autoScrollStep() {
    QScrollBar* bar = horizontalScrollBar();
    const int next = bar->value() + autoScrollStep_;
    // Stops at either end of the range, or once the pointer has left the edge zone.
    if (autoScrollStep_ == 0 || next < bar->minimum() || next > bar->maximum()) {
        autoScroll_->stop();
        return;
    }
    scrollToColumn(next);
    // The pointer has not moved but the cells under it have, so the mark is placed again.
    showDropAt(dragPoint_, dragGap_);
}

void ThumbnailStrip::dragLeaveEvent(QDragLeaveEvent*) {
    clearDropMark();
}

void ThumbnailStrip::dropEvent(QDropEvent* event) {
    // The mark is cleared even for a drop that is then turned away.
    clearDropMark();
    if (!acceptsDrag(event))
        return;
    const QMimeData* mime = event->mimeData();
    // The cell under the point, count() past the last, is used for source and file drops; slot
    // drops use the gap instead.
    const int slot = columnAt(event->position().toPoint());
    // Slot data is checked first; in a strip that cannot be reordered it is ignored, so the drop
    // can only be a source column or files.
    if (const QList<int> columns = reorderable_ ? SlotColumnsOf(mime) : QList<int>();
        !columns.isEmpty()) {
        const Qt::DropAction action = SlotDropAction(event);
        event->setDropAction(action);
        event->accept();
        // The receivers do the move or copy; the strip reports only the columns, the gap and
        // whether Ctrl asked for a copy.
        emit slotsDropped(columns, gapAt(event->position().toPoint()), action == Qt::CopyAction);
    } else if (const int source = SourceColumnOf(mime); source >= 0) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        emit sourceDropped(source, slot);
    } else if (mime->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        emit filesDropped(mime->urls(), slot);
    }
}
