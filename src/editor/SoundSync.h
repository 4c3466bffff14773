#pragma once

#include <QObject>
#include <optional>

class ControlStates;
class Dialogs;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;
class QVBoxLayout;
class QWidget;
class SoundPlayer;
struct EditorSelection;
struct Slideshow;

// The "Sound" and "Sound File" tabs: the slideshow's sound file, playing it, moving
// through it, and giving the selected slot its sound position ("Set", "Default", "Off").
// Every change of the slideshow here marks it changed. The position display follows the
// sound at RefreshIntervalMs while it plays.
class SoundSync : public QObject {
    Q_OBJECT
public:
    static constexpr int RefreshIntervalMs = 50;

    SoundSync(Slideshow& slideshow, EditorSelection& selection, ControlStates& states,
              Dialogs& dialogs, SoundPlayer& sound, QObject* parent = nullptr);

    QWidget* soundPage() const { return soundPage_; }
    QWidget* soundFilePage() const { return soundFilePage_; }
    // Adds a widget to the "Sound File" tab, below its own controls.
    void addToSoundFilePage(QWidget* widget);

    // Opens the slideshow's sound file in the sound player and enables the sound controls,
    // or reports why it cannot, drops the file from the slideshow and disables them.
    void SetupSoundControls();

    // The selected slot's Position, as the selection routine shows it.
    void showSlotPosition(const QString& position);
    // A source picture, an empty slot or nothing selected: no position shown.
    void clearSlotPosition();
    // A new, empty slideshow: neither a sound file nor a slot position shown.
    void clearForNewSlideshow();
    // The selected slot's Position as shown, as the player takes it for a show.
    QString slotPositionText() const;

    // Asks, then gives the first slot Position "0" and every other slot none, so the sound
    // runs from its start through the whole show.
    void resetAllSounds();
    // A tab of the details area was chosen: the display stops following the sound.
    void tabChanged();

    // The player has a file it can play.
    bool hasSound() const;

private:
    void buildSoundPage();
    void buildSoundFilePage();
    void browse();
    void clear();
    void play();
    void stopAll();
    void setPosition();
    void setDefault();
    void setOff();
    void writePosition(const QString& position);
    void barMoved(int value);
    void refresh();
    void showPlayerPosition();
    int barValue(double seconds) const;
    void enableSoundControls(bool enabled);

    Slideshow& slideshow_;
    EditorSelection& selection_;
    ControlStates& states_;
    Dialogs& dialogs_;
    SoundPlayer& sound_;
    std::optional<double> lastSoundPosition_; // LastSoundPosition: the last position Set
    double soundDuration_ = 0.0;
    QWidget* soundPage_ = nullptr;
    QWidget* soundFilePage_ = nullptr;
    QVBoxLayout* soundFileLayout_ = nullptr;
    QLabel* soundFile_ = nullptr;
    QLabel* slotPosition_ = nullptr;
    QLabel* position_ = nullptr;
    QLabel* noOutput_ = nullptr; // shown while a sound file is open that cannot be heard
    QScrollBar* bar_ = nullptr;
    QTimer* timer_ = nullptr;
};

// A position in seconds as the display shows it: up to two decimals, at least one digit
// before the decimal separator, in the locale's form.
QString SoundPositionText(double seconds);
