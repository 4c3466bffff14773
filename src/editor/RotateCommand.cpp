#include "RotateCommand.h"

#include "StripModel.h"
#include "StripPanel.h"
#include "ThumbnailLoader.h"
#include "ThumbnailStrip.h"
#include "pictures/RotatePicture.h"
#include "platform/ControlStates.h"
#include "platform/RegularFile.h"

#include <QAbstractButton>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTransform>

namespace {

// What tells a rewritten file from the one before: its time, size and a hash of its bytes
// (two turns within one second can keep the time and the size).
QByteArray FileStamp(const QString& path) {
    const QFileInfo info(path);
    QByteArray stamp = QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' +
                       QByteArray::number(info.size());
    QFile file;
    if (RegularFile::OpenForReading(file, path)) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(&file);
        stamp += ' ' + hash.result();
    }
    return stamp;
}

} // namespace

RotateCommand::RotateCommand(QAbstractButton* button, StripPanel& strips, ControlStates& states,
                             Dialogs& dialogs, QObject* parent)
    : QObject(parent), strips_(strips), states_(states), dialogs_(dialogs) {
    connect(button, &QAbstractButton::clicked, this, [this] { rotateCurrent(); });
}

bool RotateCommand::rotateCurrent() {
    ThumbnailStrip* strip = strips_.sourceStrip();
    const int column = strip->currentColumn();
    const QString path = strips_.SourceList().value(column);
    if (column < 0 || path.isEmpty())
        return false;
    states_.FreezeControls();
    const QImage cell = strip->model().cell(column).picture;
    if (!cell.isNull())
        strip->setCellPicture(column, cell.transformed(QTransform().rotate(90)));
    strip->viewport()->repaint();
    const QByteArray before = FileStamp(path);
    // A quarter turn clockwise as the cell shows the photo, upright or as stored.
    RotatePicture(path, dialogs_, strips_.loader().upright());
    const bool changed = FileStamp(path) != before;
    // The cell and the cache entry are made again from the file as it now is.
    strips_.invalidatePicture(path);
    strip->redrawCell(column);
    states_.RestoreControls();
    return changed;
}
