#pragma once

#include "Slideshow.h"

#include <QString>
#include <QStringList>

class Dialogs;

// What reading a slideshow did, for the main window to switch its controls and strip.
struct ReadOutcome {
    enum class Result {
        Refused,  // unsafe name: told the user, nothing read, the slideshow unchanged
        NotFound, // "Cannot find slideshow:- ..." shown; only ExportedSlideshow was set
        Failed,   // error shown; the rows read so far stay (padded to StripColumns)
        Read      // every line read
    };
    Result result = Result::Refused;
    // The name was an export entry; ExportedSlideshow holds the same. Valid for every
    // result but Refused: the save, insert, delete and add-all commands follow it.
    bool exported = false;
    // The slide list was emptied and refilled from the file (padded to StripColumns);
    // the slideshow strip must be refilled to agree with it.
    bool listReplaced = false;
    // Slide lines read; when above 0 and the result is Read, the editing commands are
    // enabled and slot 0 is selected.
    int slidesRead = 0;
};

// Reads the slideshow of list entry name from slideshowFolder into show, replacing its
// content in place, and tells the user through dialogs about anything that went wrong.
// The name is "Holiday" (the file Holiday.ssh) or "Trip (exp)" (Trip/Trip.ssh, whose
// pictures and sound file are taken from the folder Trip).
ReadOutcome SetupSlideshow(Slideshow& show, const QString& slideshowFolder, const QString& name,
                           Dialogs& dialogs);

// True when the file of list entry name reads back as exactly what show holds (the defaults,
// speeds, sound file and slots): a save now would change nothing a show plays. Reads without
// telling the user anything; false when there is no such file or it cannot be read.
bool MatchesItsFile(const Slideshow& show, const QString& slideshowFolder, const QString& name);

// The slideshow file of a list entry (its folder and file name joined).
QString SlideshowFilePath(const QString& slideshowFolder, const QString& name);

// Reads the lines of a slideshow file into show. exportFolder is "" for a saved
// slideshow; for an exported one every picture and the sound file are taken from it.
// Returns false with error set at the first line that cannot be used; what was read
// up to there stays in show.
bool ReadSlideshowLines(const QStringList& lines, const QString& exportFolder, Slideshow& show,
                        int* slidesRead, QString* error);
