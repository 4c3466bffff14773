/*
 * Opens the video export dialog for the open slideshow. It proposes a file named after the
 * slideshow in the user's movies folder, or in the home folder when there is none. The dialog
 * deletes itself on close, and it is told whether the slideshow differs from its saved file.
 */
#include "VideoExportMenu.h"

#include "document/Slideshow.h"
#include "document/SlideshowNames.h"
#include "document/SlideshowReader.h"
#include "platform/AppContext.h"
#include "platform/Screen.h"
#include "platform/Text.h"
#include "video/ExportVideoDialog.h"
#include "video/ShowFrameSource.h"

#include <QDir>
#include <QStandardPaths>

QString ProposedVideoFile(const QString& folder, const QString& slideshowName) {
    QString name = slideshowName;
    // The export ending is removed without regard to case, so a name carrying it proposes the same
    // file name as without it.
    if (Text::EndsWithNoCase(name, SlideshowNames::ExportEnding))
        name.chop(SlideshowNames::ExportEnding.size());
    // Unnamed or unsafe names fall back to "Slideshow", so such a name never goes into the
    // proposed path.
    if (SlideshowNames::IsUnnamed(name) || SlideshowNames::IsUnsafe(name))
        name = QStringLiteral("Slideshow");
    return QDir(folder).filePath(name + QStringLiteral(".mp4"));
}

void ShowExportVideoDialog(QWidget& window, AppContext& context, const Slideshow& show,
                           const QString& slideshowName, const ShowSettings& settings) {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // An unset or missing movies folder falls back to the home folder.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    auto* dialog = new ExportVideoDialog(context.dialogs, ShowFrames(show, settings),
                                         show.SoundFile, context.screen.size(),
                                         ProposedVideoFile(folder, slideshowName), &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Changes such as a new default display time leave the slideshow unmarked, so compare
    // with the file itself.
    dialog->setUnsavedChanges(show.SlideshowChanged ||
                              !MatchesItsFile(show, context.slideshowFolder, slideshowName));
    // open() shows the dialog window-modal and returns at once.
    dialog->open();
}
