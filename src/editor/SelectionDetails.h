#pragma once

#include "StripPanel.h"

#include <QLocale>
#include <QStringList>

class ControlStates;
class Dialogs;
class ExifTab;
class PictureTab;
class SoundSync;
struct EditorSelection;
struct Slideshow;

// Shows the selection in the details area: the name, the slot's settings, its sound
// position and the picture's properties, and decides which controls may be used.
class SelectionDetails {
public:
    struct Views {
        PictureTab* picture = nullptr;
        SoundSync* sound = nullptr;
        ExifTab* exif = nullptr;
        StripPanel* strips = nullptr; // the counters and the strips' tooltips
    };

    SelectionDetails(Slideshow& slideshow, EditorSelection& selection, ControlStates& states,
                     Dialogs& dialogs, Views views);

    void setLocale(const QLocale& locale) { locale_ = locale; }
    void setViews(const Views& views) { views_ = views; }

    // Shows column index of strip (-1 for none). It sets SelectedPicturePath but neither
    // SelectedSlide nor SelectedSource: the callers set those.
    void SelectPic(StripKind strip, int index);

private:
    void showSource(int index, const QStringList& sources);
    void showSlot(int index);
    void showProperties();
    void clear();
    void setTips(const QString& source, const QString& slideshow);

    Slideshow& slideshow_;
    EditorSelection& selection_;
    ControlStates& states_;
    Dialogs& dialogs_;
    Views views_;
    QLocale locale_;
};
