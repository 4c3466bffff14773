#pragma once

#include "SoundAnalysis.h"
#include "player/ShowTimeline.h"

#include <QObject>
#include <QVector>
#include <functional>
#include <memory>

class ControlStates;
class Dialogs;
class QLabel;
class QProgressBar;
class QTimer;
class QWidget;
class SoundAnalyser;
class SoundWaveView;
struct PaceResult;

// The music's part of the "Sound File" tab: the sound under the slides and the two commands
// "Fit to sound" and "Snap to beats". The sound's analysis and the measuring of the slides
// run on worker threads; the show is laid out again on the user-interface thread, which is
// only arithmetic. While the page is shown it compares the slideshow with what it shows
// every FollowIntervalMs, so it follows every edit, wherever it was made.
class MusicPace : public QObject {
    Q_OBJECT
public:
    static constexpr int FollowIntervalMs = 200;

    MusicPace(Slideshow& slideshow, ControlStates& states, Dialogs& dialogs,
              std::function<ShowSettings()> settings, QObject* parent = nullptr);

    QWidget* widget() const { return widget_; }
    SoundWaveView* view() const { return view_; }
    // The sound and the slides' motions are known for the slideshow as it is now.
    bool ready() const;

    void FitToSound();
    void SnapToBeats();
    // Brings the view and the work in line with the slideshow.
    void follow();

signals:
    // A click on a slide's span in the view.
    void slotChosen(int slot);
    // A command changed display times.
    void slidesRetimed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The sound and the motions for the slideshow now, or a message saying what is missing.
    bool prepared(const QString& title);
    void apply(const PaceResult& result, const QString& title);
    void followSound();
    void followSlides(const ShowSettings& settings);

    Slideshow& slideshow_;
    ControlStates& states_;
    Dialogs& dialogs_;
    std::function<ShowSettings()> settings_;
    SoundAnalyser* analyser_;
    QWidget* widget_;
    SoundWaveView* view_;
    QLabel* result_;
    QProgressBar* busy_;
    QTimer* followTimer_;

    std::shared_ptr<const SoundAnalysis> sound_;
    QVector<SlideMotion> motions_;
    QString motionKey_;    // what motions_ were measured for
    QString measuringKey_; // what is being measured; "" when nothing
    QString layoutKey_;    // what the view shows
    QString resultKey_;    // the slideshow that the last command's message speaks of
};
