#include "DisplayCheck.h"

#include "platform/AppContext.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "platform/Text.h"

namespace {

const QString LineBreak = QStringLiteral("\r\n");

QString ResolutionIntro(const ScreenMetrics& metrics) {
    return QStringLiteral("Your monitor is set to ") + QString::number(metrics.width) +
           QStringLiteral(" by ") + QString::number(metrics.height) + LineBreak +
           QStringLiteral("Slideshow is designed for screen resolutions of SVGA (800x600) or "
                          "XGA (1024x768)") +
           LineBreak;
}

} // namespace

bool CheckDisplay(const Screen& screen, Dialogs& dialogs, ScreenMetrics& metrics) {
    const QSize size = screen.size();
    metrics.width = size.width();
    metrics.height = size.height();
    metrics.widthTwips = metrics.width * TwipsPerPixel;
    metrics.heightTwips = metrics.height * TwipsPerPixel;

    if (metrics.width < 800 || metrics.height < 600) {
        dialogs.message(ResolutionIntro(metrics) +
                            QStringLiteral("Please use Control Panel to change resolution to at "
                                           "least 800 x 600"),
                        QString(), Dialogs::Buttons::Ok);
        return false;
    }
    if (metrics.width > 1024 || metrics.height > 768) {
        const Dialogs::Answer answer =
            dialogs.message(ResolutionIntro(metrics) +
                                QStringLiteral("Please use Control Panel to change resolution") +
                                LineBreak + QStringLiteral("(or Cancel to proceed without change)"),
                            QString(), Dialogs::Buttons::OkCancel);
        return answer == Dialogs::Answer::Cancel;
    }
    return true;
}
