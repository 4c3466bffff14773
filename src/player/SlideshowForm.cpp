/*
 * Runs a show in a frameless full-screen window on the main window's screen. It owns a
 * ShowController, passes it key and mouse events in device pixels, paints the frame the controller
 * holds, and re-arms one precise timer whenever the controller reports a schedule change: at the
 * frame interval while something moves, or for the next deadline while the picture is still. Three
 * labels sit over the picture: the abandon prompt, a Record-mode hint and a loading word. begin
 * hides the main window and inhibits the screen saver; ended reverses that and passes on
 * showEnded.
 */
#include "SlideshowForm.h"

#include "options/KeyNames.h"
#include "platform/AppContext.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "platform/ScreenSaver.h"
#include "platform/Text.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <algorithm>
#include <cmath>

namespace {

// The pointer while it is switched off: the program's empty pointer image, or Qt's blank
// pointer when the image is missing.
QCursor HiddenPointer(const QString& programFolder) {
    const QString path = Text::JoinPath(programFolder, QStringLiteral("off.ico"));
    const QPixmap image(path);
    // Only a file that exists and loads as an image is used.
    if (QFileInfo(path).isFile() && !image.isNull())
        return QCursor(image);
    return QCursor(Qt::BlankCursor);
}

} // namespace

// No parent, so the show is its own top-level window; dialogs_ is made in the initialiser list,
// before the controller below is handed it.
SlideshowForm::SlideshowForm(AppContext& context, Slideshow& show, QWidget* mainWindow)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), context_(context),
      mainWindow_(mainWindow), dialogs_(std::make_unique<QtDialogs>(this)) {
    setObjectName(QStringLiteral("SlideshowForm"));
    setWindowTitle(QStringLiteral("Orrisdeck show"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);

    controller_ = std::make_unique<ShowController>(show, context.clock, context.sound, *dialogs_,
                                                   renderer_, context.keys);
    lblQuit_ = new QLabel(
        QStringLiteral("ABANDON SLIDESHOW? Same key to confirm.  Any other key to continue."),
        this);
    lblQuit_->setObjectName(QStringLiteral("LblQuit"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    lblQuit_->setAlignment(Qt::AlignCenter);
    lblQuit_->setWordWrap(true);
    // Where the font of that name is missing, its stand-in is shrunk until the text fits.
    const QRect box(0, 0, 157 - 4, 45);
    // Steps of 0.25 points stop at 5.0 even if the text still overflows; from 8.25 that is at most
    // 13 steps.
    while (font.pointSizeF() > 5.0 &&
           QFontMetrics(font)
                   .boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, lblQuit_->text())
                   .height() > box.height())
        font.setPointSizeF(font.pointSizeF() - 0.25);
    lblQuit_->setFont(font);
    lblQuit_->setAutoFillBackground(true);
    lblQuit_->setStyleSheet(QStringLiteral("background-color: yellow; color: red;"));
    lblQuit_->setFixedSize(157, 45);
    lblQuit_->hide();

    frameTimer_.setTimerType(Qt::PreciseTimer);
    connect(&frameTimer_, &QTimer::timeout, this, &SlideshowForm::tick);
    // A new frame only schedules a repaint; paintEvent reads the controller's frame.
    connect(controller_.get(), &ShowController::frameChanged, this, [this] { update(); });
    // The timer is re-armed whenever the controller's schedule changes.
    connect(controller_.get(), &ShowController::scheduleChanged, this, &SlideshowForm::rearm);
    connect(controller_.get(), &ShowController::pointerChanged, this, &SlideshowForm::setPointer);
    // The controller's prompt state shows or hides the abandon question directly.
    connect(controller_.get(), &ShowController::promptChanged, lblQuit_, &QLabel::setVisible);
    connect(controller_.get(), &ShowController::slideshowChanged, this,
            &SlideshowForm::slideshowChanged);
    connect(controller_.get(), &ShowController::showEnded, this, &SlideshowForm::ended);
    connect(controller_.get(), &ShowController::slideBegun, this,
            [this](int slot, double due, double at) {
                frameLog_.slide(slot, due, at);
                showModeHint();
            });

    modeHint_ = new QLabel(this);
    modeHint_->setObjectName(QStringLiteral("lblModeHint"));
    modeHint_->setAlignment(Qt::AlignCenter);
    modeHint_->setStyleSheet(
        QStringLiteral("background-color: rgba(0, 0, 0, 160); color: #e0e0e0; padding: 4px 10px;"));
    modeHint_->hide();
    hintTimer_.setSingleShot(true);
    hintTimer_.setInterval(5000);
    connect(&hintTimer_, &QTimer::timeout, modeHint_, &QLabel::hide);

    lblLoading_ = new QLabel(tr("Loading…"), this);
    lblLoading_->setObjectName(QStringLiteral("lblLoading"));
    lblLoading_->setStyleSheet(QStringLiteral("color: #b0b0b0; font-size: 18pt;"));
    lblLoading_->hide();
    // Over a picture already on screen the word comes only when its successor is slow.
    loadingTimer_.setSingleShot(true);
    loadingTimer_.setInterval(1000);
    connect(&loadingTimer_, &QTimer::timeout, this, [this] {
        // Checked again when the second is up, since loading may have finished meanwhile.
        if (controller_->Loading())
            placeLoading();
    });
}

SlideshowForm::~SlideshowForm() {
    // The timer stops before the controller goes, so tick never reaches a destroyed controller;
    // the screen saver is released here as well as in ended.
    frameTimer_.stop();
    controller_.reset();
    context_.screenSaver.release();
}

void SlideshowForm::StartShow(PlayMode mode, int slot) {
    begin(mode, slot, false, false);
}

void SlideshowForm::StartSetZoom(int slot) {
    begin(PlayMode::Record, slot, true, true);
}

void SlideshowForm::begin(PlayMode mode, int slot, bool pointerShown, bool settingZoom) {
    // A second start while a show runs is ignored.
    if (controller_->running())
        return;
    // The show covers the screen that holds the main window, at its device pixels.
    QScreen* screen = mainWindow_ && mainWindow_->screen() ? mainWindow_->screen()
                                                           : QGuiApplication::primaryScreen();
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
        const double refresh = screen->refreshRate();
        // One frame per refresh: 60 Hz gives 17 ms and 144 Hz gives 7 ms; a rate of 1 or less
        // counts as 60, and the result stays between 4 and 50 ms.
        frameIntervalMs_ =
            std::clamp(int(std::lround(1000.0 / (refresh > 1 ? refresh : 60))), 4, 50);
    }
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    ShowSettings settings = settingsSource_ ? settingsSource_() : ShowSettings();
    // Without a screen the widget's own size is used and the ratio is 1.
    const QSize logical = screen ? screen->geometry().size() : size();
    settings.screen = DevicePixels(logical, ratio);
    // Centred in logical pixels, the widget's own coordinates.
    lblQuit_->move((logical.width() - lblQuit_->width()) / 2,
                   (logical.height() - lblQuit_->height()) / 2);

    // Shown and focused before the controller starts, so keys reach the window from the first
    // frame.
    showFullScreen();
    raise();
    activateWindow();
    setFocus();
    if (mainWindow_)
        mainWindow_->hide();
    context_.screenSaver.inhibit();
    controller_->Start(mode, slot, settings, pointerShown, settingZoom);
    setPointer(controller_->PointerShown());
    // The hint and the word on a black screen show from the first frame, before a large
    // picture is decoded.
    showModeHint();
    showLoading();
    update();
}

void SlideshowForm::showLoading() {
    // When nothing is loading, both the word and its pending timer are cleared.
    if (!controller_->Loading()) {
        loadingTimer_.stop();
        lblLoading_->hide();
        return;
    }
    // Over a black screen the word shows at once; over a picture the one-second timer starts
    // unless the word is already up or the timer already counting.
    if (controller_->NothingShown())
        placeLoading();
    else if (!lblLoading_->isVisible() && !loadingTimer_.isActive())
        loadingTimer_.start();
}

void SlideshowForm::placeLoading() {
    lblLoading_->adjustSize();
    lblLoading_->move((width() - lblLoading_->width()) / 2, (height() - lblLoading_->height()) / 2);
    lblLoading_->show();
    lblLoading_->raise();
}

void SlideshowForm::rearm() {
    showLoading();
    if (!controller_->running()) {
        frameTimer_.stop();
        return;
    }
    int interval = -1;
    const bool moving = controller_->animating();
    // The frame log notes only the moment motion stops.
    if (moving != moving_ && frameLog_.enabled() && !moving)
        frameLog_.still(context_.clock.seconds());
    moving_ = moving;
    if (moving) {
        interval = frameIntervalMs_;
    } else if (const double deadline = controller_->nextDeadline(); deadline >= 0) {
        const double wait = (deadline - context_.clock.seconds()) * 1000.0;
        // Long waits are taken in steps of at most a minute; the deadline is read again.
        interval = int(std::clamp(std::ceil(wait), 0.0, 60000.0));
    }
    if (interval < 0) {
        frameTimer_.stop();
        return;
    }
    // An active timer with the same interval is left alone, since restarting it would push its
    // next timeout back.
    if (!frameTimer_.isActive() || frameTimer_.interval() != interval)
        frameTimer_.start(interval);
}

void SlideshowForm::tick() {
    // Advance comes first, so rearm reads the schedule it leaves.
    controller_->Advance();
    rearm();
}

void SlideshowForm::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage& frame = controller_->frame();
    // Black while there is no frame yet or once the show has stopped.
    if (frame.isNull() || !controller_->running()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // The frame is in device pixels: drawn 1:1, not scaled up on a high-density screen.
    QImage shown = frame;
    shown.setDevicePixelRatio(devicePixelRatioF());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Source mode replaces the window's pixels without blending.
    painter.drawImage(0, 0, shown);
    if (frameLog_.enabled())
        frameLog_.frame(context_.clock.seconds());
}

void SlideshowForm::keyPressEvent(QKeyEvent* event) {
    // Auto-repeats are dropped on press and on release, so holding a key counts once; the press
    // goes to KeyPressed and the command itself is sent on release.
    if (!event->isAutoRepeat())
        controller_->KeyPressed(VirtualKeyCode(*event));
    event->accept();
}

void SlideshowForm::showModeHint() {
    // Only Record mode while running gets a hint.
    if (controller_->playMode() != PlayMode::Record || !controller_->running()) {
        modeHint_->hide();
        return;
    }
    const QString text =
        controller_->SettingZoom()
            ? tr("Right-click: zoom point  ·  Left-click or %1: next slide  ·  %2 twice: back")
            : tr("Right-click: zoom point  ·  Left-click or %1: record and go on  ·  "
                 "%2 twice: back");
    // %1 and %2 take the names of the keys set for the left button and for exit.
    modeHint_->setText(text.arg(context_.keys.leftButton.name, context_.keys.exit.name));
    modeHint_->adjustSize();
    // Centred 24 pixels above the bottom edge; the 5-second hide timer restarts with each showing.
    modeHint_->move((width() - modeHint_->width()) / 2, height() - modeHint_->height() - 24);
    modeHint_->show();
    modeHint_->raise();
    hintTimer_.start();
}

void SlideshowForm::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    if (event->isAutoRepeat())
        return;
    modeHint_->hide();
    // The release carries the key with no button and no position.
    controller_->DoCommand(ShowController::NoButton, VirtualKeyCode(*event), QPoint());
}

