#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QPoint>
#include <QTimer>
#include <QUrl>

class QMimeData;
class QTimer;
class StripModel;
class ThumbnailLoader;

// A strip of thumbnail cells in one row, scrolled sideways a column at a time. Used twice:
// the source strip (MSHFlexGrid1) and the slideshow strip (MSHFlexGrid2). It draws the cells
// of its model, asks the loader for the cells in view (and drops the requests of cells that
// left the view), and reports what the user does with the mouse; what that means for the
// slideshow is decided by whoever listens.
//
// A cell is a light grey square with the picture centred and the caption at its bottom left;
// the current cell is yellow while the highlight shows. A cell waiting for its picture shows
// the grey placeholder square.
class ThumbnailStrip : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Mime type of a source cell dragged to the slideshow strip: the process id and the
    // column, so that a drag from another running copy is not taken for one of ours.
    static const char* const SourceColumnMime;
    static QByteArray SourceColumnData(int column);
    // The column a drag carries, -1 when it carries none of this program's.
    static int SourceColumnOf(const QMimeData* mime);
    // Mime type of slots dragged along the slideshow strip: the process id and the columns.
    static const char* const SlotColumnsMime;
    static QByteArray SlotColumnsData(const QList<int>& columns);
    // The columns a drag along the strip carries, empty when it carries none of ours.
    static QList<int> SlotColumnsOf(const QMimeData* mime);

    ThumbnailStrip(StripModel& model, ThumbnailLoader& loader, int cellPixels,
                   QWidget* parent = nullptr);

    StripModel& model() { return model_; }
    int cellPixels() const { return cellPixels_; }

    // The source strip starts drags of its cells (copy only); the slideshow strip takes drops
    // of source cells and of files.
    void setDragSource(bool enabled) { dragSource_ = enabled; }
    void setDropTarget(bool enabled);
    // The slideshow strip: several cells can be selected (Shift+click a range, Ctrl+click one
    // more or one less), and the selected cells are dragged along the strip to a gap
    // between cells (moved, or copied with Ctrl held).
    void setReorderable(bool enabled) { reorderable_ = enabled; }

    int currentColumn() const { return current_; }
    // Marks column as the selected cell (yellow), -1 for none. Cells selected with it stay
    // selected when column is one of them; otherwise column alone is selected.
    void setCurrentColumn(int column);
    // The selected columns in order: the current one, or the several selected.
    QList<int> selectedColumns() const;
    // Selects columns (in any order), current among them.
    void selectColumns(const QList<int>& columns, int current);
    // The gap between cells a drop at a point of the viewport goes to: 0 before the first
    // cell, count() after the last.
    int gapAt(const QPoint& viewportPoint) const;
    // Whether the current cell's highlight shows also while the strip has not the focus.
    void setHighlightAlways(bool always);
    bool highlightShown() const;

    int firstVisibleColumn() const;
    int visibleColumns() const;
    // Scrolls so that column is the first visible column (as far as the strip goes).
    void scrollToColumn(int column);
    // Scrolls only when column is out of view, the least needed to bring it in.
    void ensureColumnVisible(int column);
    // The column at a point of the viewport: may be count() (right of the last cell).
    int columnAt(const QPoint& viewportPoint) const;

    // Redraws one cell, making its picture again (the slot's picture changed).
    void redrawCell(int column);
    // Shows picture in column until the cell is made again (a turned preview).
    void setCellPicture(int column, const QImage& picture);
    // Marks a source cell's caption red (or black again).
    void setMarked(int column, bool marked);
    // After the list changed: new or moved cells get their pictures, the rest stay.
    void refresh();
    void cellsInserted(int column, int n);
    void cellsRemoved(int column, int n);

    // Asks for the pictures of the cells in view and drops requests for cells out of view.
    void LoadVisibleThumbnails();

signals:
    void cellClicked(int column);
    void cellDoubleClicked(int column);
    // Any button but the left one.
    void cellRightClicked(int column);
    // The source strip's drag ended; dropped tells whether a strip took it.
    void dragFinished(bool dropped);
    // On the slideshow strip: a source cell dropped on slot (count() when right of the last).
    void sourceDropped(int sourceColumn, int slot);
    // On the slideshow strip: files dragged from elsewhere dropped on slot.
    void filesDropped(const QList<QUrl>& urls, int slot);
    // On the slideshow strip: its selected columns dragged to gap, copied or moved.
    void slotsDropped(const QList<int>& columns, int gap, bool copy);
    void keyReleased(int key);
    // The cells selected besides the current one changed (selectedColumns()).
    void selectionChanged();
    void focusReceived();
    // The first visible column changed, by the user or by a call.
    void scrolled(int firstColumn);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void updateScrollRange();
    void updateCell(int column);
    void pictureReady(quint64 ticket, const QString& path, const QImage& cell);
    void pictureInvalidated(const QString& path);
    void startDrag(int column);
    void startSlotDrag();
    bool acceptsDrag(const QDropEvent* event) const;
    void pressLeft(int column, Qt::KeyboardModifiers modifiers);
    void setSelection(QList<int> columns, int current);
    // The current cell alone is selected again.
    void dropSelection();
    void showDropAt(const QPoint& point, bool gap);
    void clearDropMark();
    void autoScrollStep();

    StripModel& model_;
    ThumbnailLoader& loader_;
    int cellPixels_;
    int current_ = 0;
    bool highlightAlways_ = true;
    bool dragSource_ = false;
    bool reorderable_ = false;
    int dropColumn_ = -1;
    int dropGap_ = -1;
    int pressedColumn_ = -1;
    // The selection besides current_ (empty: current_ alone), in order, and the cell a
    // Shift+click range starts from.
    QList<int> selected_;
    int anchor_ = 0;
    // A press on a selected cell that would collapse (plain) or shrink (Ctrl) the
    // selection does so on release, unless the cells were dragged.
    int pendingColumn_ = -1;
    bool pendingToggle_ = false;
    int generation_ = 0;
    // While a drag waits at either end of the strip, the strip scrolls a column a tick.
    QTimer* autoScroll_ = nullptr;
    int autoScrollStep_ = 0;
    QPoint dragPoint_;
    bool dragGap_ = false;
    int wheelEighths_ = 0; // wheel turn not yet a whole column (120 a notch)
    QPoint pressPoint_;
    // A cell whose picture is being made shows dots that move while the strip waits.
    QTimer busyTimer_;
    int busyPhase_ = 0;
};
