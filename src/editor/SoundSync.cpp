/*
 * Builds the Sound and Sound file tab pages and links a SoundPlayer to the sound time stored in
 * each slot. SetupSoundControls loads slideshow_.SoundFile into the player: on success it shows
 * the length, position and bar and enables the sound controls by name; on failure it clears the
 * file, the labels and the player. soundDuration_ above 0 is what hasSound checks before any play,
 * seek or Set. While the sound plays, a timer updates the bar and the position label. Set, Default
 * and Off write the player's time, an empty string or "Off" into the selected slot and mark the
 * slideshow changed. The bar runs 0–100 as a percentage of the length, and only drags of its thumb
 * seek.
 */
#include "SoundSync.h"

#include "EditorChange.h"
#include "EditorSelection.h"
#include "document/Slideshow.h"
#include "platform/ControlStates.h"
#include "platform/Dialogs.h"
#include "platform/RegularFile.h"
#include "platform/SoundPlayer.h"
#include "platform/StartFolder.h"
#include "platform/Text.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The widest the Sound tab's controls grow on a wide screen.
constexpr int MaxSoundColumnWidth = 760;

// The controls that are usable exactly while a sound file is open.
const char* const SoundControls[] = {"btnPlay",    "btnStop",       "HScroll1",      "btnOff",
                                     "btnDefault", "btnResetSound", "lb2SoundReset", "btnSetTime",
                                     "lblPos",     "lblSoundPos"};

// The object name is the one SoundControls and the control states use for the widget.
QPushButton* MakeButton(const char* name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QLatin1String(name));
    return button;
}

QLabel* MakeLabel(const char* name, const QString& text = QString()) {
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

// Formats with two decimals in the user's locale, then drops trailing zeros and a bare decimal
// point: 12.50 gives "12.5", and 3.00 goes through "3.0" and "3." to "3". The contains check keeps
// the zero of "10" once the point is gone.
QString SoundPositionText(double seconds) {
    QString text = QLocale().toString(seconds, 'f', 2);
    const QString point = QLocale().decimalPoint();
    while (text.endsWith(QLatin1Char('0')) && text.contains(point))
        text.chop(1);
    if (text.endsWith(point))
        text.chop(point.size());
    return text;
}

SoundSync::SoundSync(Slideshow& slideshow, EditorSelection& selection, ControlStates& states,
                     Dialogs& dialogs, SoundPlayer& sound, QObject* parent)
    : QObject(parent), slideshow_(slideshow), selection_(selection), states_(states),
      dialogs_(dialogs), sound_(sound) {
    // The timer belongs to this object and only drives refresh while a sound plays.
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("Timer1"));
    timer_->setInterval(RefreshIntervalMs);
    connect(timer_, &QTimer::timeout, this, &SoundSync::refresh);
    buildSoundPage();
    buildSoundFilePage();
}

