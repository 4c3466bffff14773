/*
 * Rendered pictures kept by path, fed by SlideRenderer. Each request gets a rising ticket recorded
 * in pending_. rendered turns the ticket back into its path, stores the picture and emits arrived.
 * clear empties pending_, so answers to older tickets find no path and are dropped.
 */
#include "RenderAheadCache.h"

RenderAheadCache::RenderAheadCache(SlideRenderer& renderer, QObject* parent)
    : QObject(parent), renderer_(renderer) {
    connect(&renderer_, &SlideRenderer::rendered, this, &RenderAheadCache::rendered);
}

void RenderAheadCache::clear() {
    ready_.clear();
    pending_.clear();
}

void RenderAheadCache::request(const RenderRequest& request) {
    // A request among the newest is on its way; older ones may have been dropped unseen.
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it)
        if (it.value() == request.path && it.key() > nextTicket_ - SlideRenderer::MaxWaiting)
            return;
    const int ticket = ++nextTicket_;
    pending_.insert(ticket, request.path);
    // Drops tickets 16 or more behind, e.g. ticket 20 removes 4 and below, so requests the
    // renderer never answers do not pile up; a late answer to one is then ignored.
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it.key() <= ticket - 16)
            it = pending_.erase(it);
        else
            ++it;
    }
    renderer_.request(ticket, request);
}

bool RenderAheadCache::pending(const QString& path) const {
    for (auto it = pending_.cbegin(); it != pending_.cend(); ++it)
        if (it.value() == path && it.key() > nextTicket_ - SlideRenderer::MaxWaiting)
            return true;
    return false;
}

void RenderAheadCache::keepOnly(const QStringList& paths) {
    for (auto it = ready_.begin(); it != ready_.end();) {
        if (!paths.contains(it.key()))
            it = ready_.erase(it);
        else
            ++it;
    }
}

void RenderAheadCache::rendered(int ticket, const RenderedSlide& slide) {
    // take returns an empty string for a ticket no longer recorded.
    const QString path = pending_.take(ticket);
    if (path.isEmpty())
        return; // stale: asked for before the last clear
    ready_.insert(path, slide);
    emit arrived(path, slide);
}
