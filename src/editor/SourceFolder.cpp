/*
 * Lists the files of a chosen folder into the source strip without blocking the window. SetupList
 * resets the listing state and creates a QDirIterator. listStep then reads NamesPerStep names on
 * each turn of the event loop, and finishListing turns the names into ordered paths and fills the
 * strip. generation_ counts up on every SetupList, and each queued step carries the value it was
 * queued with, so a step left from an earlier folder does nothing. Every listing that runs to its
 * end passes through endListing, which emits listed(); listing() is true only while the iterator
 * exists.
 */
#include "SourceFolder.h"

#include "EditorSelection.h"
#include "NaturalOrder.h"
#include "StripModel.h"
#include "StripPanel.h"
#include "ThumbnailLoader.h"
#include "document/Slideshow.h"
#include "platform/AppContext.h"
#include "platform/ControlStates.h"
#include "platform/Dialogs.h"
#include "platform/StartFolder.h"
#include "platform/Text.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

SourceFolder::SourceFolder(AppContext& context, StripPanel& panel, Slideshow& slideshow,
                           EditorSelection& selection, ControlStates& controls, QObject* parent)
    : QObject(parent), context_(context), panel_(panel), slideshow_(slideshow),
      selection_(selection), controls_(controls) {}

SourceFolder::~SourceFolder() = default;

void SourceFolder::OpenSourceFolder() {
    // An empty result means the picker was cancelled, and then the strip and the remembered folder
    // stay as they were.
    const QString chosen = context_.dialogs.pickFolder(
        QStringLiteral("Select the folder containing your pictures"),
        StartFolder(context_.pictureFolder, QStandardPaths::PicturesLocation));
    if (chosen.isEmpty())
        return;
    // The old source list is emptied first, so nothing of the previous folder shows while the new
    // one is read.
    panel_.ClearStrip(StripKind::Source);
    // Kept in pictureFolder, so the next folder picker starts from here.
    context_.pictureFolder = chosen;
    panel_.sourceLabel()->setText(chosen);
    panel_.sourceLabel()->setToolTip(chosen);
    SetupList(chosen);
    controls_.EnableControl(QStringLiteral("lblSource"));
}

void SourceFolder::SetupList(const QString& folder) {
    // Counting up generation_ and dropping the iterator stop any listing still running: its queued
    // step sees another generation and returns without reading.
    ++generation_;
    iterator_.reset();
    controls_.DisableControl(QStringLiteral("btnRotate"));
    panel_.clearCounters();
    panel_.setSourceList(QStringList());
    folder_ = folder;
    names_.clear();
    files_ = 0;

    const QFileInfo info(folder);
    // endListing(true) pads the slideshow as for an empty source list: trailing empty slots go,
    // and an empty slideshow gets StripColumns slots.
    if (!info.isDir()) {
        // A folder that vanished: the strip keeps its grey cells.
        endListing(true);
        return;
    }
    // Listing a folder needs both read and execute (search) permission; lacking either, the user
    // is told and the listing ends at once.
    if (!info.isReadable() || !info.isExecutable()) {
        context_.dialogs.message(QStringLiteral("Folder '") + Text::ElidedName(folder) +
                                     QStringLiteral("' cannot be read"),
                                 QString(), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        endListing(true);
        return;
    }
    // A folder opened again may hold pictures changed since: their cells are made afresh.
    panel_.loader().forgetAll();
    // A maximum of 0 makes QProgressBar show a busy indicator, since the number of files is not
    // known yet.
    panel_.showProgress(QStringLiteral("Loading thumbnails"), 0);
    // QDir::Files yields files only, so subfolders never reach names_.
    iterator_ = std::make_unique<QDirIterator>(folder, QDir::Files);
    // The first step runs on a later event-loop turn; the captured generation lets a newer
    // SetupList cancel it.
    QTimer::singleShot(0, this, [this, generation = generation_] {
        if (generation == generation_)
            listStep();
    });
}

void SourceFolder::listStep() {
    // The iterator is gone once this listing has finished or another has begun.
    if (!iterator_)
        return;
    // At most NamesPerStep names per turn: a folder of 1000 files takes four steps of 256, 256,
    // 256 and 232 names.
    for (int i = 0; i < NamesPerStep && iterator_->hasNext(); ++i) {
        iterator_->next();
        names_.append(iterator_->fileName());
        ++files_;
    }
    panel_.setProgress(0, QStringLiteral("Loading thumbnails (%1 files)").arg(files_));
    if (iterator_->hasNext()) {
        QTimer::singleShot(0, this, [this, generation = generation_] {
            if (generation == generation_)
                listStep();
        });
        return;
    }
    // The iterator is dropped before the strip is filled, so listing() is already false while
    // finishListing runs.
    iterator_.reset();
    finishListing();
}

void SourceFolder::finishListing() {
    panel_.hideProgress();
    // files_ counts every file, picture or not, so only a folder with no files at all is reported
    // as empty here.
    if (files_ == 0) {
        context_.dialogs.message(QStringLiteral("Folder '") + Text::ElidedName(folder_) +
                                     QStringLiteral("' is empty"),
                                 QString(), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        endListing(true);
        return;
    }
    QStringList paths;
    // Only the names OrderPictureFiles returns enter the strip, in its order, each joined to the
    // folder as a full path.
    for (const QString& name : OrderPictureFiles(names_))
        paths.append(Text::JoinPath(folder_, name));
    names_.clear();
    // The listing still goes on after this message, so the strip shows a row of empty cells.
    if (paths.isEmpty()) {
        context_.dialogs.message(QStringLiteral("Folder '") + Text::ElidedName(folder_) +
                                     QStringLiteral("' does not contain any picture files"),
                                 QString(), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
    }
    // The list gets at least StripColumns entries, the added ones empty, so the strip's first
    // screen always has a full row of cells.
    while (paths.size() < StripColumns)
        paths.append(QString());

    // The slideshow loses its trailing empty slots down to StripColumns.
    QVector<Slide>& slides = slideshow_.slides;
    while (slides.size() > StripColumns && slides.constLast().Name.isEmpty())
        slides.removeLast();
    panel_.slideModel().refresh();

    // setSourceList resets the source model, so every cell is made afresh for the new paths.
    panel_.setSourceList(paths);
    // The slideshow is padded before the strip is filled, so that the counters shown on
    // selecting the first picture count the slots the slideshow now has.
    panel_.PadSlideshowStrip();
    panel_.FillStrip(StripKind::Source);
    // false because the slideshow was already padded above.
    endListing(false);
}

void SourceFolder::endListing(bool pad) {
    // Both strips start with their first column selected.
    selection_.SelectedSource = 0;
    selection_.SelectedSlide = 0;
    if (pad)
        panel_.PadSlideshowStrip();
    emit listed();
}
