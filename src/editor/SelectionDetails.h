#pragma once

#include <QLocale>
#include <QPointer>
#include <QStringList>
#include <functional>

class ControlStates;
class Dialogs;
class ExifTab;
class PictureTab;
class QLabel;
class QWidget;
class SoundSync;
struct EditorSelection;
struct Slideshow;

// The two thumbnail strips.
enum class StripKind { Source, Slideshow };

// Shows the selection in the details area: the name, the slot's settings, its sound
// position and the picture's properties, and decides which controls may be used.
class SelectionDetails {
public:
    struct Views {
        PictureTab* picture = nullptr;
        SoundSync* sound = nullptr;
        ExifTab* exif = nullptr;
        QPointer<QLabel> sourceCounter;    // lblGrid1
        QPointer<QLabel> slideshowCounter; // lblGrid2
        QPointer<QWidget> sourceStrip;     // for its tooltip
        QPointer<QWidget> slideshowStrip;
    };

    SelectionDetails(Slideshow& slideshow, EditorSelection& selection, ControlStates& states,
                     Dialogs& dialogs, Views views);

    // Where the source strip's pictures come from (the listed folder).
    void setSourceList(std::function<QStringList()> sourceList) {
        sourceList_ = std::move(sourceList);
    }
    void setLocale(const QLocale& locale) { locale_ = locale; }
    void setViews(const Views& views) { views_ = views; }

    // Shows column index of strip (-1 for none). It sets SelectedPicturePath but neither
    // SelectedSlide nor SelectedSource: the callers set those.
    void SelectPic(StripKind strip, int index);

private:
    void showSource(int index, const QStringList& sources);
    void showSlot(int index, const QStringList& sources);
    void showProperties();
    void clear();
    void setCounter(QLabel* counter, const QString& text);
    void setTips(const QString& source, const QString& slideshow);

    Slideshow& slideshow_;
    EditorSelection& selection_;
    ControlStates& states_;
    Dialogs& dialogs_;
    Views views_;
    std::function<QStringList()> sourceList_;
    QLocale locale_;
};

// The caption of a picture's cell and of the details: its file name.
QString PictureCaption(const QString& path);
