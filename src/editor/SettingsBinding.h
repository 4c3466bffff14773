#pragma once

#include <QObject>

struct AppContext;
class SettingsTab;
struct Slideshow;
class ThumbnailLoader;

// Binds the "Settings" tab to the program: its speed controls write the open slideshow's
// speeds and the program's pan rate, "Show pictures upright" turns the program's pictures
// and the strips' thumbnails. It puts the stored settings, the defaults of a new slideshow
// and an opened slideshow's values on the controls, and stores what is kept between runs.
class SettingsBinding : public QObject {
    Q_OBJECT
public:
    // The choices a new slideshow starts from: the third display time (3 seconds), "Fade".
    static constexpr int DefaultDisplayTimeIndex = 2;
    static constexpr int DefaultTransitionIndex = 0;

    SettingsBinding(SettingsTab& tab, Slideshow& slideshow, AppContext& context,
                    ThumbnailLoader& loader, QObject* parent = nullptr);

    // Start-up: "Fill screen" on; the folders and "Show pictures upright" as stored.
    void loadStored();
    // The stored speeds and the default choices on the controls (start-up, New slideshow).
    void showDefaults();
    // The open slideshow's default display time and speeds on the controls. They are not
    // written back, so values a control cannot show (an index past the list) stay in the
    // slideshow as read.
    void showSlideshowValues();
    // A new slideshow takes the default display time and the speeds the controls show.
    void fillNewSlideshow();

    bool fillScreen() const;
    // The default transition's name.
    QString defaultTransition() const;

    // Stores the folders, the speeds and "Show pictures upright", kept between runs.
    void storeAtShutdown();

private:
    SettingsTab& tab_;
    Slideshow& slideshow_;
    AppContext& context_;
    ThumbnailLoader& loader_;
};