void SoundSync::buildSoundPage() {
    soundPage_ = new QWidget;
    auto* instructions = MakeLabel(
        "Label9",
        tr("To synchronise the sound file to a particular slide click Play.  When the desired "
           "position is reached then click \"Set\" and the position reached will be saved for "
           "this slide.  To turn off sound for this slide click \"Off\" - Sound will then remain "
           "off until restarted on a subsequent slide"));
    instructions->setWordWrap(true);
    slotPosition_ = MakeLabel("lblSoundPos");
    slotPosition_->setFrameShape(QFrame::Box);
    slotPosition_->setMinimumWidth(120);
    slotPosition_->setToolTip(tr("Click to set sound position for selected slide"));
    position_ = MakeLabel("lblPos");
    position_->setFrameShape(QFrame::Box);
    position_->setMinimumWidth(80);
    position_->setToolTip(tr("Position in sound file (secs)"));
    bar_ = new QScrollBar(Qt::Horizontal);
    bar_->setObjectName(QStringLiteral("HScroll1"));
    bar_->setRange(0, 100);
    bar_->setPageStep(10);
    auto* setTime = MakeButton("btnSetTime", tr("Set"));
    auto* setDefault = MakeButton("btnDefault", tr("Default"));
    auto* setOff = MakeButton("btnOff", tr("Off"));
    auto* playButton = MakeButton("btnPlay", tr("Play"));
    auto* stopButton = MakeButton("btnStop", tr("Stop"));

    auto* grid = new QGridLayout;
    grid->addWidget(MakeLabel("Label17", tr("Time")), 0, 0);
    grid->addWidget(slotPosition_, 0, 1);
    grid->addWidget(setTime, 0, 2);
    grid->addWidget(setDefault, 0, 3);
    grid->addWidget(setOff, 0, 4);
    // The bar spans the first four columns of row 1, with the position label in the fifth column.
    grid->addWidget(bar_, 1, 0, 1, 4);
    grid->addWidget(position_, 1, 4);
    grid->addWidget(playButton, 2, 2);
    grid->addWidget(stopButton, 2, 3);
    // Hidden until SetupSoundControls finds a sound that has no output device.
    noOutput_ = MakeLabel("lblNoSoundOutput", tr("No sound output was found on this computer: "
                                                 "the sound file plays on in silence."));
    noOutput_->setWordWrap(true);
    noOutput_->hide();
    // On a wide screen the controls keep a width that reads well instead of stretching
    // across it; the room left over stays on the right.
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(instructions);
    columnLayout->addLayout(grid);
    columnLayout->addWidget(noOutput_);
    column->setMaximumWidth(MaxSoundColumnWidth);
    auto* row = new QHBoxLayout;
    // The column takes three parts of the row's width and the stretch takes one, up to
    // MaxSoundColumnWidth.
    row->addWidget(column, 3);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(soundPage_);
    layout->addLayout(row);
    layout->addStretch();

    connect(setTime, &QPushButton::clicked, this, &SoundSync::setPosition);
    connect(setDefault, &QPushButton::clicked, this, &SoundSync::setDefault);
    connect(setOff, &QPushButton::clicked, this, &SoundSync::setOff);
    connect(playButton, &QPushButton::clicked, this, &SoundSync::play);
    connect(stopButton, &QPushButton::clicked, this, &SoundSync::stopAll);
    // Only a drag of the thumb moves the sound; clicks on the track move the bar alone.
    connect(bar_, &QScrollBar::sliderMoved, this, &SoundSync::barMoved);
}

