#pragma once

#include "document/Slideshow.h"

#include <QStringList>

// The edits of the slide list: placing, appending, inserting, deleting and adding all
// pictures. Each works on the Slideshow alone and says what it did, so that the strips and
// the menu states can follow; the list always has at least StripColumns slots and one
// strip cell per slot. Every edit marks the slideshow changed.
class SlideListEdits {
public:
    explicit SlideListEdits(Slideshow& slideshow) : slideshow_(slideshow) {}

    // Puts path into slot, replacing whatever the slot held; its other fields become "".
    // False (and nothing changes) when slot is not a slot of the list.
    bool DropPicture(int slot, const QString& path);

    // Puts path into the first slot of the trailing run of empty slots, or into a new slot
    // at the end when the last slot holds a picture. Returns the slot filled.
    int AppendPicture(const QString& path);

    // Places paths from slot on: the first replaces slot, the others go into new slots
    // opened directly after it, so no other picture is replaced. Returns how many slots
    // were opened. Nothing changes (0) when slot is out of range or paths is empty.
    int PlacePictures(int slot, const QStringList& paths);

    // Opens an empty slot at s (0 .. slot count); the slots from s on move one place right.
    bool InsertSlot(int s);

    struct Deletion {
        bool removed = false;     // a slot was removed (s was a slot of the list)
        QString removedPath;      // the picture the removed slot held, "" for none
        int selectedSlide = 0;    // where the selection stands afterwards
        bool stripShrank = false; // the strip loses its last cell (more than StripColumns)
    };
    // Removes slot s; fewer than StripColumns slots are padded with an empty one at the end.
    // The selection moves back one slot when s was the last slot or follows an empty slot.
    Deletion DeleteSlot(int s);

    // Removes the slots of columns (in any order, each once); the list is padded as by
    // DeleteSlot, and the selection goes to the first removed slot, or back to the slot
    // before it under DeleteSlot's rule. removedPath holds the first removed picture.
    Deletion DeleteSlots(QList<int> columns);

    struct Move {
        bool changed = false; // the list changed
        int first = 0;        // the moved (or copied) slots now stand from first on
        int count = 0;
    };
    // Moves the slots of columns (in any order), with all their fields, to gap, the place
    // between two slots (0 before the first, the slot count after the last); copies them
    // there when copy. They keep their order and go in side by side; a gap after the last
    // picture means right after it, so no empty slot comes before them.
    Move MoveSlots(QList<int> columns, int gap, bool copy);

    // Drops the trailing empty slots and appends one slot per entry of sourceList, empty
    // entries included. Returns the first slot added, or -1 (nothing changes) when no
    // entry holds a path.
    int AddAll(const QStringList& sourceList);

private:
    void markChanged() { slideshow_.SlideshowChanged = true; }

    Slideshow& slideshow_;
};
