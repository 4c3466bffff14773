/*
 * Checks the screen at start-up. The screen's size is copied into metrics, and a screen that is
 * too small stops start-up. Screen sizes above 1024 x 768 that the user has accepted once are kept
 * in the LargeScreens setting as a ";"-separated list such as "1280x1024;1920x1080". A size in
 * that list is not warned about again.
 */
#include "DisplayCheck.h"

#include "platform/AppContext.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "platform/SettingsTable.h"
#include "platform/Text.h"

#include <QStringList>

namespace {

// Each message puts CR LF between its lines.
const QString LineBreak = QStringLiteral("\r\n");

QString ResolutionIntro(const ScreenMetrics& metrics) {
    return QStringLiteral("Your monitor is set to ") + QString::number(metrics.width) +
           QStringLiteral(" by ") + QString::number(metrics.height) + LineBreak +
           QStringLiteral("Slideshow is designed for screen resolutions of SVGA (800x600) or "
                          "XGA (1024x768)") +
           LineBreak;
}

} // namespace

bool CheckDisplay(const Screen& screen, Dialogs& dialogs, ScreenMetrics& metrics,
                  SettingsStore& settings) {
    const QSize size = screen.size();
    metrics.width = size.width();
    metrics.height = size.height();
    // Twips come from pixels by the fixed TwipsPerPixel factor, so 800 pixels give 800 *
    // TwipsPerPixel twips.
    metrics.widthTwips = metrics.width * TwipsPerPixel;
    metrics.heightTwips = metrics.height * TwipsPerPixel;

    // Either side being too small refuses the screen, so 1024 x 599 is refused even though it is
    // wider than 800.
    if (metrics.width < 800 || metrics.height < 600) {
        dialogs.message(ResolutionIntro(metrics) +
                            QStringLiteral("Please use Control Panel to change resolution to at "
                                           "least 800 x 600"),
                        QString(), Dialogs::Buttons::Ok);
        return false;
    }
    // Either side being too large warns, so 1024 x 800 counts as large because its height is over
    // 768.
    if (metrics.width > 1024 || metrics.height > 768) {
        SettingsTable table = SettingsTable::Read(settings);
        // Empty parts are skipped, so a stored "" or a trailing ";" adds no entry.
        QStringList accepted =
            table.text(Setting::LargeScreens).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        const QString sizeText = QStringLiteral("%1x%2").arg(metrics.width).arg(metrics.height);
        // Only an exact match of the "WIDTHxHEIGHT" text, such as "1280x1024", skips the warning.
        if (accepted.contains(sizeText))
            return true;
        const Dialogs::Answer answer =
            dialogs.message(ResolutionIntro(metrics) +
                                QStringLiteral("Please use Control Panel to change resolution") +
                                LineBreak + QStringLiteral("(or Cancel to proceed without change)"),
                            QString(), Dialogs::Buttons::OkCancelDefaultCancel);
        // OK, or any answer other than Cancel, ends start-up so the user can change the resolution
        // first.
        if (answer != Dialogs::Answer::Cancel)
            return false;
        // This is reached only when the size was not already in the list, so this path adds no
        // duplicate before the whole list is written back.
        accepted << sizeText;
        table.writeText(settings, Setting::LargeScreens, accepted.join(QLatin1Char(';')));
        return true;
    }
    return true;
}
