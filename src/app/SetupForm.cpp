#include "SetupForm.h"

#include "CommandLine.h"
#include "HelpMenu.h"
#include "MainMenu.h"
#include "MainWindowKeys.h"
#include "PictureDefaults.h"
#include "SlideshowLibrary.h"
#include "TabPage.h"
#include "UprightSetting.h"
#include "VideoExportMenu.h"
#include "document/SlideshowNames.h"
#include "document/SlideshowReader.h"
#include "document/SlideshowSaver.h"
#include "editor/ChoiceList.h"
#include "editor/ExifTab.h"
#include "editor/PictureTab.h"
#include "editor/RotateCommand.h"
#include "editor/SelectionDetails.h"
#include "editor/SettingsTab.h"
#include "editor/SlideshowEditing.h"
#include "editor/SoundSync.h"
#include "editor/SourceFolder.h"
#include "editor/StripPanel.h"
#include "editor/ThumbnailLoader.h"
#include "editor/ThumbnailStrip.h"
#include "options/KeyAssignmentsText.h"
#include "options/OptionsForm.h"
#include "platform/AppContext.h"
#include "platform/BusyPointer.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "platform/SettingsStore.h"
#include "platform/SoundPlayer.h"
#include "platform/Text.h"
#include "player/BigPicForm.h"
#include "player/SlideshowForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A tab page that scrolls when the screen leaves the tabs less height than the page needs
// (800 x 600), instead of pushing the strips below the screen's edge.
QWidget* ScrollablePage(QWidget* page) {
    auto* scroll = new QScrollArea;
    scroll->setWidget(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

} // namespace

SetupForm::SetupForm(AppContext& context, Controls controls, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      context_(context), controls_(this) {
    setObjectName(QStringLiteral("SetupForm"));
    setWindowTitle(QStringLiteral("ORRISDECK"));
    if (controls == Controls::MadeNow)
        build();
}

void SetupForm::ShowAndLoad(const QRect& area, const QString& commandLine) {
    setGeometry(area);
    showMaximized();
    if (centralWidget() == nullptr) {
        build();
        // Children added to a window already shown would appear only on the next pass of
        // the event loop; FormLoad and the first input expect them shown and placed.
        menuBar()->show();
        centralWidget()->show();
        layout()->activate();
    }
    FormLoad(commandLine);
}

void SetupForm::build() {
    MainMenu::Build(*this);
    buildWindow();
    connectMenu();
    helpMenu_ = new HelpMenu(*this, context_);
    new MainWindowKeys(*this, context_, MainMenu::Find(*this, QStringLiteral("menuPlay")),
                       MainMenu::Find(*this, QStringLiteral("menuManualPlay")));

    // The player window is made when a show first starts.
    connect(picture_, &PictureTab::setZoomRequested, this,
            [this](int slot) { player().StartSetZoom(slot); });
}

SlideshowForm& SetupForm::player() {
    if (player_)
        return *player_;
    player_ = std::make_unique<SlideshowForm>(context_, slideshow_, this);
    player_->setSettingsSource([this] {
        ShowSettings show;
        show.fillScreen = settings_->fillScreen()->isChecked();
        show.upright = context_.upright;
        show.defaultTransition = settings_->transition()->currentText();
        show.fadeRate = slideshow_.fadeRate;
        show.wipeRate = slideshow_.wipeRate;
        show.zoomSpeed = slideshow_.zoomSpeed;
        show.panRate = context_.panRate;
        if (auto* preZoom = findChild<ChoiceList*>(QStringLiteral("cmbPreZoom")))
            show.preZoomText = preZoom->shownText();
        if (auto* soundPosition = findChild<QLabel*>(QStringLiteral("lblSoundPos")))
            show.soundPositionText = soundPosition->text();
        return show;
    });
    connect(player_.get(), &SlideshowForm::showEnded, this, [this](int slot) { showEnded(slot); });
    connect(player_.get(), &SlideshowForm::slideshowChanged, this, &SetupForm::markChanged);
    return *player_;
}

SetupForm::~SetupForm() = default;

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

    // One row for the slideshow list leaves the tabs as much height as the screen allows.
    auto* currentLayout = new QHBoxLayout;
    auto* currentHeading = new QLabel(tr("Current slideshow"));
    currentHeading->setObjectName(QStringLiteral("LabelSlideshow"));
    currentLayout->addWidget(currentHeading);
    slideshowList_ = new QComboBox;
    slideshowList_->setObjectName(QStringLiteral("cmbSlideshow"));
    slideshowList_->setEditable(true);
    slideshowList_->setInsertPolicy(QComboBox::NoInsert);
    slideshowList_->setMinimumWidth(260);
    currentHeading->setBuddy(slideshowList_);
    currentLayout->setSpacing(8);
    currentLayout->addWidget(slideshowList_);
    currentLayout->addStretch();
    layout->addLayout(currentLayout);
    SlideshowLibrary::Hooks hooks;
    hooks.offerToSave = [this] { offerToSave(); };
    hooks.open = [this](const QString& entry) { SetupSlideshow(entry); };
    hooks.startNew = [this] { startNewSlideshow(); };
    library_ = new SlideshowLibrary(*slideshowList_, context_, controls_, slideshow_, hooks, this);

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    settings_ = new SettingsTab;
    tabs_->addTab(ScrollablePage(settings_), tr("Settings"));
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
    connect(settings_, &SettingsTab::uprightChanged, this, [this](bool upright) {
        context_.upright = upright;
        strips_->loader().setUpright(upright);
    });
}

void SetupForm::buildDetails() {
    Dialogs& dialogs = context_.dialogs;
    picture_ = new PictureTab(slideshow_, selection_, controls_, dialogs);
    soundSync_ = new SoundSync(slideshow_, selection_, controls_, dialogs, context_.sound, this);
    const int valueWidth = context_.screenMetrics.width / 3 - 100;
    exif_ = new ExifTab(valueWidth > 0 ? valueWidth : 240);
    // The tabs hidden at start are laid out when first shown.
    tabs_->addTab(new TabPage(picture_), tr("Picture"));
    tabs_->addTab(new TabPage(soundSync_->soundPage()), tr("Sound"));
    tabs_->addTab(new TabPage(exif_), tr("EXIF"));
    tabs_->addTab(new TabPage(soundSync_->soundFilePage()), tr("Sound File"));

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
}

BigPicForm& SetupForm::preview() {
    // The preview window is made when a picture is first previewed.
    if (preview_ == nullptr) {
        preview_ = new BigPicForm(this);
        connect(preview_, &BigPicForm::closed, this, [this] { show(); });
    }
    return *preview_;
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
    preview().ShowPicture(path, settings_->fillScreen()->isChecked(), screenHeight,
                          context_.upright);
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
    on("menuAutoplay", [this] { playShow(PlayMode::Auto); });
    on("menuManualPlay", [this] { playShow(PlayMode::Manual); });
    on("menuRecordSlideshow", [this] { playShow(PlayMode::Record); });
    on("menuOpenSource", [this] { sourceFolder_->OpenSourceFolder(); });
    on("menuInsertSlide", [this] { editing_->MenuInsert(); });
    on("menuDeleteSlide", [this] { editing_->MenuDelete(); });
    on("menuAddAll", [this] { editing_->MenuAdd(); });
    on("menuNewSlideshow", [this] { library_->NewSlideshow(); });
    on("menuOptions", [this] { showOptions(); });
    on("menuExportVideo", [this] {
        ShowExportVideoDialog(*this, context_, slideshow_, library_->OpenSlideshowName(),
                              *settings_);
    });
}

void SetupForm::FormLoad(const QString& commandLine) {
    slideshow_.SlideshowChanged = false;
    controls_.RecordControls();

    tabs_->setCurrentIndex(0);
    slideshow_.SoundFile.clear();
    settings_->fillScreen()->setChecked(true);

    context_.pictureFolder = context_.settings.ReadSettingValue(QStringLiteral("pixfldr"));
    context_.slideshowFolder = context_.settings.ReadSettingValue(QStringLiteral("ssaddr"));
    settings_->upright()->setChecked(ReadUprightSetting(context_.settings));
    context_.upright = settings_->upright()->isChecked();
    strips_->loader().setUpright(context_.upright);

    controls_.DisableControl(QStringLiteral("lblSource"));
    controls_.DisableControl(QStringLiteral("btnRotate"));
    strips_->ClearStrip(StripKind::Source);
    strips_->ClearStrip(StripKind::Slideshow);
    selection_ = EditorSelection();
    library_->SetupSSList();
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
        // The play command runs even when the slideshow could not be opened.
        if (Text::SameText(parts.mode, QStringLiteral("a")))
            playShow(PlayMode::Auto);
        else if (Text::SameText(parts.mode, QStringLiteral("m")))
            playShow(PlayMode::Manual);
    }

    // The player's keys are in force from the start; the options dialog that changes them
    // is made when first opened.
    context_.keys = StoredKeyAssignments(context_.settings, false);
}

