#pragma once

#include "document/Slideshow.h"
#include "editor/EditorSelection.h"
#include "platform/ControlStates.h"

#include <QMainWindow>
#include <memory>

struct AppContext;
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
class SourceFolder;
class StripPanel;

// The main window: the editor of the one open slideshow. It owns the Slideshow and the
// slideshow-wide controls and wires the menu commands to the routines that do the work.
class SetupForm : public QMainWindow {
    Q_OBJECT
public:
    explicit SetupForm(AppContext& context, QWidget* parent = nullptr);
    ~SetupForm() override;

    // Start-up after the window exists: settings, choice lists, the slideshow list and
    // the stored speeds. Then, when commandLine is not empty, opens the slideshow it names.
    void FormLoad(const QString& commandLine);

    Slideshow& slideshow() { return slideshow_; }
    ControlStates& controls() { return controls_; }
    EditorSelection& selection() { return selection_; }
    SelectionDetails& details() { return *details_; }
    SoundSync& soundSync() { return *soundSync_; }
    BigPicForm& preview() { return *preview_; }
    SlideshowEditing& editing() { return *editing_; }

    // Shows the picture last selected in the preview window, when its file exists, and
    // hides the main window until the preview closes.
    void ShowPreview();
    // The two thumbnail strips with their labels, and the source folder command.
    StripPanel& strips() { return *strips_; }
    SourceFolder& sourceFolder() { return *sourceFolder_; }

    // Reads the slideshow of list entry name into the open slideshow.
    void SetupSlideshow(const QString& name);
    // Saves (exporting false) or exports the open slideshow.
    void SaveSlideshow(bool exporting);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void buildDetails();
    void connectMenu();
    void applyPictureDefaults();
    void applySlideshowValues();
    // The save prompt at shutdown.
    void offerToSave();
    void showProgress(int i, const QString& label);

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
};
