#pragma once

#include "FrameBuffers.h"
#include "RenderAheadCache.h"
#include "ShowSound.h"
#include "SlidePlan.h"
#include "SlideRendering.h"
#include "SlideStage.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <memory>

class Clock;
class Dialogs;
class SoundPlayer;
struct KeyAssignments;

enum class PlayMode { Auto = 0, Manual = 1, Record = 2 };

// The show as a state machine, without a window: the player window feeds it frame ticks and
// the user's commands, and paints frame(). Every step reads the Clock, so time, not the
// number of frames, moves the show. A command that starts a new run replaces the state of
// the run it interrupted, which therefore does nothing further.
class ShowController : public QObject {
    Q_OBJECT
public:
    // Mouse buttons as the commands number them.
    enum Button { NoButton = 0, LeftButton = 1, RightButton = 2, MiddleButton = 4 };

    ShowController(Slideshow& show, Clock& clock, SoundPlayer& sound, Dialogs& dialogs,
                   SlideRenderer& renderer, const KeyAssignments& keys, QObject* parent = nullptr);
    ~ShowController() override;

    // Starts a show at slot firstSlot; the pointer is switched off unless pointerShown.
    // settingZoom: the "Set Zoom" start, which leaves the pause as it was and records only
    // the zoom points set: the slides keep their display times and transitions.
    void Start(PlayMode mode, int firstSlot, const ShowSettings& settings, bool pointerShown,
               bool settingZoom = false);
    // Ends a running show as Exit does (the window closes or the program ends).
    void Abandon();

    // The command dispatcher: button (0 for a key), the key's code, the pointer position
    // in screen pixels. Keys act on release, mouse buttons on press.
    void DoCommand(int button, int keyCode, const QPoint& position);
    // A key went down: the "Right mouse button" key held during a pan speeds it up.
    void KeyPressed(int keyCode);
    // Any mouse button released: the speed-up ends.
    void MouseReleased();

    // One frame tick: moves the show on to the clock's time and composes the frame.
    void Advance();
    // The frame to show (screen-sized, Format_RGB32).
    const QImage& frame() const { return frame_; }
    // Whether something moves, so frames are wanted at the display's rate.
    bool animating() const;
    // Clock time of the next deadline of a still slide (its time up, its zoom beginning, or
    // a picture ahead to be asked for), or -1.
    double nextDeadline() const;

    bool running() const { return running_; }
    // The picture file whose slot the last show stopped at because the file is not there
    // (deleted or moved since it was put in the slideshow), and that slot; "" and -1 when
    // the show did not stop at a missing picture.
    QString missingPicture() const { return missingPicture_; }
    int missingSlot() const { return missingSlot_; }
    PlayMode playMode() const { return mode_; }
    int SelectedSlide() const { return selectedSlide_; }
    bool Paused() const { return paused_; }
    bool PointerShown() const { return pointerShown_; }
    bool PromptShown() const { return promptShown_; }
    bool Fading() const;
    bool Zooming() const;
    bool Panning() const { return phase_ == Phase::Pan; }
    // Whether the show was started by "Set Zoom".
    bool SettingZoom() const { return settingZoom_; }
    // Whether the show waits for a slide's picture to be decoded; nothing shown is the
    // screen still black from the start.
    bool Loading() const { return running_ && phase_ == Phase::Loading; }
    bool NothingShown() const { return !stage_; }

signals:
    // The frame changed; repaint.
    void frameChanged();
    // The schedule changed (something started or stopped moving, a deadline was set).
    void scheduleChanged();
    void pointerChanged(bool shown);
    void promptChanged(bool shown);
    // A slide's picture starts to come in: due is when its turn began (when it was due in
    // auto mode), at is now (clock seconds).
    void slideBegun(int slot, double due, double at);
    // Recording wrote slot fields.
    void slideshowChanged();
    // The show ended on slot (-1 when none was shown); soundPosition is where the sound
    // stopped, -1 without a sound file.
    void showEnded(int slot, double soundPosition);

private:
    enum class Phase {
        Idle,
        SoundFade,
        Loading,
        Transition,
        Pan,
        PreZoomWait,
        Zoom,
        DisplayWait,
        Waiting
    };

    void GetNextPic(bool transitionRequested, int step);
    void beginSlot(double start);
    void showPicture(const RenderedSlide& rendered);
    void afterTransition(double now);
    void waitForCommandOrTime(double now);
    void afterZoom(double now);
    void endPan(double now, double nextStart);
    void advanceTo(double nextStart);
    void moveOnWhenDue(double now);
    void EndOfShow();
    void finish(int slot);

    // Zooms into point, in pixels of pointScreen (unset: of this show's screen).
    void DoZoom(const QPointF& point, const ZoomScreen& pointScreen = ZoomScreen());
    // Record mode's zoom click at position: the slot's Zoom and the slideshow's zoom screen.
    void storeZoomPoint(const QPoint& position);
    void recordSlide(bool withZoom);
    void ShowPointer(bool visible);
    void setPrompt(bool shown);
    void composeNow(double now);

    void requestRender(const QString& path, bool wantFull);
    void renderAhead();
    void arrived(const QString& path, const RenderedSlide& slide);
    bool wantsFullPicture(int slot) const;
    QImage fullPicture();

    Slideshow& show_;
    Clock& clock_;
    SoundPlayer& sound_;
    ShowSound showSound_;
    Dialogs& dialogs_;
    const KeyAssignments& keys_;
    ShowSettings settings_;

    PlayMode mode_ = PlayMode::Auto;
    Phase phase_ = Phase::Idle;
    bool running_ = false;
    int run_ = 0; // the run number: bumped by every run and by the end of the show
    int selectedSlide_ = 0;
    QString missingPicture_;
    int missingSlot_ = -1;
    bool paused_ = false;
    bool firstSlide_ = false;
    // The show's first slide begins, its time and its sound, when its picture is on screen:
    // before that the screen is black, and nothing can have been prepared ahead of it.
    bool beginsWhenShown_ = false;
    bool pointerShown_ = true;
    bool promptShown_ = false;
    bool panoramaSlide_ = false;  // the slide shown last was a panorama
    bool runBeganPaused_ = false; // the first slide of this run comes in without a transition
    bool transitionRequested_ = false;
    bool advanceWhenDone_ = false; // Left came during a transition
    bool inDialog_ = false;
    bool settingZoom_ = false;

    SlidePlan plan_;
    bool useTransition_ = false;
    double slideStart_ = 0;
    // When the slide's picture is due to start coming in: its start, or after the sound's
    // fade-out. Each moving part starts when it was due, not on the frame that noticed it,
    // so the show keeps the auto show's times (AutoShowComposer) however the frames fall.
    double pictureDue_ = 0;
    double deadline_ = -1;
    std::unique_ptr<SlideStage> stage_;
    QImage screen_; // what the screen shows under the moving parts
    QImage frame_;
    FrameBuffers buffers_; // images frame_ moves between, so that no frame allocates one

    bool boostHeld_ = false;
    bool boostSeen_ = false;
    double boostSince_ = 0;

    RenderAheadCache ahead_;   // the slide on screen and the next ones
    double slowestRender_ = 0; // seconds: the slowest rendering of late
    // Clock time at which the slide after the next is due soon enough to be rendered, or -1.
    double renderAheadAt_ = -1;
};
