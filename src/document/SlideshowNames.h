#pragma once

#include <QString>

// The rules for the text of the slideshow list.
namespace SlideshowNames {

// The ending that marks an exported slideshow in the list.
inline const QString ExportEnding = QStringLiteral(" (exp)");

// "", "Select slideshow" or "New slideshow" in any case: no name yet.
// What the slideshow list shows when no slideshow is open: never a slideshow's name.
inline const QString SelectPrompt = QStringLiteral("Select slideshow");

bool IsUnnamed(const QString& name);

// The list entry names an exported slideshow: it ends in "(exp)" in any case.
bool IsExportName(const QString& name);

// The name of the folder or file an entry stands for: an export entry loses its last
// six characters (" (exp)"), any other entry is returned unchanged.
QString StorageName(const QString& listEntry);

// The list entry for a slideshow saved (exported = false) or exported under name.
QString ListEntry(const QString& name, bool exported);

// A name that would reach outside the slideshows folder: it contains "/", "\" or "..",
// or is an absolute path.
bool IsUnsafe(const QString& name);

// The refusal shown for an unsafe name.
QString UnsafeNameMessage(const QString& name);

} // namespace SlideshowNames
