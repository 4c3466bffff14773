#pragma once

#include "Slideshow.h"

#include <QString>
#include <functional>

class Dialogs;

// What a save or export did: when written, the main window adds listEntry to its
// slideshow list (if missing) and shows it as the list's text.
struct SaveOutcome {
    bool written = false;
    QString listEntry; // N, or "N (exp)" after an export
};

// Saves or exports the open slideshow, asking for a name and before overwriting as
// needed, and reports the result through dialogs. The main window supplies two hooks:
// one that lets the user create the slideshows folder (it opens the options dialog and
// returns the folder and the list's text afterwards), and one for the progress label.
class SlideshowSaver {
public:
    // Opens the options dialog modally; updates the slideshows folder and the list's
    // text to what they are once it is closed.
    using FolderHook = std::function<void(QString& slideshowFolder, QString& listText)>;
    // Slot i of n written; label is the text for lblProgress ("<i> files of <n> saved").
    using ProgressHook = std::function<void(int i, int n, const QString& label)>;

    SlideshowSaver(Dialogs& dialogs, FolderHook createFolder, ProgressHook progress);

    // Writes show under the name in listText (the text of the slideshow list), saving
    // or, when exporting, exporting it. A finished save clears show.SlideshowChanged.
    SaveOutcome SaveSlideshow(Slideshow& show, QString slideshowFolder, QString listText,
                              bool exporting);

    static QString ProgressLabel(int i, int n);

private:
    // The name to write under, or "" when the user gave none.
    QString settleName(const QString& slideshowFolder, const QString& listText, bool exporting);
    void fail(const QString& description);

    Dialogs& dialogs_;
    FolderHook createFolder_;
    ProgressHook progress_;
};
