/*
 * Saves or exports the open slideshow through a fixed sequence of checks. SaveSlideshow refuses an
 * empty slideshow and a plain save of an exported one, lets createFolder_ make a missing
 * slideshows folder, settles a name through settleName, and then hands the writing to
 * WriteSlideshow, feeding progress_ along the way. Each failure is reported through dialogs_ and
 * returns a SaveOutcome whose written flag is still false. Only a finished write fills listEntry
 * and clears SlideshowChanged.
 */
#include "SlideshowSaver.h"

#include "SlideshowNames.h"
#include "SlideshowWriter.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"

#include <QDir>
#include <QFileInfo>

SlideshowSaver::SlideshowSaver(Dialogs& dialogs, FolderHook createFolder, ProgressHook progress)
    : dialogs_(dialogs), createFolder_(std::move(createFolder)), progress_(std::move(progress)) {}

QString SlideshowSaver::ProgressLabel(int i, int n) {
    return QStringLiteral("%1 files of %2 saved").arg(i).arg(n);
}

void SlideshowSaver::fail(const QString& description) {
    dialogs_.message(QStringLiteral("ERROR in subroutine:- SaveSlideshow (") + description +
                     QLatin1Char(')'));
}

// Returns "" both for a refused name and for a cancelled prompt, and the caller stops on either.
QString SlideshowSaver::settleName(const QString& slideshowFolder, const QString& listText,
                                   bool exporting) {
    QString name = listText;
    // An entry marked as an export settles to its bare name, so saving and exporting it target the
    // same name.
    if (Text::EndsWithNoCase(name, SlideshowNames::ExportEnding))
        name.chop(SlideshowNames::ExportEnding.size());
    // A real list entry is used as it stands, without the overwrite question, because it names the
    // slideshow already open.
    if (!SlideshowNames::IsUnnamed(name)) {
        if (!SlideshowNames::IsUnsafe(name))
            return name;
        dialogs_.message(SlideshowNames::UnsafeNameMessage(name));
        return QString();
    }
    // The list's prompts ("Select slideshow", "New slideshow") are never offered or taken
    // as a name: the question comes again until a name or nothing is given.
    for (;;) {
        name = dialogs_.input(QStringLiteral("Please enter a name for your slideshow"),
                              QStringLiteral("Slideshow Name"), QString());
        if (name.isEmpty())
            return QString();
        if (SlideshowNames::IsUnnamed(name))
            continue;
        if (SlideshowNames::IsUnsafe(name)) {
            dialogs_.message(SlideshowNames::UnsafeNameMessage(name));
            continue;
        }
        // Exporting checks for the folder <folder>/<name>, and saving checks for <name>.ssh. For
        // "Trip", an export looks for the folder Trip and a save looks for Trip.ssh.
        const QString target = Text::JoinPath(slideshowFolder, name);
        const bool exists = exporting ? QFileInfo::exists(target)
                                      : QFileInfo::exists(target + QStringLiteral(".ssh"));
        if (!exists)
            return name;
        const Dialogs::Answer answer = dialogs_.message(
            QStringLiteral("There is already a slideshow of that name\r\nDo you want to "
                           "overwrite it?"),
            QString(), Dialogs::Buttons::YesNo, Dialogs::Icon::Question);
        // Answering No loops back to the name prompt instead of cancelling.
        if (answer == Dialogs::Answer::Yes)
            return name;
    }
}

SaveOutcome SlideshowSaver::SaveSlideshow(Slideshow& show, QString slideshowFolder,
                                          QString listText, bool exporting) {
    SaveOutcome outcome;
    // lastFilledSlot() is below 0 only when no slot holds a slide.
    if (show.lastFilledSlot() < 0) {
        dialogs_.message(QStringLiteral("Slideshow empty!"));
        return outcome;
    }
    // An exported slideshow is only ever written back as an export: saving it would
    // write nothing, which must not be reported as saved.
    if (!exporting && show.ExportedSlideshow) {
        fail(QStringLiteral("an exported slideshow can only be exported"));
        return outcome;
    }
    if (slideshowFolder.isEmpty() || !QDir(slideshowFolder).exists()) {
        if (createFolder_)
            createFolder_(slideshowFolder, listText);
        // Checked again after the hook, which may have created or changed slideshowFolder. This
        // parameter is a copy, so the change stays within this call.
        if (slideshowFolder.isEmpty() || !QDir(slideshowFolder).exists()) {
            dialogs_.message(QStringLiteral("Slideshow folder not created"));
            return outcome;
        }
    }
    const QString name = settleName(slideshowFolder, listText, exporting);
    if (name.isEmpty())
        return outcome;

    QString error;
    // Adapts the writer's two-argument callback to the three-argument hook, adding the label text.
    // Without a hook, progress does nothing.
    const auto progress = [this](int i, int n) {
        if (progress_)
            progress_(i, n, ProgressLabel(i, n));
    };
    if (!WriteSlideshow(show, slideshowFolder, name, exporting, progress, &error)) {
        fail(error);
        return outcome;
    }
    outcome.written = true;
    outcome.listEntry = SlideshowNames::ListEntry(name, exporting);
    // Cleared only once WriteSlideshow has succeeded, and for an export as well as a save.
    show.SlideshowChanged = false;
    dialogs_.message(exporting ? QStringLiteral("Slideshow exported")
                               : QStringLiteral("Slideshow saved"));
    return outcome;
}
