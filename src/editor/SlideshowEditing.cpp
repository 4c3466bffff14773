/*
 * Turns the strips' mouse, key, drop and menu signals into edits of the slide list. Each handler
 * first has SlideListEdits (edits_) change the slides, then tells the slideshow strip which cells
 * were inserted, removed or redrawn, moves its current column, marks source cells and points the
 * details panel at the chosen picture. SelectedSource, SelectedSlide and SelectedSlides in
 * EditorSelection are written by some handlers and read by later ones, so a selection must be set
 * before the edit that reads it. connectStrips must have run before any strip signal reaches these
 * handlers, and the export checks depend on setSlideshowName having been given a name source.
 */
#include "SlideshowEditing.h"

#include "DroppedFiles.h"
#include "EditorChange.h"
#include "EditorSelection.h"
#include "SelectionDetails.h"
#include "StripPanel.h"
#include "ThumbnailStrip.h"
#include "document/SlideshowNames.h"
#include "platform/BusyPointer.h"
#include "platform/ControlStates.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"

#include <algorithm>

// Holds references to the shared slideshow, selection, states, dialogs, strips and details, so
// these must outlive it; edits_ is built over the same slideshow.
SlideshowEditing::SlideshowEditing(Slideshow& slideshow, EditorSelection& selection,
                                   ControlStates& states, Dialogs& dialogs, StripPanel& strips,
                                   SelectionDetails& details, QObject* parent)
    : QObject(parent), slideshow_(slideshow), selection_(selection), states_(states),
      dialogs_(dialogs), strips_(strips), details_(details), edits_(slideshow) {}

void SlideshowEditing::connectStrips() {
    ThumbnailStrip* source = strips_.sourceStrip();
    ThumbnailStrip* slides = strips_.slideshowStrip();
    // A left click only selects the source cell; a right click also appends it, through
    // SourcePressed with leftButton false.
    connect(source, &ThumbnailStrip::cellClicked, this,
            [this](int column) { SourcePressed(column, true); });
    connect(source, &ThumbnailStrip::cellRightClicked, this,
            [this](int column) { SourcePressed(column, false); });
    connect(source, &ThumbnailStrip::dragFinished, this, &SlideshowEditing::DragFinished);
    // On the slideshow strip, left and right clicks alike only select the slot.
    connect(slides, &ThumbnailStrip::cellClicked, this, &SlideshowEditing::SlotPressed);
    connect(slides, &ThumbnailStrip::cellRightClicked, this, &SlideshowEditing::SlotPressed);
    connect(slides, &ThumbnailStrip::sourceDropped, this, &SlideshowEditing::OLEDragDrop);
    connect(slides, &ThumbnailStrip::filesDropped, this, &SlideshowEditing::FilesDropped);
    connect(slides, &ThumbnailStrip::slotsDropped, this, &SlideshowEditing::SlotsDropped);
    // The slots selected together follow the strip, whatever changed them.
    connect(slides, &ThumbnailStrip::selectionChanged, this,
            [this, slides] { selection_.SelectedSlides = slides->selectedColumns(); });
    connect(slides, &ThumbnailStrip::keyReleased, this, &SlideshowEditing::KeyReleased);
    // A double-click on either strip is passed on as previewRequested; the receiver picks the
    // picture from the selection.
    for (ThumbnailStrip* strip : {source, slides})
        connect(strip, &ThumbnailStrip::cellDoubleClicked, this,
                &SlideshowEditing::previewRequested);
    connect(&strips_, &StripPanel::filled, this, &SlideshowEditing::StripFilled);
}

// After a strip is refilled, its selection goes back to column 0 and the details show that first
// picture.
void SlideshowEditing::StripFilled(StripKind kind) {
    if (kind == StripKind::Source) {
        selection_.SelectedSource = 0;
        strips_.sourceStrip()->setCurrentColumn(0);
    } else {
        selection_.SelectedSlide = 0;
        strips_.slideshowStrip()->setCurrentColumn(0);
    }
    details_.SelectPic(kind, 0);
}

