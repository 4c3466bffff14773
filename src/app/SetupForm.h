#pragma once

#include "document/Slideshow.h"
#include "editor/EditorSelection.h"
#include "platform/ControlStates.h"

#include <QMainWindow>

struct AppContext;
class QComboBox;
class QTabWidget;
class SettingsTab;
class SourceFolder;
class StripPanel;

// The main window: the editor of the one open slideshow. It owns the Slideshow and the
// slideshow-wide controls and wires the menu commands to the routines that do the work.
class SetupForm : public QMainWindow {
    Q_OBJECT
public:
    explicit SetupForm(AppContext& context, QWidget* parent = nullptr);

    // Start-up after the window exists: settings, choice lists, the slideshow list and
    // the stored speeds. Then, when commandLine is not empty, opens the slideshow it names.
    void FormLoad(const QString& commandLine);

    Slideshow& slideshow() { return slideshow_; }
    ControlStates& controls() { return controls_; }
    EditorSelection& selection() { return selection_; }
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
    void connectMenu();
    void applyPictureDefaults();
    void applySlideshowValues();
    // Opens the slideshow's sound file in the sound player, or reports it missing.
    void SetupSoundControls();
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
    StripPanel* strips_ = nullptr;
    SourceFolder* sourceFolder_ = nullptr;
};
