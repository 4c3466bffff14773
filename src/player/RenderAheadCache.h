#pragma once

#include "SlideRendering.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

// The pictures of a show rendered ahead: the slide on screen and the next ones. It asks the
// renderer for a picture once (a request among the newest still on its way is not
// repeated), keeps what comes back by path, and drops answers asked for before the last
// clear.
class RenderAheadCache : public QObject {
    Q_OBJECT
public:
    explicit RenderAheadCache(SlideRenderer& renderer, QObject* parent = nullptr);

    // Forgets every picture kept and every request on its way.
    void clear();
    bool contains(const QString& path) const { return ready_.contains(path); }
    // The picture kept for path; an empty one when there is none.
    RenderedSlide slide(const QString& path) const { return ready_.value(path); }
    // Asks for the picture of request.path unless such a request is on its way.
    void request(const RenderRequest& request);
    // Keeps only the pictures of paths.
    void keepOnly(const QStringList& paths);
    // Whether a request for path is on its way.
    bool pending(const QString& path) const;

signals:
    // A picture asked for since the last clear came in; it is kept.
    void arrived(const QString& path, const RenderedSlide& slide);

private:
    void rendered(int ticket, const RenderedSlide& slide);

    SlideRenderer& renderer_;
    int nextTicket_ = 0;
    QHash<int, QString> pending_;         // ticket -> path
    QHash<QString, RenderedSlide> ready_; // path -> rendered picture
};
