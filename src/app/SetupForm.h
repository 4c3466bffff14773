#pragma once

#include "document/Slideshow.h"
#include "editor/EditorSelection.h"
#include "platform/ControlStates.h"
#include "player/SlidePlan.h"

#include <QMainWindow>
#include <memory>

struct AppContext;
class HelpMenu;
class OptionsForm;
class QComboBox;
class QTabWidget;
class BigPicForm;
class ExifTab;
class PictureTab;
class RotateCommand;
class SelectionDetails;
class SettingsBinding;
class SettingsTab;
class SlideshowEditing;
class SlideshowHistory;
class SoundSync;
class MusicPace;
class SlideshowForm;
enum class PlayMode;
class SourceFolder;
class StripPanel;
class SlideshowLibrary;
class SlideshowSession;

// The main window: the editor of the one open slideshow. It owns the Slideshow, builds
// the menus and the components that show and change it, and wires the menu commands to
// the components that do the work.
class SetupForm : public QMainWindow {
    Q_OBJECT
public:
    // When the window's controls and menus are made: at once, or by ShowAndLoad once the
    // empty window has been shown.
    enum class Controls { MadeNow, MadeAfterShow };

    explicit SetupForm(AppContext& context, Controls controls = Controls::MadeNow,
                       QWidget* parent = nullptr);
    ~SetupForm() override;

    // Start-up: shows the window maximised over area, makes its controls if they wait for
    // the show, then runs FormLoad(commandLine). Shown empty, the window is mapped on the
    // display while its controls are made and laid out (the first text laid out builds the
    // font database); it is first painted with all of them.
    void ShowAndLoad(const QRect& area, const QString& commandLine);

    // Start-up after the window exists: settings, choice lists, the slideshow list and
    // the stored speeds. Then, when commandLine is not empty, opens the slideshow it names.
    void FormLoad(const QString& commandLine);

    Slideshow& slideshow() { return slideshow_; }
    ControlStates& controls() { return controls_; }
    EditorSelection& selection() { return selection_; }
    SelectionDetails& details() { return *details_; }
    SoundSync& soundSync() { return *soundSync_; }
    // The sound under the slides and the commands that pace the show to it.
    MusicPace& musicPace() { return *musicPace_; }
    // The preview window, made when first needed.
    BigPicForm& preview();
    SlideshowEditing& editing() { return *editing_; }
    SlideshowHistory& history() { return *history_; }

    // Shows the picture last selected in the preview window, when its file exists, and
    // hides the main window until the preview closes.
    void ShowPreview();
    // The two thumbnail strips with their labels, and the source folder command.
    StripPanel& strips() { return *strips_; }
    SourceFolder& sourceFolder() { return *sourceFolder_; }
    SlideshowLibrary& library();
    // The open slideshow's open, new and save cycle.
    SlideshowSession& session() { return *session_; }
    // The options dialog; none until it is first opened.
    OptionsForm* options() const { return options_; }
    HelpMenu& helpMenu() { return *helpMenu_; }
    // The player window, made when first needed.
    SlideshowForm& player();
    // What a show of the open slideshow plays with from the editor: the live show and the
    // video export both take it from here, so they have one timeline, and so does the
    // Sound File tab's layout of the show (at the screen's size).
    ShowSettings showSettings() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    // Coming back to the window (from another program, a dialog or a show) looks again at
    // the pictures in the strips: a file rewritten in place changes no folder, so the file
    // watch alone would not see it.
    void changeEvent(QEvent* event) override;

private:
    // The menus, the controls and their wiring.
    void build();
    void buildWindow();
    void buildDetails();
    void connectMenu();
    // Shows the options dialog with the controls frozen; the list is refilled after.
    void showOptions();
    // The Play commands: auto and record from slot 0, manual from the selected slot.
    void playShow(PlayMode mode);
    // A show ended on slot: the editor selects it.
    void showEnded(int slot);

    AppContext& context_;
    Slideshow slideshow_;
    ControlStates controls_;
    EditorSelection selection_;
    QComboBox* slideshowList_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    SettingsTab* settings_ = nullptr;
    SettingsBinding* settingsBinding_ = nullptr;
    PictureTab* picture_ = nullptr;
    SoundSync* soundSync_ = nullptr;
    MusicPace* musicPace_ = nullptr;
    ExifTab* exif_ = nullptr;
    std::unique_ptr<SelectionDetails> details_;
    BigPicForm* preview_ = nullptr;
    RotateCommand* rotate_ = nullptr;
    SlideshowEditing* editing_ = nullptr;
    SlideshowHistory* history_ = nullptr;
    StripPanel* strips_ = nullptr;
    SourceFolder* sourceFolder_ = nullptr;
    SlideshowSession* session_ = nullptr;
    OptionsForm* options_ = nullptr;
    HelpMenu* helpMenu_ = nullptr;
    std::unique_ptr<SlideshowForm> player_;
};
