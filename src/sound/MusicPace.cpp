/*
 * Builds the music panel of the sound tab: a wave view of the sound, the "Fit to sound" and "Snap
 * to beats" buttons, a busy bar and a label for the last command's message. follow() keeps
 * everything in step with the slideshow; it runs on a timer while the panel is shown and whenever
 * an analysis finishes. Each time it compares string keys built from the show and the settings
 * against what is already known. It starts an off-thread measure of the slide motions when those
 * keys differ, and re-lays the timeline when only times or positions changed. Both commands first
 * check prepared(), then run the pacing functions and write the resulting times back through
 * apply().
 */
#include "MusicPace.h"

#include "OffThread.h"
#include "ShowPacing.h"
#include "SoundAnalyser.h"
#include "SoundWaveView.h"
#include "editor/EditorChange.h"
#include "platform/Dialogs.h"
#include "player/AutoShowComposer.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// What the slides' motions depend on: the pictures, zooms and transitions of the slides
// played, and the settings that size and pace them.
QString MotionKey(const Slideshow& show, const ShowSettings& settings) {
    // Any change to these fields gives a different key, which makes followSlides measure the
    // motions again.
    QStringList parts{QString::number(settings.screen.width()),
                      QString::number(settings.screen.height()),
                      QString::number(settings.fillScreen),
                      QString::number(settings.upright),
                      settings.defaultTransition,
                      QString::number(settings.fadeRate),
                      QString::number(settings.wipeRate),
                      QString::number(settings.zoomSpeed)};
    for (const Slide& slide : show.slides) {
        // Slides after the first empty one are not played, so editing them leaves the key, and the
        // measured motions, unchanged.
        if (slide.isEmpty())
            break;
        parts << slide.Name << slide.Zoom << slide.Transition;
    }
    return parts.join(QChar(0x1f));
}

// What the layout depends on besides the motions: display times and sound positions.
QString LayoutKey(const Slideshow& show) {
    QStringList parts{show.SoundFile, QString::number(show.defaultDisplayTimeIndex)};
    // Unlike MotionKey, this covers every slide, including those after an empty one.
    for (const Slide& slide : show.slides)
        parts << slide.Time << slide.Position;
    return parts.join(QChar(0x1f));
}

QString PaceKey(const Slideshow& show, const ShowSettings& settings) {
    // Joins both keys, so any edit that could change what a command computed also changes this
    // key.
    return MotionKey(show, settings) + QChar(0x1e) + LayoutKey(show);
}

} // namespace

MusicPace::MusicPace(Slideshow& slideshow, ControlStates& states, Dialogs& dialogs,
                     std::function<ShowSettings()> settings, QObject* parent)
    : QObject(parent), slideshow_(slideshow), states_(states), dialogs_(dialogs),
      settings_(std::move(settings)), analyser_(new SoundAnalyser(this)) {
    widget_ = new QWidget;
    view_ = new SoundWaveView;
    auto* fit = new QPushButton(tr("Fi&t to sound"));
    fit->setObjectName(QStringLiteral("btnFitToSound"));
    fit->setToolTip(tr("Make the show end with the sound: the slides without a sound position "
                       "take longer or shorter in proportion"));
    auto* snap = new QPushButton(tr("Snap to &beats"));
    snap->setObjectName(QStringLiteral("btnSnapToBeats"));
    snap->setToolTip(tr("Move every slide change to the nearest beat of the sound"));
    busy_ = new QProgressBar;
    busy_->setRange(0, 0); // reading the sound takes as long as it takes: no percentage
    busy_->setMaximumWidth(120);
    busy_->setTextVisible(false);
    busy_->hide();
    result_ = new QLabel;
    result_->setObjectName(QStringLiteral("lblPace"));
    result_->setWordWrap(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(fit);
    buttons->addWidget(snap);
    buttons->addWidget(busy_);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(widget_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    layout->addLayout(buttons);
    layout->addWidget(result_);

    followTimer_ = new QTimer(this);
    followTimer_->setInterval(FollowIntervalMs);
    connect(followTimer_, &QTimer::timeout, this, &MusicPace::follow);
    // The filter sees the panel's Show and Hide events, so the poll runs only while the panel is
    // visible.
    widget_->installEventFilter(this);
    // A finished analysis updates the view at once instead of waiting for the next tick.
    connect(analyser_, &SoundAnalyser::analysed, this, &MusicPace::follow);
    connect(fit, &QPushButton::clicked, this, &MusicPace::FitToSound);
    connect(snap, &QPushButton::clicked, this, &MusicPace::SnapToBeats);
    connect(view_, &SoundWaveView::slotClicked, this, &MusicPace::slotChosen);
}

bool MusicPace::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_ && event->type() == QEvent::Show) {
        // Brings the view up to date at once on showing, rather than one interval later.
        follow();
        followTimer_->start();
    } else if (watched == widget_ && event->type() == QEvent::Hide) {
        followTimer_->stop();
    }
    return QObject::eventFilter(watched, event);
}

