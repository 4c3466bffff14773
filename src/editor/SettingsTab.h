#pragma once

#include <QWidget>

class QCheckBox;
class QPushButton;
class QComboBox;
class QSlider;

// The "Settings" tab: the slideshow-wide default display time and transition, the
// speed sliders, "Fill screen", "Show pictures upright" and the buttons that reset every
// slide's settings.
class SettingsTab : public QWidget {
    Q_OBJECT
public:
    explicit SettingsTab(QWidget* parent = nullptr);

    QComboBox* displayTimeDefault() const { return displayTimeDefault_; }
    QComboBox* transition() const { return transition_; }
    QSlider* fadeRate() const { return fadeRate_; }
    QSlider* wipeRate() const { return wipeRate_; }
    QSlider* zoomSpeed() const { return zoomSpeed_; }
    QSlider* panRate() const { return panRate_; }
    QCheckBox* fillScreen() const { return fillScreen_; }
    QPushButton* resetPictures() const { return resetPictures_; }
    QPushButton* resetSounds() const { return resetSounds_; }
    QCheckBox* upright() const { return upright_; }

signals:
    void panRateChanged(int rate);
    void uprightChanged(bool upright);

private:
    QComboBox* displayTimeDefault_;
    QComboBox* transition_;
    QSlider* fadeRate_;
    QSlider* wipeRate_;
    QSlider* zoomSpeed_;
    QSlider* panRate_;
    QCheckBox* fillScreen_;
    QPushButton* resetPictures_;
    QPushButton* resetSounds_;
    QCheckBox* upright_;
};
