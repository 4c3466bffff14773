/*
 * Hands each requested cell to a thread pool as a CellJob and brings the finished image back to
 * the loader's thread through a queued call to deliver(). Each ticket in pending_ owns a shared
 * atomic cancel flag that the job reads before it starts; cancel(), setUpright() and the
 * destructor raise it. While held_ is set, new requests, and jobs that begin during a hold, go to
 * parked_, and setHeld(false) starts them again. Delivered cells go into made_, keyed by path and
 * costed in KiB, and ready() fires only for tickets still pending.
 */
#include "ThumbnailLoader.h"

#include "pictures/CellThumbnail.h"

#include <QRunnable>
#include <QThread>
#include <utility>

// One cell made on a worker thread.
class CellJob final : public QRunnable {
public:
    // The settings and the cache value are copied when the job is made, on the loader's thread, so
    // a later setUpright() does not change this job's upright_; held_ and the cancel flag are
    // shared pointers to atomics, so a hold or cancel set later still reaches a queued job.
    CellJob(ThumbnailLoader* loader, quint64 ticket, QString path, bool inView,
            std::shared_ptr<std::atomic_bool> cancelled)
        : loader_(loader), ticket_(ticket), path_(std::move(path)), inView_(inView),
          thumbSize_(loader->thumbSize_), upright_(loader->upright_),
          programFolder_(loader->programFolder_), cache_(loader->cache_), held_(loader->held_),
          clipStills_(loader->clipStills_), cancelled_(std::move(cancelled)) {}

    void run() override {
        // A ticket cancelled while the job waited in the pool's queue costs nothing; one cancelled
        // after this check still runs to the end, and deliver() then keeps the cell in memory but
        // emits no ready().
        if (*cancelled_)
            return;
        // A hold set after the job was queued: instead of decoding now, the request goes back to
        // the loader's thread, where startOrPark() parks it, or starts it again if the hold has
        // ended meanwhile.
        if (*held_) {
            QMetaObject::invokeMethod(
                loader_,
                [loader = loader_, ticket = ticket_, path = path_, inView = inView_] {
                    loader->startOrPark(ticket, path, inView);
                },
                Qt::QueuedConnection);
            return;
        }
        const CellThumbnail cell =
            MakeCellThumbnail(path_, thumbSize_, programFolder_, cache_, upright_, clipStills_);
        // The loader outlives every job (its destructor waits for them); the result is handed
        // over on the loader's thread.
        QMetaObject::invokeMethod(
            loader_,
            [loader = loader_, ticket = ticket_, path = path_, image = cell.image,
             error = cell.error, fault = cell.fault,
             upright = upright_] { loader->deliver(ticket, path, image, error, fault, upright); },
            Qt::QueuedConnection);
    }

private:
    ThumbnailLoader* loader_;
    quint64 ticket_;
    QString path_;
    bool inView_;
    double thumbSize_;
    bool upright_;
    QString programFolder_;
    ThumbnailCache cache_;
    std::shared_ptr<std::atomic_bool> held_;
    ClipStillMaker clipStills_;
    std::shared_ptr<std::atomic_bool> cancelled_;
};

namespace {

// The cost limit of made_ in KiB: 65536 KiB, about 64 MB of cell images.
constexpr int MemoryLimitKiB = 64 * 1024;

} // namespace

ThumbnailLoader::ThumbnailLoader(QString programFolder, double thumbSize, ThumbnailCache cache,
                                 QObject* parent)
    : QObject(parent), programFolder_(std::move(programFolder)), thumbSize_(thumbSize),
      cache_(std::move(cache)), made_(MemoryLimitKiB) {
    // At least one thread, even if idealThreadCount() reports less than one.
    pool_.setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
}

ThumbnailLoader::~ThumbnailLoader() {
    // Every flag is raised so queued jobs return at once, jobs not yet begun are dropped, then the
    // call blocks until running ones finish; jobs hold a raw pointer to the loader, so it may only
    // go after that.
    for (const auto& flag : std::as_const(pending_))
        *flag = true;
    pool_.clear();
    pool_.waitForDone();
}