bool MusicPace::ready() const {
    // A show with no sound file needs no analysis. A failed analysis still counts as known here,
    // because prepared() reports its error.
    const bool soundKnown = slideshow_.SoundFile.isEmpty() || sound_;
    // An empty measuringKey_ means no worker is running. motionKey_ must match the current
    // settings, or the motions are stale.
    return soundKnown && measuringKey_.isEmpty() &&
           motionKey_ == MotionKey(slideshow_, settings_());
}

void MusicPace::follow() {
    followSound();
    followSlides(settings_());
    busy_->setVisible(!ready());
    // What a command said holds for the slideshow it worked on: a later edit takes it away.
    if (!result_->text().isEmpty() && PaceKey(slideshow_, settings_()) != resultKey_)
        result_->clear();
}

void MusicPace::followSound() {
    if (slideshow_.SoundFile.isEmpty()) {
        sound_.reset();
        view_->setSound(nullptr);
        view_->setNote(tr("No sound file"));
        return;
    }
    // The analyser returns null while the file is still being read. The pointer comparison hands
    // the view a new sound only when a different analysis object arrives.
    const std::shared_ptr<const SoundAnalysis> sound = analyser_->analysis(slideshow_.SoundFile);
    if (sound != sound_) {
        sound_ = sound;
        view_->setSound(sound && sound->ok() ? sound : nullptr);
    }
    view_->setNote(!sound ? tr("Reading the sound...") : sound->ok() ? QString() : sound->error);
}

void MusicPace::followSlides(const ShowSettings& settings) {
    const QString key = MotionKey(slideshow_, settings);
    if (key != motionKey_ && measuringKey_.isEmpty()) {
        // Measuring may decode every picture: a worker does it on its own copies, one
        // measure at a time, so that edits in quick succession do not queue a measure each.
        // An answer for slides edited meanwhile is kept for what it measured, and follow()
        // then starts the measure of the slides as they are now.
        measuringKey_ = key;
        RunOffThread<QVector<SlideMotion>>(
            this,
            [show = slideshow_, settings] { return AutoShowComposer(show, settings).motions(); },
            [this, key](QVector<SlideMotion> motions) {
                measuringKey_.clear();
                motionKey_ = key;
                motions_ = std::move(motions);
                // Clearing this forces the timeline to be laid out again with the new motions,
                // even if the times did not change.
                layoutKey_.clear();
                // If the slides changed while measuring, this call sees a new key and starts the
                // next measure.
                follow();
            });
    }
    // Stale motions must not lay out the show. The view keeps its previous timeline until the
    // current measure arrives.
    if (key != motionKey_)
        return;
    const QString layout = LayoutKey(slideshow_);
    if (layout != layoutKey_) {
        layoutKey_ = layout;
        view_->setTimeline(LayOutShow(slideshow_, settings, motions_));
    }
}

bool MusicPace::prepared(const QString& title) {
    follow();
    QString missing;
    // The checks run in order: still reading, then analysis failed, then slides not yet measured.
    // The first that applies is the only one shown.
    if (!slideshow_.SoundFile.isEmpty() && !sound_)
        missing = tr("The sound file is still being read. Try again in a moment.");
    else if (sound_ && !sound_->ok())
        missing = sound_->error;
    else if (!ready())
        missing = tr("The slides are still being measured. Try again in a moment.");
    if (missing.isEmpty())
        return true;
    dialogs_.message(missing, title, Dialogs::Buttons::Ok, Dialogs::Icon::Information);
    return false;
}

void MusicPace::apply(const PaceResult& result, const QString& title) {
    // A refusal only shows its reason in a box and leaves the panel's label as it was.
    if (!result.done) {
        dialogs_.message(result.message, title, Dialogs::Buttons::Ok, Dialogs::Icon::Information);
        return;
    }
    bool changed = false;
    // Only the slots the result covers are written; these are the played slides, by slot.
    for (int slot = 0; slot < result.times.size(); ++slot) {
        if (slideshow_.slides.at(slot).Time != result.times.at(slot)) {
            slideshow_.slides[slot].Time = result.times.at(slot);
            changed = true;
        }
    }
    result_->setText(result.message);
    // The key is taken after the times are written, so the message survives the command's own edit
    // and is cleared by follow() only on a later one.
    resultKey_ = PaceKey(slideshow_, settings_());
    // Nothing to mark or announce when every time already matched.
    if (!changed)
        return;
    MarkSlideshowChanged(slideshow_, states_);
    follow();
    emit slidesRetimed();
}

void MusicPace::FitToSound() {
    const QString title = tr("Fit to sound");
    if (!prepared(title))
        return;
    PacingSound sound;
    // With no sound file, sound_ is null and the default PacingSound has seconds 0. The pacing
    // function then refuses with its no-sound message.
    if (sound_)
        sound = PacingSound{sound_->seconds, sound_->beats};
    apply(::FitToSound(slideshow_, settings_(), motions_, sound), title);
}

void MusicPace::SnapToBeats() {
    const QString title = tr("Snap to beats");
    if (!prepared(title))
        return;
    PacingSound sound;
    if (sound_)
        sound = PacingSound{sound_->seconds, sound_->beats};
    apply(::SnapToBeats(slideshow_, settings_(), motions_, sound), title);
}
