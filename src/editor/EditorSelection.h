#pragma once

#include <QString>

// The editor's selection: the slot of the slideshow strip, the column of the source strip
// (both from 0) and the picture last selected in either strip. The main window owns one;
// the strips, the details panel and the player's hand-back all move it.
struct EditorSelection {
    int SelectedSlide = 0;
    int SelectedSource = 0;
    QString SelectedPicturePath;
};
