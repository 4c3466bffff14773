/*
 * Implements the rotate button as a thin driver. The column and path come from the callbacks given
 * to setSource, and the strip is drawn through the Cell callbacks, so the button holds no picture
 * itself. rotateCurrent freezes the controls, draws the cell turned, lets RotateJPEG rewrite the
 * file, then remakes the cell and restores the controls.
 */
#include "RotateButton.h"

#include "pictures/RotateJpeg.h"
#include "platform/ControlStates.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStyle>

namespace {

// What tells a written file from the one before: its time, size and a hash of its bytes
// (two turns within one second keep the time and the size).
QByteArray FileStamp(const QString& path) {
    const QFileInfo info(path);
    QByteArray stamp = QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + ' ' +
                       QByteArray::number(info.size());
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        hash.addData(&file);
        // A file that cannot be opened gets a stamp of its time and size only.
        stamp += ' ' + hash.result();
    }
    return stamp;
}

} // namespace

RotateButton::RotateButton(ControlStates& states, Dialogs& dialogs, QWidget* parent)
    : QPushButton(parent), states_(states), dialogs_(dialogs) {
    setObjectName(QStringLiteral("btnRotate"));
    setToolTip(tr("Rotate picture"));
    setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    connect(this, &QPushButton::clicked, this, [this] { rotateCurrent(); });
}

bool RotateButton::rotateCurrent() {
    const int column = currentColumn_ ? currentColumn_() : -1;
    if (column < 0 || !pathOf_)
        return false;
    const QString path = pathOf_(column);
    if (path.isEmpty())
        return false;
    states_.FreezeControls();
    if (cell_.drawTurned)
        cell_.drawTurned(column);
    const QByteArray before = FileStamp(path);
    RotateJPEG(path, dialogs_);
    // The stamps taken before and after RotateJPEG tell whether the file was written. The cell is
    // remade either way.
    const bool changed = FileStamp(path) != before;
    if (cell_.remake)
        cell_.remake(column);
    states_.RestoreControls();
    return changed;
}