quint64 ThumbnailLoader::request(const QString& path, bool inView) {
    // Tickets start at 1, so 0 can mean no request: the strip draws busy dots only for a nonzero
    // ticket.
    const quint64 ticket = ++nextTicket_;
    pending_.insert(ticket, std::make_shared<std::atomic_bool>(false));
    startOrPark(ticket, path, inView);
    return ticket;
}

void ThumbnailLoader::start(quint64 ticket, const QString& path, bool inView) {
    // value() gives a null pointer for a ticket no longer pending (cancelled, or cleared by
    // setUpright()), so a parked request whose ticket is gone is never begun.
    const auto cancelled = pending_.value(ticket);
    if (!cancelled || *cancelled)
        return;
    // Priority 1 puts cells in view ahead of those only asked for in advance.
    pool_.start(new CellJob(this, ticket, path, inView, cancelled), inView ? 1 : 0);
}

void ThumbnailLoader::startOrPark(quint64 ticket, const QString& path, bool inView) {
    if (*held_)
        parked_.append({ticket, path, inView});
    else
        start(ticket, path, inView);
}

void ThumbnailLoader::setHeld(bool held) {
    // Setting the same value again does nothing, so no parked cell is started twice.
    if (*held_ == held)
        return;
    *held_ = held;
    if (held)
        return;
    // Cells in view first, each group in the order asked for.
    const QList<Parked> parked = std::exchange(parked_, {});
    for (const bool inView : {true, false})
        for (const Parked& cell : parked)
            if (cell.inView == inView)
                start(cell.ticket, cell.path, cell.inView);
}

void ThumbnailLoader::cancel(quint64 ticket) {
    // take() removes the ticket as well, so a later deliver() for it finds it unwanted.
    if (const auto flag = pending_.take(ticket))
        *flag = true;
}

QImage ThumbnailLoader::cached(const QString& path) const {
    // QCache keeps ownership of the entry; the pointer is read at once and not kept, since a later
    // insert may evict it.
    const Made* made = made_.object(path);
    return made ? made->cell : QImage();
}

PictureFault ThumbnailLoader::cachedFault(const QString& path) const {
    const Made* made = made_.object(path);
    return made ? made->fault : PictureFault();
}

void ThumbnailLoader::forgetAll() {
    made_.clear();
}

void ThumbnailLoader::invalidatePicture(const QString& path) {
    // Both the in-memory cell and the shared cache's entries go, so the next request for path
    // decodes the file again.
    made_.remove(path);
    cache_.remove(path);
    emit pictureInvalidated(path);
}

void ThumbnailLoader::setUpright(bool upright) {
    if (upright == upright_)
        return;
    upright_ = upright;
    // Cells asked for the other way round are neither waited for nor kept.
    for (const auto& flag : std::as_const(pending_))
        *flag = true;
    // With pending_ emptied, deliver() treats every earlier ticket as unwanted.
    pending_.clear();
    made_.clear();
    emit allInvalidated();
}

void ThumbnailLoader::waitForDone() {
    pool_.waitForDone();
}

void ThumbnailLoader::deliver(quint64 ticket, const QString& path, const QImage& cell,
                              const QString& error, const PictureFault& fault, bool upright) {
    // The ticket is removed whether or not the result is used, so pending_ holds only requests
    // still awaited.
    const bool wanted = pending_.remove(ticket);
    if (upright != upright_)
        return; // made before the way of showing photos changed
    // A failure is reported even for a ticket no longer wanted.
    if (!error.isEmpty())
        emit failed(error);
    if (cell.isNull())
        return;
    // The cost is the size in KiB plus one, so even a tiny cell counts; e.g. a 96×96 ARGB32 cell
    // of 36864 bytes costs 37 of the 65536. The fault is kept with the cell so cachedFault() can
    // give it later.
    made_.insert(path, new Made{cell, fault}, int(cell.sizeInBytes() / 1024) + 1);
    if (wanted)
        emit ready(ticket, path, cell, fault);
}
