#pragma once

#include "StripPanel.h"

#include <QLocale>
#include <QStringList>
#include <functional>
#include <memory>

class ControlStates;
class Dialogs;
class ExifTab;
class PictureTab;
class SoundSync;
struct EditorSelection;
struct PropertyListing;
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

    // Lists what a video clip's container says; blocks while the clip opens, so it is run on a
    // worker. The program hands in the clip decoder's; without one a clip lists nothing.
    using ClipPropertiesReader = std::function<PropertyListing(const QString& path)>;
    void setClipProperties(ClipPropertiesReader reader) { clipProperties_ = std::move(reader); }

    void setLocale(const QLocale& locale) { locale_ = locale; }
    void setViews(const Views& views) { views_ = views; }

    // Shows column index of strip (-1 for none). It sets SelectedPicturePath but neither
    // SelectedSlide nor SelectedSource: the callers set those.
    void SelectPic(StripKind strip, int index);

private:
    void showSource(int index, const QStringList& sources);
    void showSlot(int index);
    void showProperties();
    void showClipProperties(const QString& path);
    void clear();
    void setTips(const QString& source, const QString& slideshow);

    Slideshow& slideshow_;
    EditorSelection& selection_;
    ControlStates& states_;
    Dialogs& dialogs_;
    Views views_;
    QLocale locale_;
    ClipPropertiesReader clipProperties_;
    // The number of the latest clip listing asked for; a listing of an earlier one, which a
    // newer selection overtook, is dropped, as is every listing once this object is gone.
    std::shared_ptr<quint64> clipRequest_ = std::make_shared<quint64>(0);
};