QPoint SlideshowForm::devicePosition(const QPointF& position) const {
    const double ratio = devicePixelRatioF();
    // Floored: 100.5 logical at a ratio of 1.5 is 150.75, so 150.
    return QPoint(int(std::floor(position.x() * ratio)), int(std::floor(position.y() * ratio)));
}

void SlideshowForm::mousePressEvent(QMouseEvent* event) {
    event->accept();
    int button = ShowController::NoButton;
    switch (event->button()) {
    case Qt::LeftButton:
        button = ShowController::LeftButton;
        break;
    case Qt::RightButton:
        button = ShowController::RightButton;
        break;
    case Qt::MiddleButton:
        button = ShowController::MiddleButton;
        break;
    default:
        // Other buttons are ignored and leave the hint showing.
        return;
    }
    modeHint_->hide();
    // Mouse commands carry key code 0 and the click in device pixels.
    controller_->DoCommand(button, 0, devicePosition(event->position()));
}

void SlideshowForm::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    controller_->MouseReleased();
}

void SlideshowForm::closeEvent(QCloseEvent* event) {
    // Closing the window (or the program ending) ends the show as Exit does.
    controller_->Abandon();
    event->accept();
}

void SlideshowForm::setPointer(bool shown) {
    // Showing the pointer returns the window to its default pointer.
    if (shown)
        unsetCursor();
    else
        setCursor(HiddenPointer(context_.programFolder));
}

void SlideshowForm::ended(int slot, double soundPosition) {
    // Undoes what begin set up: timers stopped, screen saver released, labels hidden, pointer
    // restored and main window shown again.
    frameTimer_.stop();
    context_.screenSaver.release();
    frameLog_.showEnded();
    lblQuit_->hide();
    modeHint_->hide();
    hintTimer_.stop();
    lblLoading_->hide();
    loadingTimer_.stop();
    unsetCursor();
    if (mainWindow_)
        mainWindow_->show();
    hide();
    // Emitted after the window is hidden, with the slot and sound position the controller ended
    // at.
    emit showEnded(slot, soundPosition);
}
