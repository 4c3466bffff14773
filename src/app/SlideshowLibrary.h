#pragma once

#include <QObject>
#include <QString>
#include <functional>

struct AppContext;
class ControlStates;
class QComboBox;
struct Slideshow;

// The slideshow list cmbSlideshow: every slideshow saved or exported in the slideshows
// folder, the name the open slideshow goes by, and the two commands that replace the
// open slideshow (picking an entry, New slideshow). Unsaved changes are offered for
// saving before either.
class SlideshowLibrary : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        // The save prompt shared with shutdown: asks and saves or exports on Save; false
        // when the user cancelled, and the open slideshow stays.
        std::function<bool()> offerToSave;
        // Reads the slideshow of a list entry into the open slideshow.
        std::function<void(const QString& entry)> open;
        // Empties the open slideshow and the editor for a new one.
        std::function<void()> startNew;
        // An entry picked in the list was opened: the slideshow strip takes the focus.
        std::function<void()> opened;
    };

    SlideshowLibrary(QComboBox& list, AppContext& context, ControlStates& controls,
                     Slideshow& slideshow, Hooks hooks, QObject* parent = nullptr);

    // Refills the list from the slideshows folder; its text becomes "Select slideshow",
    // or "" (and the list disabled) when there is nothing to pick. A folder that exists
    // but cannot be read is reported.
    void SetupSSList();

    // Opens the entry picked in the list, after offering to save unsaved changes; a cancel
    // there keeps the open slideshow and its name in the list.
    void OpenSlideShow(const QString& entry);

    // Starts an empty slideshow, after offering to save unsaved changes (unless cancelled).
    void NewSlideshow();

    // Shows text in the list's text box; the open slideshow goes by that name from now on.
    void setListText(const QString& text);

    // Adds entry to the list unless it holds it already (in any case), in sorted
    // order, and shows it: the name a slideshow was just saved or exported under.
    void showSaved(const QString& entry);
    // Adds entry to the list like showSaved, leaving the list's text as it is.
    void addEntry(const QString& entry);

    // The name under which the open slideshow was opened, created, saved or typed in.
    QString OpenSlideshowName() const { return openName_; }

private:
    QComboBox& list_;
    AppContext& context_;
    ControlStates& controls_;
    Slideshow& slideshow_;
    Hooks hooks_;
    QString openName_;
};
