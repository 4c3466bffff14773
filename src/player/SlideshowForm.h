#pragma once

#include "FrameLog.h"
#include "ShowController.h"

#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

struct AppContext;
class QLabel;
class QtDialogs;

// The player window: covers the screen that holds the main window, paints the show's
// frames at the screen's device pixels, and turns keys and mouse buttons into the show's
// commands. It is made once and only shown and hidden.
class SlideshowForm : public QWidget {
    Q_OBJECT
public:
    // mainWindow is hidden while a show runs and shown again when it ends.
    SlideshowForm(AppContext& context, Slideshow& show, QWidget* mainWindow);
    ~SlideshowForm() override;

    // Where the show reads the editor's settings when it starts.
    void setSettingsSource(std::function<ShowSettings()> source) {
        settingsSource_ = std::move(source);
    }

    // Starts a show at slot with the pointer switched off.
    void StartShow(PlayMode mode, int slot);
    // Record mode at slot with the pointer shown, the pause left as it was: the first
    // right click sets the slot's zoom position.
    void StartSetZoom(int slot);

    ShowController& controller() { return *controller_; }
    QLabel* LblQuit() const { return lblQuit_; }
    // The hint on what the mouse and keys do while recording or setting a zoom point.
    QLabel* ModeHint() const { return modeHint_; }
    // "Loading…" while a slide's picture is decoded: at once on the black screen a show
    // starts on, after a moment over a picture already shown.
    QLabel* LoadingLabel() const { return lblLoading_; }

signals:
    // The show ended on slot (-1 when none was shown), the sound at soundPosition (-1 when
    // the slideshow has no sound file).
    void showEnded(int slot, double soundPosition);
    // Recording changed the slideshow.
    void slideshowChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void begin(PlayMode mode, int slot, bool pointerShown, bool settingZoom);
    void showLoading();
    void placeLoading();
    void rearm();
    void tick();
    void ended(int slot, double soundPosition);
    void setPointer(bool shown);
    QPoint devicePosition(const QPointF& position) const;
    // Shows the hint at the foot of the screen while recording, from a slide's start until
    // the user's first command on it (or a few seconds); never in an automatic or manual
    // show. It is a label over the window, not part of the frame, so no video holds it.
    void showModeHint();

    AppContext& context_;
    QWidget* mainWindow_;
    std::unique_ptr<QtDialogs> dialogs_;
    SlideRenderer renderer_;
    std::unique_ptr<ShowController> controller_;
    std::function<ShowSettings()> settingsSource_;
    QTimer frameTimer_;
    int frameIntervalMs_ = 16;
    bool moving_ = false;
    QLabel* lblQuit_ = nullptr;
    QLabel* modeHint_ = nullptr;
    QTimer hintTimer_;
    QLabel* lblLoading_ = nullptr;
    QTimer loadingTimer_;
    FrameLog frameLog_;
};