void SetupForm::showOptions() {
    if (options_ == nullptr) {
        // Made once and kept hidden between showings, so that its state lasts the whole run.
        options_ = new OptionsForm(context_, this);
        connect(options_, &OptionsForm::slideshowFolderStored, library_,
                &SlideshowLibrary::SetupSSList);
        connect(options_, &QDialog::finished, this, [this] {
            controls_.RestoreControls();
            library_->SetupSSList();
        });
        options_->SetupKeys(false);
    } else if (options_->isVisible()) {
        return;
    }
    controls_.FreezeControls();
    options_->open();
}

void SetupForm::startNewSlideshow() {
    controls_.DisableControl(QStringLiteral("menuPlay"));
    const QStringList& sources = strips_->SourceList();
    const bool haveSource = std::any_of(sources.begin(), sources.end(),
                                        [](const QString& path) { return !path.isEmpty(); });
    if (haveSource) {
        for (const char* name : {"menuEdit", "menuAddAll", "menuInsertSlide", "menuDeleteSlide"})
            controls_.EnableControl(QLatin1String(name));
    } else {
        controls_.DisableControl(QStringLiteral("menuEdit"));
    }
    // An empty slideshow: no sound file, not exported, one empty slot per entry of the
    // source list.
    slideshow_ = Slideshow();
    strips_->ClearStrip(StripKind::Slideshow);
    strips_->PadSlideshowStrip();
    strips_->clearCounters();
    for (const char* name :
         {"cmbDisplayTime", "cmbPreZoom", "cmbTrans", "btnSetZoom", "btnClearZoom", "lblXY"})
        controls_.DisableControl(QLatin1String(name));
    // The slide details, wherever the window shows them.
    for (const char* name : {"lblSoundFile", "lblSoundPos", "lblCaption", "lblXY"}) {
        if (auto* label = findChild<QLabel*>(QLatin1String(name))) {
            label->clear();
            label->setToolTip(QString());
        }
    }
    if (auto* transition = findChild<ChoiceList*>(QStringLiteral("cmbTrans")))
        transition->showText(QStringLiteral("Default"));
    if (auto* time = findChild<ChoiceList*>(QStringLiteral("cmbDisplayTime")))
        time->showText(QString());
    if (auto* zoom = findChild<ChoiceList*>(QStringLiteral("cmbPreZoom")))
        zoom->setCurrentIndex(4);
    applyPictureDefaults();
    slideshow_.defaultDisplayTimeIndex = settings_->displayTimeDefault()->currentIndex();
    slideshow_.fadeRate = settings_->fadeRate()->value();
    slideshow_.wipeRate = settings_->wipeRate()->value();
    slideshow_.zoomSpeed = settings_->zoomSpeed()->value();
    soundSync_->SetupSoundControls();
    details_->SelectPic(StripKind::Slideshow, -1);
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
        library_->setListText(listText);
    };
    auto progress = [this](int i, int, const QString& label) { showProgress(i, label); };

    SlideshowSaver saver(context_.dialogs, chooseFolder, progress);
    const SaveOutcome outcome = saver.SaveSlideshow(slideshow_, context_.slideshowFolder,
                                                    slideshowList_->currentText(), exporting);
    if (outcome.written)
        library_->showSaved(outcome.listEntry);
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

void SetupForm::playShow(PlayMode mode) {
    if (mode != PlayMode::Manual)
        selection_.SelectedSlide = 0;
    player().StartShow(mode, selection_.SelectedSlide);
}

void SetupForm::showEnded(int slot) {
    selection_.SelectedSlide = slot;
    if (slot >= 0 && slot < slideshow_.slides.size()) {
        strips_->slideshowStrip()->setCurrentColumn(slot);
        details_->SelectPic(StripKind::Slideshow, slot);
    }
}

void SetupForm::markChanged() {
    slideshow_.SlideshowChanged = true;
    if (!slideshow_.ExportedSlideshow)
        controls_.EnableControl(QStringLiteral("menuSaveSlideshow"));
}

void SetupForm::closeEvent(QCloseEvent* event) {
    if (player_)
        player_->close();
    offerToSave();
    WriteShutdownSettings(context_.settings, context_.slideshowFolder, context_.pictureFolder,
                          settings_->panRate()->value(), settings_->zoomSpeed()->value(),
                          settings_->fadeRate()->value(), settings_->wipeRate()->value());
    WriteUprightSetting(context_.settings, settings_->upright()->isChecked());
    helpMenu_->CloseHelp();
    event->accept();
}
