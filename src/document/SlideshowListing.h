#pragma once

#include <QString>
#include <QStringList>

// The slideshows kept in a slideshows folder, as the entries of the slideshow list.
struct SlideshowListing {
    // Sorted without regard to case: "Holiday" for the file Holiday.ssh, "Trip (exp)"
    // for a folder Trip that holds Trip.ssh.
    QStringList entries;
    // The folder exists but its content cannot be read.
    bool unreadable = false;
};

// Lists the slideshows of folder. A missing folder lists nothing. Names the program
// could not open again are left out: hidden files (".ssh" alone among them), names
// that reach outside the folder, saved files whose name already ends in "(exp)", and
// names whose bytes are not valid in the file-name encoding.
SlideshowListing ListSlideshows(const QString& folder);

// Orders list entries alphabetically without regard to case.
bool SlideshowEntryLess(const QString& a, const QString& b);
