/*
 * Holds off the session-bus screensaver with asynchronous `Inhibit` and `UnInhibit` calls.
 * `wanted_` keeps what the caller last asked for, and `asking_` marks an `Inhibit` still waiting
 * for its answer. The cookie from the reply is kept until `release()` gives it back, and a reply
 * that arrives after `release()` is given back at once.
 */
#include "DBusScreenSaver.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

const QString Service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString Path = QStringLiteral("/org/freedesktop/ScreenSaver");

QDBusMessage Call(const QString& method) {
    return QDBusMessage::createMethodCall(Service, Path, Service, method);
}

} // namespace

DBusScreenSaver::~DBusScreenSaver() {
    release();
}

void DBusScreenSaver::inhibit() {
    wanted_ = true;
    // A held cookie or a request still in flight already covers this call, so a repeated
    // `inhibit()` sends no second `Inhibit`.
    if (haveCookie_ || asking_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage message = Call(QStringLiteral("Inhibit"));
    message << QCoreApplication::applicationName() << QStringLiteral("Playing a slideshow");
    asking_ = true;
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        const QDBusPendingReply<uint> reply = *w;
        w->deleteLater();
        asking_ = false;
        if (reply.isError())
            return; // no screensaver service: nothing to hold off
        // `release()` ran while the call was pending and found no cookie to give back, so the
        // cookie is returned here instead.
        if (!wanted_) {
            uninhibit(reply.value()); // the show ended before the answer came
            return;
        }
        cookie_ = reply.value();
        haveCookie_ = true;
    });
}

void DBusScreenSaver::release() {
    wanted_ = false;
    if (!haveCookie_)
        return;
    // This is cleared before the call, so a second `release()` sends no second `UnInhibit`.
    haveCookie_ = false;
    uninhibit(cookie_);
}

void DBusScreenSaver::uninhibit(uint cookie) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage message = Call(QStringLiteral("UnInhibit"));
    message << cookie;
    bus.asyncCall(message);
}