void SoundSync::buildSoundFilePage() {
    soundFilePage_ = new QWidget;
    soundFile_ = MakeLabel("lblSoundFile");
    soundFile_->setWordWrap(true);
    soundFile_->setFrameShape(QFrame::Box);
    auto* browseButton = MakeButton("btnSoundFile", tr("Browse"));
    auto* clearButton = MakeButton("btnClear", tr("Clear"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(browseButton);
    buttons->addWidget(clearButton);
    buttons->addStretch();
    soundFileLayout_ = new QVBoxLayout(soundFilePage_);
    soundFileLayout_->addWidget(MakeLabel("Label11", tr("Current sound file")));
    soundFileLayout_->addWidget(soundFile_);
    soundFileLayout_->addLayout(buttons);
    soundFileLayout_->addStretch();
    connect(browseButton, &QPushButton::clicked, this, &SoundSync::browse);
    connect(clearButton, &QPushButton::clicked, this, &SoundSync::clear);
}

void SoundSync::addToSoundFilePage(QWidget* widget) {
    // Inserts before the stretch added last in buildSoundFilePage, so added widgets stay above the
    // empty space; the page must already be built.
    soundFileLayout_->insertWidget(soundFileLayout_->count() - 1, widget);
}

bool SoundSync::hasSound() const {
    // Both a file name in the player and a length above zero are needed; a file that failed to
    // load leaves the length at 0.
    return !sound_.fileName().isEmpty() && soundDuration_ > 0.0;
}

int SoundSync::barValue(double seconds) const {
    if (soundDuration_ <= 0.0)
        return 0;
    // The value is a percentage rounded half to even and clamped to 0–100. 30 s of 120 s gives 25;
    // 12.5% gives 12; times past the end give 100; a length of 0 or less gives 0 without dividing.
    const long long value = Text::RoundHalfEven(100.0 * seconds / soundDuration_);
    return int(qBound(0LL, value, 100LL));
}

void SoundSync::enableSoundControls(bool enabled) {
    for (const char* name : SoundControls) {
        if (enabled)
            states_.EnableControl(QLatin1String(name));
        else
            states_.DisableControl(QLatin1String(name));
    }
}

void SoundSync::SetupSoundControls() {
    // Playback polling stops, and the loaded file does not start by itself.
    timer_->stop();
    sound_.setAutoStart(false);
    const QString path = slideshow_.SoundFile;
    // An empty Refusal means the path was accepted; an empty path is not checked at all.
    const QString refusal = path.isEmpty() ? QString() : RegularFile::Refusal(path);
    if (!path.isEmpty() && refusal.isEmpty()) {
        sound_.setFileName(path);
        soundDuration_ = sound_.duration();
        // A length must be above zero and finite for the file to be used.
        if (soundDuration_ > 0.0 && std::isfinite(soundDuration_)) {
            soundFile_->setText(Text::FileNameOf(path));
            // The time last stored with Set is restored in the newly loaded player.
            if (lastSoundPosition_)
                sound_.setPosition(*lastSoundPosition_);
            position_->setText(Text::FormatDecimal(sound_.position()));
            const QSignalBlocker blocker(bar_);
            bar_->setValue(barValue(sound_.position()));
            enableSoundControls(true);
            noOutput_->setVisible(!sound_.hasOutput());
            return;
        }
        // A file the player cannot read (not sound, damaged, empty) has no length: keep
        // nothing of it, so no position is ever worked out against a length of 0.
        dialogs_.message(QStringLiteral("Sound file '") + Text::ElidedName(path) +
                         QStringLiteral("' cannot be played"));
    } else if (refusal == RegularFile::NotAFileReason()) {
        // For a path that is not a regular file, the refusal text itself is shown.
        dialogs_.message(QStringLiteral("Sound file '") + Text::ElidedName(path) +
                         QStringLiteral("' ") + refusal);
    } else if (!path.isEmpty()) {
        // Any other refusal is reported as not found; an empty path shows no message.
        dialogs_.message(QStringLiteral("Sound file '") + Text::ElidedName(path) +
                         QStringLiteral("' not found"));
    }
    // On every failure path, the sound file is dropped from the slideshow itself and all sound
    // display is reset.
    slideshow_.SoundFile.clear();
    soundDuration_ = 0.0;
    soundFile_->clear();
    slotPosition_->clear();
    position_->clear();
    {
        const QSignalBlocker blocker(bar_);
        bar_->setValue(0);
    }
    sound_.setFileName(QString());
    enableSoundControls(false);
    noOutput_->hide();
}

void SoundSync::browse() {
    const QString current =
        slideshow_.SoundFile.isEmpty() ? QString() : QFileInfo(slideshow_.SoundFile).absolutePath();
    // The dialog starts in the current sound's folder, or in the music location when there is
    // none.
    const QString chosen = dialogs_.openFile(
        tr("Sound file"), StartFolder(current, QStandardPaths::MusicLocation),
        tr("Sound files (*.mp3 *.ogg *.oga *.opus *.flac *.wav *.m4a *.aac *.wma);;"
           "All files (*)"));
    if (chosen.isEmpty())
        return; // cancelled: the slideshow keeps its sound file
    slideshow_.SoundFile = chosen;
    soundFile_->setText(Text::FileNameOf(chosen));
    // SetupSoundControls may still clear the chosen file if it cannot be played; the slideshow is
    // marked changed either way.
    SetupSoundControls();
    MarkSlideshowChanged(slideshow_, states_);
}

void SoundSync::clear() {
    slideshow_.SoundFile.clear();
    soundFile_->clear();
    // Playback is stopped before the reload, which with an empty path only clears the display and
    // shows no message.
    sound_.stop();
    SetupSoundControls();
    MarkSlideshowChanged(slideshow_, states_);
}

void SoundSync::play() {
    if (!hasSound())
        return;
    // The timer runs only while play is under way, and stopAll and setPosition stop it.
    timer_->start();
    sound_.play();
}

void SoundSync::stopAll() {
    timer_->stop();
    if (!sound_.fileName().isEmpty())
        sound_.stop();
}

void SoundSync::refresh() {
    showPlayerPosition();
}

void SoundSync::showPlayerPosition() {
    const double at = sound_.position();
    const QSignalBlocker blocker(bar_);
    bar_->setValue(barValue(at));
    position_->setText(SoundPositionText(at));
}

// value is a percentage of the length: 40 on a 150 s sound seeks to 60 s. The label shows where
// the player actually landed.
void SoundSync::barMoved(int value) {
    if (!hasSound())
        return;
    sound_.setPosition(value * soundDuration_ / 100.0);
    position_->setText(SoundPositionText(sound_.position()));
}

void SoundSync::writePosition(const QString& position) {
    const int slot = selection_.SelectedSlide;
    // With no valid selected slot, nothing is written and nothing is marked changed.
    if (slot >= 0 && slot < slideshow_.slides.size()) {
        slideshow_.slides[slot].Position = position;
        MarkSlideshowChanged(slideshow_, states_);
    }
}

void SoundSync::setPosition() {
    if (!hasSound())
        return;
    // Playback stops first, so the time read is where the sound halted.
    sound_.stop();
    timer_->stop();
    const double at = sound_.position();
    // Kept so that reloading the controls puts the player back at this time.
    lastSoundPosition_ = at;
    const QString text = Text::FormatDecimal(at);
    writePosition(text);
    slotPosition_->setText(text);
}

void SoundSync::setDefault() {
    stopAll();
    // An empty position means the slot uses the default.
    writePosition(QString());
    slotPosition_->setText(tr("Default"));
}

void SoundSync::setOff() {
    stopAll();
    writePosition(QStringLiteral("Off"));
    slotPosition_->setText(QStringLiteral("Off"));
}

void SoundSync::showSlotPosition(const QString& position) {
    // With no stored time, or no sound file, the slot label shows "Default" and the player is not
    // moved.
    if (position.isEmpty() || slideshow_.SoundFile.isEmpty()) {
        slotPosition_->setText(tr("Default"));
        return;
    }
    slotPosition_->setText(position);
    // For "Off", or while no sound is loaded, only the label changes.
    if (Text::SameText(position, QStringLiteral("off")) || !hasSound())
        return;
    position_->setText(position);
    // The player seeks to the value Text::LeadingNumber reads from the stored text, and the bar
    // follows where it landed.
    sound_.setPosition(Text::LeadingNumber(position));
    const QSignalBlocker blocker(bar_);
    bar_->setValue(barValue(sound_.position()));
}

void SoundSync::clearSlotPosition() {
    slotPosition_->clear();
}

void SoundSync::clearForNewSlideshow() {
    // Only the text and tooltips of the file and slot labels are cleared; the position label and
    // the bar stay as they are.
    for (QLabel* label : {soundFile_, slotPosition_}) {
        label->clear();
        label->setToolTip(QString());
    }
}

QString SoundSync::slotPositionText() const {
    return slotPosition_->text();
}

void SoundSync::resetAllSounds() {
    const QString text =
        QStringLiteral("This will reset sound settings for ALL the slides in this slideshow");
    // Any answer other than Ok leaves every slot untouched.
    if (dialogs_.message(text, QString(), Dialogs::Buttons::OkCancel, Dialogs::Icon::Information) !=
        Dialogs::Answer::Ok)
        return;
    slideshow_.resetSoundSettings();
    slotPosition_->setText(tr("Default"));
    // A reset is an edit like any other: leaving without saving asks first.
    MarkSlideshowChanged(slideshow_, states_);
}

void SoundSync::tabChanged() {
    timer_->stop();
    // With no sound file, the bar and position are cleared; a file that could not be loaded leaves
    // them as they are.
    if (slideshow_.SoundFile.isEmpty()) {
        const QSignalBlocker blocker(bar_);
        bar_->setValue(0);
        position_->clear();
    } else if (hasSound()) {
        showPlayerPosition();
    }
}
