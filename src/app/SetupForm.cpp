#include "SetupForm.h"

#include "CommandLine.h"
#include "MainMenu.h"
#include "PictureDefaults.h"
#include "document/SlideshowNames.h"
#include "document/SlideshowReader.h"
#include "document/SlideshowSaver.h"
#include "editor/ExifTab.h"
#include "editor/PictureTab.h"
#include "editor/RotateCommand.h"
#include "editor/SelectionDetails.h"
#include "editor/SettingsTab.h"
#include "editor/SlideshowEditing.h"
#include "editor/SoundSync.h"
#include "editor/SourceFolder.h"
#include "editor/StripPanel.h"
#include "editor/ThumbnailStrip.h"
#include "options/KeyAssignmentsText.h"
#include "platform/AppContext.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "platform/SettingsStore.h"
#include "platform/SoundPlayer.h"
#include "platform/Text.h"
#include "player/BigPicForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Restores the normal pointer when the busy one is no longer needed, on every way out.
class BusyPointer {
public:
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

} // namespace

SetupForm::SetupForm(AppContext& context, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      context_(context), controls_(this) {
    setObjectName(QStringLiteral("SetupForm"));
    setWindowTitle(QStringLiteral("ORRISDECK"));
    MainMenu::Build(*this);
    buildWindow();
    connectMenu();
}

void SetupForm::buildWindow() {
    auto* central = new QWidget;
    // The strips are placed from the window's left edge; the controls above keep margins.
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* layout = new QVBoxLayout;
    const int margin = style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
    layout->setContentsMargins(margin, margin, margin, margin / 2);
    outer->addLayout(layout, 1);

    auto* current = new QGroupBox(tr("Current slideshow"));
    auto* currentLayout = new QHBoxLayout(current);
    slideshowList_ = new QComboBox;
    slideshowList_->setObjectName(QStringLiteral("cmbSlideshow"));
    slideshowList_->setEditable(true);
    slideshowList_->setInsertPolicy(QComboBox::NoInsert);
    slideshowList_->setMinimumWidth(260);
    currentLayout->addWidget(slideshowList_);
    currentLayout->addStretch();
    layout->addWidget(current);

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    settings_ = new SettingsTab;
    tabs_->addTab(settings_, tr("Settings"));
    layout->addWidget(tabs_, 1);

    strips_ = new StripPanel(context_, slideshow_, selection_, controls_);
    outer->addWidget(strips_);
    sourceFolder_ = new SourceFolder(context_, *strips_, slideshow_, selection_, controls_, this);

    buildDetails();
    setCentralWidget(central);

    // The slideshow-wide controls write straight into the open slideshow.
    connect(settings_->displayTimeDefault(), qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) {
                if (index >= 0)
                    slideshow_.defaultDisplayTimeIndex = index;
            });
    connect(settings_->fadeRate(), &QSlider::valueChanged, this,
            [this](int value) { slideshow_.fadeRate = value; });
    connect(settings_->wipeRate(), &QSlider::valueChanged, this,
            [this](int value) { slideshow_.wipeRate = value; });
    connect(settings_->zoomSpeed(), &QSlider::valueChanged, this,
            [this](int value) { slideshow_.zoomSpeed = value; });
    connect(settings_, &SettingsTab::panRateChanged, this,
            [this](int value) { context_.panRate = value; });
}

SetupForm::~SetupForm() = default;

void SetupForm::buildDetails() {
    Dialogs& dialogs = context_.dialogs;
    picture_ = new PictureTab(slideshow_, selection_, controls_, dialogs);
    soundSync_ = new SoundSync(slideshow_, selection_, controls_, dialogs, context_.sound, this);
    const int valueWidth = context_.screenMetrics.width / 3 - 100;
    exif_ = new ExifTab(valueWidth > 0 ? valueWidth : 240);
    tabs_->addTab(picture_, tr("Picture"));
    tabs_->addTab(soundSync_->soundPage(), tr("Sound"));
    tabs_->addTab(exif_, tr("EXIF"));
    tabs_->addTab(soundSync_->soundFilePage(), tr("Sound File"));

    SelectionDetails::Views views;
    views.picture = picture_;
    views.sound = soundSync_;
    views.exif = exif_;
    views.strips = strips_;
    details_ =
        std::make_unique<SelectionDetails>(slideshow_, selection_, controls_, dialogs, views);
    editing_ =
        new SlideshowEditing(slideshow_, selection_, controls_, dialogs, *strips_, *details_, this);
    editing_->setSlideshowName([this] { return slideshowList_->currentText(); });
    editing_->connectStrips();
    connect(editing_, &SlideshowEditing::previewRequested, this, &SetupForm::ShowPreview);
    rotate_ = new RotateCommand(strips_->rotateButton(), *strips_, controls_, dialogs, this);

    connect(tabs_, &QTabWidget::currentChanged, soundSync_, &SoundSync::tabChanged);
    connect(settings_->resetPictures(), &QPushButton::clicked, picture_,
            &PictureTab::resetAllPictures);
    connect(settings_->resetSounds(), &QPushButton::clicked, soundSync_,
            &SoundSync::resetAllSounds);

    preview_ = new BigPicForm(this);
    connect(preview_, &BigPicForm::closed, this, [this] { show(); });
}