void SlideshowEditing::SlidesRestored(int slot) {
    ThumbnailStrip* strip = strips_.slideshowStrip();
    // Undo or Redo can change any slot, so every cell is redrawn rather than only the one changed.
    strip->refresh();
    // Keeps slot inside the list: with 5 slots, a restored slot of 7 becomes 4.
    slot = std::clamp(slot, 0, int(slideshow_.slides.size()) - 1);
    // Play is enabled only while some slot holds a picture, which lastFilledSlot reports as an
    // index of 0 or more.
    if (slideshow_.lastFilledSlot() >= 0)
        states_.EnableControl(QStringLiteral("menuPlay"));
    else
        states_.DisableControl(QStringLiteral("menuPlay"));
    showSlot(slot);
    strip->ensureColumnVisible(slot);
}

bool SlideshowEditing::isExported() const {
    // With no name source set, the slideshow counts as not exported.
    return slideshowName_ && SlideshowNames::IsExportName(slideshowName_());
}

// After an edit that put pictures in: the slideshow can be saved and played.
void SlideshowEditing::slideshowEdited() {
    // Saving and playing are enabled only when there are slides, but the changed flag is set in
    // either case.
    if (!slideshow_.slides.isEmpty()) {
        MarkSlideshowChanged(slideshow_, states_);
        states_.EnableControl(QStringLiteral("menuPlay"));
    }
    slideshow_.SlideshowChanged = true;
}

void SlideshowEditing::showSlot(int slot) {
    selection_.SelectedSlide = slot;
    ThumbnailStrip* strip = strips_.slideshowStrip();
    strip->setCurrentColumn(slot);
    // SelectedSlides is read back from the strip after the current column moves, so it matches
    // what the strip now shows.
    selection_.SelectedSlides = strip->selectedColumns();
    details_.SelectPic(StripKind::Slideshow, slot);
}

// A slot at the end of a long slideshow becomes the last of the eight columns in view.
void SlideshowEditing::scrollToShow(int slot) {
    // With StripColumns at eight, slot 10 scrolls the strip to column 3, so that columns 3 to 10
    // are in view; slots 0 to 6 do not scroll it.
    if (slot >= StripColumns - 1)
        strips_.slideshowStrip()->scrollToColumn(slot - (StripColumns - 1));
}

void SlideshowEditing::SourcePressed(int column, bool leftButton) {
    // The selection is set before AppendPic runs, because AppendPic reads SelectedSource.
    selection_.SelectedSource = column;
    strips_.sourceStrip()->setCurrentColumn(column);
    details_.SelectPic(StripKind::Source, column);
    if (!leftButton)
        AppendPic();
}

void SlideshowEditing::SlotPressed(int column) {
    showSlot(column);
}

void SlideshowEditing::AppendPic() {
    const QStringList& sources = strips_.SourceList();
    const int source = selection_.SelectedSource;
    // An out-of-range column or a source cell with no path adds nothing.
    if (source < 0 || source >= sources.size() || sources.at(source).isEmpty())
        return;
    const int before = int(slideshow_.slides.size());
    const int target = edits_.AppendPicture(sources.at(source));
    ThumbnailStrip* strip = strips_.slideshowStrip();
    // A target equal to the old slide count means a new slot was added at the end, so the strip is
    // told of one inserted cell. Any other target is an existing slot that only needs redrawing.
    // With 5 slides, target 5 inserts and target 3 redraws cell 3.
    if (target == before)
        strip->cellsInserted(target, 1);
    else
        strip->redrawCell(target);
    strip->setCurrentColumn(target);
    // Marks the source cell as added to the slideshow.
    strips_.sourceStrip()->setMarked(source, true);
    scrollToShow(target);
    slideshowEdited();
}

