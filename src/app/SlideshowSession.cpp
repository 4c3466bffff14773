#include "SlideshowSession.h"

#include "SlideshowLibrary.h"
#include "document/Slideshow.h"
#include "document/SlideshowReader.h"
#include "document/SlideshowSaver.h"
#include "editor/EditorChange.h"
#include "editor/EditorSelection.h"
#include "editor/PictureTab.h"
#include "editor/SelectionDetails.h"
#include "editor/SettingsBinding.h"
#include "editor/SlideshowCommands.h"
#include "editor/SlideshowHistory.h"
#include "editor/SoundSync.h"
#include "editor/StripPanel.h"
#include "editor/ThumbnailStrip.h"
#include "platform/AppContext.h"
#include "platform/BusyPointer.h"
#include "platform/ControlStates.h"
#include "platform/Dialogs.h"
#include "platform/StartFolder.h"

#include <QComboBox>
#include <QDir>
#include <algorithm>

SlideshowSession::SlideshowSession(QComboBox& list, AppContext& context, Slideshow& slideshow,
                                   EditorSelection& selection, ControlStates& controls,
                                   const Views& views, QObject* parent)
    : QObject(parent), list_(list), context_(context), slideshow_(slideshow), selection_(selection),
      controls_(controls), views_(views) {
    SlideshowLibrary::Hooks hooks;
    hooks.offerToSave = [this] { return OfferToSave(); };
    hooks.open = [this](const QString& entry) { Open(entry); };
    hooks.startNew = [this] { StartNew(); };
    hooks.opened = [this] { views_.strips->slideshowStrip()->setFocus(); };
    library_ = new SlideshowLibrary(list_, context_, controls_, slideshow_, hooks, this);
}

QString SlideshowSession::name() const {
    return list_.currentText();
}

void SlideshowSession::StartEmpty() {
    StripPanel& strips = *views_.strips;
    slideshow_.SlideshowChanged = false;
    slideshow_.SoundFile.clear();
    controls_.DisableControl(QStringLiteral("lblSource"));
    controls_.DisableControl(QStringLiteral("btnRotate"));
    strips.ClearStrip(StripKind::Source);
    strips.ClearStrip(StripKind::Slideshow);
    selection_ = EditorSelection();
    library_->SetupSSList();
    SlideshowCommands::NoSlideshow(controls_);
    strips.clearCounters();
    strips.hideProgress();
    // Nothing is selected yet; the sound controls wait for a sound file.
    views_.details->SelectPic(StripKind::Slideshow, -1);
    controls_.DisableControl(QStringLiteral("lblCaption"));
    views_.sound->SetupSoundControls();
    views_.settings->showDefaults();
    views_.history->Reset();
}

void SlideshowSession::StartNew() {
    StripPanel& strips = *views_.strips;
    const QStringList& sources = strips.SourceList();
    const bool haveSource = std::any_of(sources.begin(), sources.end(),
                                        [](const QString& path) { return !path.isEmpty(); });
    SlideshowCommands::NewSlideshow(controls_, haveSource);
    // An empty slideshow: no sound file, not exported, one empty slot per entry of the
    // source list.
    slideshow_ = Slideshow();
    strips.ClearStrip(StripKind::Slideshow);
    strips.PadSlideshowStrip();
    strips.clearCounters();
    SlideshowCommands::NoSlot(controls_);
    views_.sound->clearForNewSlideshow();
    views_.picture->clearForNewSlideshow();
    views_.settings->showDefaults();
    views_.settings->fillNewSlideshow();
    views_.sound->SetupSoundControls();
    views_.details->SelectPic(StripKind::Slideshow, -1);
    views_.history->Reset();
}

bool SlideshowSession::Open(const QString& name) {
    const ReadOutcome outcome =
        ::SetupSlideshow(slideshow_, context_.slideshowFolder, name, context_.dialogs);
    if (outcome.result == ReadOutcome::Result::Refused)
        return false;

    SlideshowCommands::Opened(controls_, outcome.exported);
    // Whatever was read (or nothing, when the file is not there) is the slideshow the
    // undo history starts from.
    views_.history->Reset();
    if (outcome.result == ReadOutcome::Result::NotFound)
        return false;

    views_.settings->showSlideshowValues();
    views_.sound->SetupSoundControls();
    // The strip shows the slots read, and slot 0 is selected.
    if (outcome.listReplaced)
        views_.strips->FillStrip(StripKind::Slideshow);
    if (outcome.result == ReadOutcome::Result::Read && outcome.slidesRead > 0)
        SlideshowCommands::SlidesRead(controls_, slideshow_.ExportedSlideshow);
    if (outcome.listReplaced) {
        selection_.SelectedSlide = 0;
        views_.details->SelectPic(StripKind::Slideshow, 0);
    }
    return outcome.result == ReadOutcome::Result::Read;
}

bool SlideshowSession::Save(bool exporting) {
    StripPanel& strips = *views_.strips;
    BusyPointer busy;
    controls_.FreezeControls();
    strips.showProgress(QString(), int(slideshow_.slides.size()));

    // Without a slideshows folder the user chooses one first.
    auto chooseFolder = [this](QString& folder, QString& listText) {
        QString chosen;
        {
            const BusyPointer::Paused normalPointer;
            chosen = context_.dialogs.pickFolder(
                tr("Slideshows folder"),
                StartFolder(context_.pictureFolder, QStandardPaths::PicturesLocation));
        }
        if (chosen.isEmpty())
            return;
        context_.slideshowFolder = chosen;
        folder = chosen;
        // The list now holds the chosen folder's slideshows; a name typed for this one stays.
        library_->SetupSSList();
        library_->setListText(listText);
    };
    auto progress = [&strips](int i, int, const QString& label) { strips.setProgress(i, label); };

    SlideshowSaver saver(context_.dialogs, chooseFolder, progress);
    const SaveOutcome outcome =
        saver.SaveSlideshow(slideshow_, context_.slideshowFolder, name(), exporting);
    if (outcome.written) {
        views_.history->Saved();
        // An export adds its entry to the list; the open slideshow keeps its name there,
        // since the next save still writes it under that name.
        if (exporting && !slideshow_.ExportedSlideshow)
            library_->addEntry(outcome.listEntry);
        else
            library_->showSaved(outcome.listEntry);
    }
    strips.hideProgress();
    controls_.RestoreControls();
    return outcome.written;
}

bool SlideshowSession::OfferToSave() {
    if (!slideshow_.SlideshowChanged)
        return true;
    const bool exported = slideshow_.ExportedSlideshow;
    const QString question = exported ? QStringLiteral("Save changes to exported slideshow?")
                                      : QStringLiteral("Save slideshow?");
    switch (context_.dialogs.message(question, QStringLiteral("SLIDESHOW CHANGED"),
                                     Dialogs::Buttons::SaveDontSaveCancel)) {
    case Dialogs::Answer::Yes:
        // A save that did not happen (its name or folder not given, a write refused) keeps
        // the slideshow open, as Cancel does: leaving now would lose the changes.
        if (!Save(exported))
            return false;
        slideshow_.SlideshowChanged = false;
        return true;
    case Dialogs::Answer::No:
        return true;
    default:
        return false;
    }
}

void SlideshowSession::MarkChanged() {
    MarkSlideshowChanged(slideshow_, controls_);
}
