#pragma once

#include "Slideshow.h"

#include <QString>
#include <QStringList>
#include <functional>

// Called after each slot written: i counted from 1 up to n, the last filled slot's number.
using SaveProgress = std::function<void(int i, int n)>;

// The lines of the slideshow file for show, with the slots 0 to the last filled one:
// soundLine stands on line 3 and names[k] is the Name written for slot k.
QStringList SlideshowLines(const Slideshow& show, const QString& soundLine,
                           const QStringList& names);

// Writes show under name: the file <folder>/<name>.ssh unless show.ExportedSlideshow,
// and when exporting the folder <folder>/<name> with <name>.ssh (file names only), a copy
// of every picture and of an existing sound file. Files are replaced only when complete:
// the export is built beside the earlier one and swapped in as a whole at the end (see
// ExportSwap). On failure nothing is committed, the earlier files stay as they were and
// error describes what failed.
bool WriteSlideshow(const Slideshow& show, const QString& slideshowFolder, const QString& name,
                    bool exporting, const SaveProgress& progress, QString* error);