void SlideshowEditing::OLEDragDrop(int sourceColumn, int slot) {
    const QStringList& sources = strips_.SourceList();
    if (sourceColumn < 0 || sourceColumn >= sources.size() || slot < 0)
        return;
    ThumbnailStrip* strip = strips_.slideshowStrip();
    // A drop right of the last slot opens a slot at the end for the picture.
    if (slot >= slideshow_.slides.size()) {
        // With 4 slots, a drop at slot 9 becomes slot 4, a new slot at the end.
        slot = int(slideshow_.slides.size());
        edits_.InsertSlot(slot);
        strip->cellsInserted(slot, 1);
    }
    selection_.SelectedSlide = slot;
    strip->setCurrentColumn(slot);
    // No change is marked here; DragFinished does that when the source strip reports a drop.
    edits_.DropPicture(slot, sources.at(sourceColumn));
    strip->redrawCell(slot);
    strips_.sourceStrip()->setMarked(sourceColumn, true);
}

void SlideshowEditing::DragFinished(bool dropped) {
    // With no drop, the details return to the source strip's current cell.
    if (!dropped) {
        details_.SelectPic(StripKind::Source, strips_.sourceStrip()->currentColumn());
        return;
    }
    slideshowEdited();
    // SelectedSlide here is the slot that OLEDragDrop set for the drop.
    details_.SelectPic(StripKind::Slideshow, selection_.SelectedSlide);
    strips_.slideshowStrip()->setFocus();
}

void SlideshowEditing::SlotsDropped(const QList<int>& columns, int gap, bool copy) {
    // An exported slideshow's slots are changed only through a new export.
    if (isExported())
        return;
    const SlideListEdits::Move move = edits_.MoveSlots(columns, gap, copy);
    // A drop that leaves the order as it was changes nothing on screen.
    if (!move.changed)
        return;
    ThumbnailStrip* strip = strips_.slideshowStrip();
    strip->refresh();
    QList<int> placed;
    // The moved or copied block is selected: a move.first of 6 with a count of 3 selects columns
    // 6, 7 and 8, with 6 current.
    for (int i = 0; i < move.count; ++i)
        placed.append(move.first + i);
    strip->selectColumns(placed, move.first);
    slideshowEdited();
    // showSlot comes after selectColumns so that SelectedSlides picks up the whole block.
    showSlot(move.first);
    // The last slot is brought into view first and the first slot second, so the first one stays
    // visible when the block is wider than the view.
    strip->ensureColumnVisible(move.first + move.count - 1);
    strip->ensureColumnVisible(move.first);
    strips_.showSlotEdited(move.first);
    strip->setFocus();
}

void SlideshowEditing::FilesDropped(const QList<QUrl>& urls, int slot) {
    // The busy pointer lasts for the whole sorting and loading.
    BusyPointer busy;
    const DroppedFiles files = SortDroppedFiles(urls);
    if (!files.pictures.isEmpty()) {
        ThumbnailStrip* strip = strips_.slideshowStrip();
        // A drop outside the list, past its end or at a negative slot, opens a new slot at the
        // end.
        if (slot >= slideshow_.slides.size() || slot < 0) {
            slot = int(slideshow_.slides.size());
            edits_.InsertSlot(slot);
            strip->cellsInserted(slot, 1);
        }
        const int opened = edits_.PlacePictures(slot, files.pictures);
        // PlacePictures reports how many slots it opened after slot; those cells are inserted from
        // slot + 1 on, and slot itself is redrawn. If it opened 2 slots after slot 2, cells 3 and
        // 4 are inserted.
        strip->cellsInserted(slot + 1, opened);
        strip->redrawCell(slot);
        slideshowEdited();
        showSlot(slot);
        strip->setFocus();
    }
    if (!files.refused.isEmpty()) {
        // The normal pointer is shown while the warning is open.
        const BusyPointer::Paused normal;
        dialogs_.message(files.refusalMessage(), QString(), Dialogs::Buttons::Ok,
                         Dialogs::Icon::Warning);
    }
}

void SlideshowEditing::KeyReleased(int key) {
    if (key != Qt::Key_Insert && key != Qt::Key_Delete)
        return;
    if (isExported())
        return;
    // The edit runs between FreezeControls and RestoreControls, as the menu commands do, and the
    // strip gets focus back afterwards.
    states_.FreezeControls();
    if (key == Qt::Key_Delete)
        DeletePic();
    else
        InsertPic();
    states_.RestoreControls();
    strips_.slideshowStrip()->setFocus();
}

