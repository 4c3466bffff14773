#pragma once

#include "document/Slideshow.h"
#include "editor/EditorSelection.h"
#include "platform/ControlStates.h"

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
class SettingsTab;
class SlideshowEditing;
class SoundSync;
class SlideshowForm;
enum class PlayMode;
class SourceFolder;
class StripPanel;
class SlideshowLibrary;

// The main window: the editor of the one open slideshow. It owns the Slideshow and the
// slideshow-wide controls and wires the menu commands to the routines that do the work.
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
    // The preview window, made when first needed.
    BigPicForm& preview();
    SlideshowEditing& editing() { return *editing_; }

    // Shows the picture last selected in the preview window, when its file exists, and
    // hides the main window until the preview closes.
    void ShowPreview();
    // The two thumbnail strips with their labels, and the source folder command.
    StripPanel& strips() { return *strips_; }
    SourceFolder& sourceFolder() { return *sourceFolder_; }
    SlideshowLibrary& library() { return *library_; }
    // The options dialog; none until it is first opened.
    OptionsForm* options() const { return options_; }
    HelpMenu& helpMenu() { return *helpMenu_; }
    // The player window, made when first needed.
    SlideshowForm& player();

    // Reads the slideshow of list entry name into the open slideshow.
    void SetupSlideshow(const QString& name);
    // Saves (exporting false) or exports the open slideshow.
    void SaveSlideshow(bool exporting);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The menus, the controls and their wiring.
    void build();
    void buildWindow();
    void buildDetails();
    void connectMenu();
    void applyPictureDefaults();
    void applySlideshowValues();
    // The save prompt shared by opening, New slideshow and shutdown.
    void offerToSave();
    // Empties the open slideshow and the slide details for New slideshow.
    void startNewSlideshow();
    // Shows the options dialog with the controls frozen; the list is refilled after.
    void showOptions();
    void showProgress(int i, const QString& label);
    // The Play commands: auto and record from slot 0, manual from the selected slot.
    void playShow(PlayMode mode);
    // A show ended on slot: the editor selects it.
    void showEnded(int slot);
    // Recording changed slots: the slideshow is marked changed and can be saved.
    void markChanged();

    AppContext& context_;
    Slideshow slideshow_;
    ControlStates controls_;
    EditorSelection selection_;
    QComboBox* slideshowList_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    SettingsTab* settings_ = nullptr;
    PictureTab* picture_ = nullptr;
    SoundSync* soundSync_ = nullptr;
    ExifTab* exif_ = nullptr;
    std::unique_ptr<SelectionDetails> details_;
    BigPicForm* preview_ = nullptr;
    RotateCommand* rotate_ = nullptr;
    SlideshowEditing* editing_ = nullptr;
    StripPanel* strips_ = nullptr;
    SourceFolder* sourceFolder_ = nullptr;
    SlideshowLibrary* library_ = nullptr;
    OptionsForm* options_ = nullptr;
    HelpMenu* helpMenu_ = nullptr;
    std::unique_ptr<SlideshowForm> player_;
};
