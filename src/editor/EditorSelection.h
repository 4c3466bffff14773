#pragma once

#include <QList>
#include <QString>

// The editor's selection: the slot of the slideshow strip, the column of the source strip
// (both from 0) and the picture last selected in either strip. The main window owns one;
// the strips, the details panel and the player's hand-back all move it. SelectedSlides holds
// the slots selected together with SelectedSlide (Shift or Ctrl on the strip), in order.
struct EditorSelection {
    int SelectedSlide = 0;
    int SelectedSource = 0;
    QString SelectedPicturePath;
    QList<int> SelectedSlides;

    // The slots an edit of the selection applies to: the several selected when
    // SelectedSlide is one of them, else SelectedSlide alone.
    QList<int> editedSlots() const {
        if (SelectedSlides.size() > 1 && SelectedSlides.contains(SelectedSlide))
            return SelectedSlides;
        return {SelectedSlide};
    }
};
