#pragma once

#include <QByteArray>
#include <QString>

// The file work of a rotation: the temporary copy and the replacement of the picture.
namespace RotatedFile {

// Writes data to path, deleting what was there first. A partial file is removed again.
bool WriteTemporary(const QString& path, const QByteArray& data, QString* error);

// True when the file carries no write permission for anyone or cannot be written by us.
// The permission bits count even for a user who could write anyway: they are the
// owner's protection against changes.
bool IsReadOnly(const QString& path);

// Replaces the picture with data in one step: the data goes to a new file beside it,
// which takes over the picture's permissions and is then renamed over it. A failure at
// any point leaves the picture untouched. A symbolic link is followed, not replaced.
bool ReplacePicture(const QString& path, const QByteArray& data, QString* error);

} // namespace RotatedFile
