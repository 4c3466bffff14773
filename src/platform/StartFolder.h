#pragma once

#include <QStandardPaths>
#include <QString>

// The folder a file or folder picker opens in: the stored one while it still exists, else
// the user's own folder of that kind (Pictures, Music), else the home folder; never the
// program's working folder.
QString StartFolder(const QString& stored, QStandardPaths::StandardLocation kind);
