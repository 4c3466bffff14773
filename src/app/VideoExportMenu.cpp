#include "VideoExportMenu.h"

#include "document/Slideshow.h"
#include "document/SlideshowNames.h"
#include "editor/SettingsTab.h"
#include "platform/AppContext.h"
#include "platform/Screen.h"
#include "platform/Text.h"
#include "video/ExportVideoDialog.h"
#include "video/ShowFrameSource.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QSlider>
#include <QStandardPaths>

QString ProposedVideoFile(const QString& folder, const QString& slideshowName) {
    QString name = slideshowName;
    if (Text::EndsWithNoCase(name, SlideshowNames::ExportEnding))
        name.chop(SlideshowNames::ExportEnding.size());
    if (SlideshowNames::IsUnnamed(name) || SlideshowNames::IsUnsafe(name))
        name = QStringLiteral("Slideshow");
    return QDir(folder).filePath(name + QStringLiteral(".mp4"));
}

void ShowExportVideoDialog(QWidget& window, AppContext& context, const Slideshow& show,
                           const QString& slideshowName, const SettingsTab& settings) {
    ShowSettings showSettings;
    showSettings.fillScreen = settings.fillScreen()->isChecked();
    showSettings.defaultTransition = settings.transition()->currentText();
    showSettings.fadeRate = settings.fadeRate()->value();
    showSettings.wipeRate = settings.wipeRate()->value();
    showSettings.zoomSpeed = settings.zoomSpeed()->value();
    showSettings.panRate = context.panRate;
    Slideshow copy = show;
    copy.defaultDisplayTimeIndex = settings.displayTimeDefault()->currentIndex();

    QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    auto* dialog = new ExportVideoDialog(context.dialogs, ShowFrames(copy, showSettings),
                                         show.SoundFile, context.screen.size(),
                                         ProposedVideoFile(folder, slideshowName), &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}