void SetupForm::ShowPreview() {
    const QString& path = selection_.SelectedPicturePath;
    if (path.isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        context_.dialogs.message(QStringLiteral("Picture file '") + path +
                                 QStringLiteral("' not found"));
        return;
    }
    const int screenHeight = context_.screenMetrics.height > 0 ? context_.screenMetrics.height
                                                               : context_.screen.size().height();
    preview_->ShowPicture(path, settings_->fillScreen()->isChecked(), screenHeight);
    hide();
}

void SetupForm::connectMenu() {
    auto on = [this](const char* name, auto handler) {
        if (QAction* action = MainMenu::Find(*this, QLatin1String(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    on("menuSaveslideshow", [this] { SaveSlideshow(false); });
    on("menuExportSlideshow", [this] { SaveSlideshow(true); });
    on("menuExit", [this] { close(); });
    on("menuOpenSource", [this] { sourceFolder_->OpenSourceFolder(); });
    on("menuInsertSlide", [this] { editing_->MenuInsert(); });
    on("menuDeleteSlide", [this] { editing_->MenuDelete(); });
    on("menuAddAll", [this] { editing_->MenuAdd(); });
}

void SetupForm::FormLoad(const QString& commandLine) {
    slideshow_.SlideshowChanged = false;
    controls_.RecordControls();

    tabs_->setCurrentIndex(0);
    slideshow_.SoundFile.clear();
    settings_->fillScreen()->setChecked(true);

    context_.pictureFolder = context_.settings.ReadSettingValue(QStringLiteral("pixfldr"));
    context_.slideshowFolder = context_.settings.ReadSettingValue(QStringLiteral("ssaddr"));

    // The list of saved slideshows is filled by the slideshow library; until it has
    // entries it stays empty and disabled.
    slideshowList_->clear();
    slideshowList_->setEditText(QString());
    controls_.DisableControl(QStringLiteral("cmbslideshow"));

    controls_.DisableControl(QStringLiteral("lblSource"));
    controls_.DisableControl(QStringLiteral("btnRotate"));
    strips_->ClearStrip(StripKind::Source);
    strips_->ClearStrip(StripKind::Slideshow);
    selection_ = EditorSelection();
    for (const char* name : {"menuPlay", "menuEdit", "menuSaveSlideshow"})
        controls_.DisableControl(QLatin1String(name));
    strips_->clearCounters();
    strips_->hideProgress();
    // Nothing is selected yet; the sound controls wait for a sound file.
    details_->SelectPic(StripKind::Slideshow, -1);
    controls_.DisableControl(QStringLiteral("lblCaption"));
    soundSync_->SetupSoundControls();
    applyPictureDefaults();

    if (!commandLine.isEmpty()) {
        const CommandLine parts = SplitCommandLine(commandLine);
        SetupSlideshow(parts.name);
        // Playing from the command line ("a" or "m") starts once the player exists.
    }

    context_.keys =
        LoadKeyAssignments(context_.settings.ReadSettingValue(QStringLiteral("keys")), false);
}

void SetupForm::applyPictureDefaults() {
    const PictureDefaults defaults = LoadPictureDefaults(context_.settings);
    context_.panRate = defaults.panRate;
    settings_->panRate()->setValue(defaults.panRate);
    settings_->fadeRate()->setValue(defaults.fadeRate);
    settings_->wipeRate()->setValue(defaults.wipeRate);
    settings_->zoomSpeed()->setValue(defaults.zoomSpeed);
    settings_->displayTimeDefault()->setCurrentIndex(defaults.displayTimeIndex);
    settings_->transition()->setCurrentIndex(defaults.transitionIndex);
}

void SetupForm::applySlideshowValues() {
    // The controls show the slideshow's values; they do not write them back, so values a
    // control cannot show (an index past the list) stay in the slideshow as read.
    const QSignalBlocker time(settings_->displayTimeDefault());
    const QSignalBlocker fade(settings_->fadeRate());
    const QSignalBlocker wipe(settings_->wipeRate());
    const QSignalBlocker zoom(settings_->zoomSpeed());
    settings_->displayTimeDefault()->setCurrentIndex(slideshow_.defaultDisplayTimeIndex);
    settings_->fadeRate()->setValue(slideshow_.fadeRate);
    settings_->wipeRate()->setValue(slideshow_.wipeRate);
    settings_->zoomSpeed()->setValue(slideshow_.zoomSpeed);
}

void SetupForm::SetupSlideshow(const QString& name) {
    const ReadOutcome outcome =
        ::SetupSlideshow(slideshow_, context_.slideshowFolder, name, context_.dialogs);
    if (outcome.result == ReadOutcome::Result::Refused)
        return;

    // An exported slideshow is changed only through a new export.
    for (const char* command :
         {"menuSaveslideshow", "menuInsertSlide", "menuDeleteSlide", "menuAddAll"}) {
        if (outcome.exported)
            controls_.DisableControl(QLatin1String(command));
        else
            controls_.EnableControl(QLatin1String(command));
    }
    if (outcome.result == ReadOutcome::Result::NotFound)
        return;

    applySlideshowValues();
    soundSync_->SetupSoundControls();
    // The strip shows the slots read, and slot 0 is selected.
    if (outcome.listReplaced)
        strips_->FillStrip(StripKind::Slideshow);
    if (outcome.result == ReadOutcome::Result::Read && outcome.slidesRead > 0) {
        controls_.EnableControl(QStringLiteral("menuPlay"));
        if (!slideshow_.ExportedSlideshow)
            controls_.EnableControl(QStringLiteral("menuSaveSlideshow"));
        for (const char* control : {"cmbDisplayTime", "cmbPreZoom", "btnSetZoom", "btnClearZoom",
                                    "lblXY", "cmbTrans", "slFadeRate", "slWipeRate", "slZoomSpeed"})
            controls_.EnableControl(QLatin1String(control));
    }
    if (outcome.listReplaced) {
        selection_.SelectedSlide = 0;
        details_->SelectPic(StripKind::Slideshow, 0);
    }
}

void SetupForm::SaveSlideshow(bool exporting) {
    BusyPointer busy;
    controls_.FreezeControls();
    strips_->showProgress(QString(), int(slideshow_.slides.size()));

    // Without a slideshows folder the user chooses one first.
    auto chooseFolder = [this](QString& folder, QString& listText) {
        QApplication::restoreOverrideCursor();
        const QString chosen =
            context_.dialogs.pickFolder(tr("Slideshows folder"), QDir::homePath());
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (chosen.isEmpty())
            return;
        context_.slideshowFolder = chosen;
        folder = chosen;
        listText = QStringLiteral("Select slideshow");
        slideshowList_->setEditText(listText);
    };
    auto progress = [this](int i, int, const QString& label) { showProgress(i, label); };

    SlideshowSaver saver(context_.dialogs, chooseFolder, progress);
    const SaveOutcome outcome = saver.SaveSlideshow(slideshow_, context_.slideshowFolder,
                                                    slideshowList_->currentText(), exporting);
    if (outcome.written) {
        if (slideshowList_->findText(outcome.listEntry, Qt::MatchFixedString) < 0) {
            slideshowList_->addItem(outcome.listEntry);
            slideshowList_->model()->sort(0);
        }
        slideshowList_->setEditText(outcome.listEntry);
    }
    strips_->hideProgress();
    controls_.RestoreControls();
}

void SetupForm::showProgress(int i, const QString& label) {
    strips_->setProgress(i, label);
}

void SetupForm::offerToSave() {
    if (!slideshow_.SlideshowChanged)
        return;
    const bool exported = slideshow_.ExportedSlideshow;
    const QString question = exported ? QStringLiteral("Save changes to exported slideshow?")
                                      : QStringLiteral("Save slideshow?");
    if (context_.dialogs.message(question, QStringLiteral("SLIDESHOW CHANGED"),
                                 Dialogs::Buttons::YesNo) == Dialogs::Answer::Yes) {
        SaveSlideshow(exported);
        slideshow_.SlideshowChanged = false;
    }
}

void SetupForm::closeEvent(QCloseEvent* event) {
    offerToSave();
    WriteShutdownSettings(context_.settings, context_.slideshowFolder, context_.pictureFolder,
                          settings_->panRate()->value(), settings_->zoomSpeed()->value(),
                          settings_->fadeRate()->value(), settings_->wipeRate()->value());
    event->accept();
}
