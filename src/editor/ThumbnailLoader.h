#pragma once

#include "pictures/ClipStill.h"
#include "pictures/PictureFault.h"
#include "pictures/ThumbnailCache.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <memory>

class CellJob;

// Makes the cells of the thumbnail strips on a small pool of worker threads, one per core,
// so that decoding never holds up the window. A request names a path and gets a ticket; the
// finished cell comes back on the window's thread through ready() with that ticket. Requests
// for cells in view run before the others. A cancelled request that has not started is
// skipped; one that already runs finishes, and the receiver drops the result because it no
// longer waits for that ticket. Workers touch only the path, the sizes and image values.
//
// Finished cells are also kept in memory (by path, up to about 64 MB), so a picture shown in
// both strips is made once. A cell whose picture cannot be shown comes with its fault.
class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    ThumbnailLoader(QString programFolder, double thumbSize, ThumbnailCache cache,
                    QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    double thumbSize() const { return thumbSize_; }
    // Whether JPEG photos are shown as their EXIF Orientation says. Changing it makes every
    // cell again (allInvalidated()).
    void setUpright(bool upright);
    bool upright() const { return upright_; }
    // What makes the stills of video clips (the program hands in the clip decoder's); without
    // one a clip's cell says that it cannot be shown.
    void setClipStills(ClipStillMaker stills) { clipStills_ = std::move(stills); }

    // Asks for the cell of path; inView requests run first.
    quint64 request(const QString& path, bool inView);
    void cancel(quint64 ticket);

    // While held, no further cell is begun (one already being made finishes): a show running
    // over the window needs both cores for its pictures. Released, the cells asked for in the
    // meantime are made, those in view first.
    void setHeld(bool held);
    bool held() const { return *held_; }

    // The cell made for path since the last forgetAll(), or a null image; and its fault.
    QImage cached(const QString& path) const;
    PictureFault cachedFault(const QString& path) const;
    // Forgets every cell kept in memory: a folder opened again may hold changed files.
    void forgetAll();
    // After the picture at path changed on disk (a quarter turn, say): forgets its cell,
    // removes its entries from the shared cache and tells the strips to make it again.
    void invalidatePicture(const QString& path);

    // Waits for the running work: tests and benchmarks only.
    void waitForDone();

signals:
    void ready(quint64 ticket, const QString& path, const QImage& cell, const PictureFault& fault);
    void pictureInvalidated(const QString& path);
    void allInvalidated();
    // MakeThumbnail's failure message for a picture ("Error in loading thumbnail ...").
    void failed(const QString& message);

private:
    friend class CellJob;
    void deliver(quint64 ticket, const QString& path, const QImage& cell, const QString& error,
                 const PictureFault& fault, bool upright);
    void start(quint64 ticket, const QString& path, bool inView);
    // Begins the cell, or while held keeps it to be begun on release (also for a job that
    // found the loader held and handed its cell back).
    void startOrPark(quint64 ticket, const QString& path, bool inView);

    struct Parked {
        quint64 ticket;
        QString path;
        bool inView;
    };

    struct Made {
        QImage cell;
        PictureFault fault;
    };

    QString programFolder_;
    double thumbSize_;
    bool upright_ = true;
    ThumbnailCache cache_;
    ClipStillMaker clipStills_;
    QThreadPool pool_;
    quint64 nextTicket_ = 0;
    QHash<quint64, std::shared_ptr<std::atomic_bool>> pending_;
    std::shared_ptr<std::atomic_bool> held_ = std::make_shared<std::atomic_bool>(false);
    QList<Parked> parked_;
    QCache<QString, Made> made_;
};
