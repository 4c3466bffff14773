#pragma once

#include "SlideListEdits.h"
#include "StripPanel.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>

class ControlStates;
class Dialogs;
class SelectionDetails;
struct EditorSelection;

// The mouse, key and menu edits of the slideshow strip: dragging or dropping pictures onto
// a slot, dragging slots to another place, appending with a right-click, inserting and
// deleting slots (all the selected ones), adding all source pictures. It changes the slide list
// through SlideListEdits, then brings the strips, the menu states and the details in line; cells
// that only move keep their pictures.
class SlideshowEditing : public QObject {
    Q_OBJECT
public:
    SlideshowEditing(Slideshow& slideshow, EditorSelection& selection, ControlStates& states,
                     Dialogs& dialogs, StripPanel& strips, SelectionDetails& details,
                     QObject* parent = nullptr);

    // Listens to the strips' mouse, key and drop signals.
    void connectStrips();

    // The name the slideshow list shows: an exported slideshow's ends in "(exp)".
    void setSlideshowName(std::function<QString()> name) { slideshowName_ = std::move(name); }

    // A press on a source cell: selects it; any button but the left one appends it.
    void SourcePressed(int column, bool leftButton);
    // A press on a slot: selects it.
    void SlotPressed(int column);
    // Puts the picture of SelectedSource into the slideshow after its last picture.
    void AppendPic();
    // The source picture of sourceColumn dropped on slot (past the last slot: a new one).
    void OLEDragDrop(int sourceColumn, int slot);
    // The source strip's drag ended.
    void DragFinished(bool dropped);
    // Slots of the slideshow strip dragged to gap (between two slots): moved there, or
    // copied when copy. They stay selected in their new place.
    void SlotsDropped(const QList<int>& columns, int gap, bool copy);
    // Files from a file manager dropped on slot: the pictures are placed from that slot on,
    // the rest refused with a message saying why.
    void FilesDropped(const QList<QUrl>& urls, int slot);
    // Insert and Delete released on the slideshow strip.
    void KeyReleased(int key);
    void InsertPic();
    void DeletePic();
    void AddAll();
    // The menu commands: the edit with the controls frozen around it.
    void MenuInsert();
    void MenuDelete();
    void MenuAdd();
    // A strip was filled: its first column is selected.
    void StripFilled(StripKind kind);
    // Undo or Redo replaced the slots: the strip shows them and slot is selected, brought
    // into view.
    void SlidesRestored(int slot);

signals:
    // A double-click on a cell: the preview of the picture last selected.
    void previewRequested();

private:
    void slideshowEdited();
    void showSlot(int slot);
    void scrollToShow(int slot);
    bool isExported() const;

    Slideshow& slideshow_;
    EditorSelection& selection_;
    ControlStates& states_;
    Dialogs& dialogs_;
    StripPanel& strips_;
    SelectionDetails& details_;
    SlideListEdits edits_;
    std::function<QString()> slideshowName_;
};