void SlideshowEditing::MenuInsert() {
    states_.FreezeControls();
    InsertPic();
    states_.RestoreControls();
}

void SlideshowEditing::MenuDelete() {
    states_.FreezeControls();
    DeletePic();
    states_.RestoreControls();
    strips_.slideshowStrip()->setFocus();
}

void SlideshowEditing::MenuAdd() {
    AddAll();
}

void SlideshowEditing::InsertPic() {
    const int s = selection_.SelectedSlide;
    // The slot is inserted at SelectedSlide; a refused insertion changes nothing.
    if (!edits_.InsertSlot(s))
        return;
    ThumbnailStrip* strip = strips_.slideshowStrip();
    strip->cellsInserted(s, 1);
    strip->setCurrentColumn(s);
    MarkSlideshowChanged(slideshow_, states_);
    states_.EnableControl(QStringLiteral("menuPlay"));
    // With a slot added, there is now something to delete.
    states_.EnableControl(QStringLiteral("menuDeleteSlide"));
    strips_.showSlotEdited(s);
}

void SlideshowEditing::DeletePic() {
    ThumbnailStrip* strip = strips_.slideshowStrip();
    // The first visible column is remembered so that the view can be scrolled back to it after the
    // cells change.
    const int first = strip->firstVisibleColumn();
    const QList<int> doomed = selection_.editedSlots();
    QStringList removedPaths;
    // Picture names are collected before the deletion, while the slots still hold them.
    for (const int slot : doomed) {
        if (slot >= 0 && slot < slideshow_.slides.size())
            removedPaths.append(slideshow_.slides.at(slot).Name);
    }
    const SlideListEdits::Deletion deletion = edits_.DeleteSlots(doomed);
    if (deletion.removed) {
        // A single slot is removed from the strip as one cell; several slots mean a full redraw.
        if (doomed.size() == 1)
            strip->cellsRemoved(selection_.SelectedSlide, 1);
        else
            strip->refresh();
        // The first source cell of each picture loses its mark, even when another slot
        // still holds the picture: the mark is a note of what was added, not a count.
        for (const QString& path : removedPaths) {
            // indexOf finds only the first source cell with the path.
            const int source = strips_.SourceList().indexOf(path);
            if (!path.isEmpty() && source >= 0)
                strips_.sourceStrip()->setMarked(source, false);
        }
        selection_.SelectedSlide = deletion.selectedSlide;
        details_.SelectPic(StripKind::Slideshow, selection_.SelectedSlide);
    } else {
        // When nothing was removed, Play and Delete are disabled.
        states_.DisableControl(QStringLiteral("menuPlay"));
        states_.DisableControl(QStringLiteral("menuDeleteSlide"));
    }
    // The slideshow is marked changed whether or not anything was removed.
    MarkSlideshowChanged(slideshow_, states_);
    strip->scrollToColumn(first);
    // The scroll is restored and the thumbnails now in view are loaded.
    strip->LoadVisibleThumbnails();
    strip->setCurrentColumn(selection_.SelectedSlide);
    strips_.showSlotEdited(selection_.SelectedSlide);
}

void SlideshowEditing::AddAll() {
    BusyPointer busy;
    states_.FreezeControls();
    const QStringList sources = strips_.SourceList();
    // A negative result means nothing was added, and a message says so.
    const int first = edits_.AddAll(sources);
    if (first < 0) {
        const BusyPointer::Paused normal;
        dialogs_.message(QStringLiteral("No slides available"));
    } else {
        strips_.slideshowStrip()->refresh();
        ThumbnailStrip* sourceStrip = strips_.sourceStrip();
        // After a successful add, every source cell is marked as added.
        for (int j = 0; j < sources.size(); ++j)
            sourceStrip->setMarked(j, true);
        slideshowEdited();
        selection_.SelectedSlide = 0;
        strips_.slideshowStrip()->scrollToColumn(0);
        strips_.slideshowStrip()->setCurrentColumn(0);
    }
    // The details show slot 0 in both outcomes.
    details_.SelectPic(StripKind::Slideshow, 0);
    states_.RestoreControls();
}
