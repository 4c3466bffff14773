#pragma once

#include <QObject>
#include <QString>

struct AppContext;
class ControlStates;
struct EditorSelection;
class PictureTab;
class QComboBox;
class SelectionDetails;
class SettingsBinding;
class SlideshowHistory;
class SlideshowLibrary;
class SoundSync;
class StripPanel;
struct Slideshow;

// The open slideshow's cycle: starting empty, opening a slideshow file, starting a new
// one, saving or exporting it, and offering unsaved changes for saving before it is
// replaced or the program closes. It keeps the editor's views and commands in step with
// the slideshow, and owns the slideshow list through which slideshows are picked.
class SlideshowSession : public QObject {
    Q_OBJECT
public:
    // The editor's parts that show the open slideshow.
    struct Views {
        StripPanel* strips = nullptr;
        SelectionDetails* details = nullptr;
        SoundSync* sound = nullptr;
        PictureTab* picture = nullptr;
        SettingsBinding* settings = nullptr;
        SlideshowHistory* history = nullptr;
    };

    SlideshowSession(QComboBox& list, AppContext& context, Slideshow& slideshow,
                     EditorSelection& selection, ControlStates& controls, const Views& views,
                     QObject* parent = nullptr);

    SlideshowLibrary& library() { return *library_; }
    // The name the open slideshow goes by: the text of the slideshow list.
    QString name() const;

    // Start-up: no slideshow open, both strips empty, nothing selected, the list filled
    // from the slideshows folder and the stored speeds on the Settings tab.
    void StartEmpty();
    // Reads the slideshow of list entry name into the open slideshow; true when it was read.
    bool Open(const QString& name);
    // Empties the open slideshow and the slide details for New slideshow.
    void StartNew();
    // Saves (exporting false) or exports the open slideshow; true when it was written.
    bool Save(bool exporting);
    // The save prompt shared by opening, New slideshow and shutdown: Save, Don't Save or
    // Cancel. False when the user cancelled (or a save chosen there was not written): the
    // open slideshow stays, unchanged.
    bool OfferToSave();
    // Something changed slots: the slideshow is marked changed and can be saved.
    void MarkChanged();

private:
    QComboBox& list_;
    AppContext& context_;
    Slideshow& slideshow_;
    EditorSelection& selection_;
    ControlStates& controls_;
    Views views_;
    SlideshowLibrary* library_ = nullptr;
};
