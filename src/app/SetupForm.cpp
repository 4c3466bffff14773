#include "SetupForm.h"

#include "CommandLine.h"
#include "HelpMenu.h"
#include "MainMenu.h"
#include "MainWindowKeys.h"
#include "SlideshowLibrary.h"
#include "SlideshowSession.h"
#include "TabPage.h"
#include "VideoExportMenu.h"
#include "editor/EditorChange.h"
#include "editor/ExifTab.h"
#include "editor/PictureFileWatch.h"
#include "editor/PictureTab.h"
#include "editor/RotateCommand.h"
#include "editor/SelectionDetails.h"
#include "editor/SettingsBinding.h"
#include "editor/SettingsTab.h"
#include "editor/SlideshowEditing.h"
#include "editor/SlideshowHistory.h"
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
#include "platform/Text.h"
#include "player/BigPicForm.h"
#include "player/ShowController.h"
#include "player/SlidePlan.h"
#include "player/SlideshowForm.h"
#include "sound/MusicPace.h"
#include "video/ClipStills.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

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
    connect(picture_, &PictureTab::setZoomRequested, this, [this](int slot) {
        history_->StartShowRun();
        strips_->loader().setHeld(true);
        player().StartSetZoom(slot);
    });
}

SlideshowForm& SetupForm::player() {
    if (player_)
        return *player_;
    player_ = std::make_unique<SlideshowForm>(context_, slideshow_, this);
    player_->setSettingsSource([this] { return showSettings(); });
    connect(player_.get(), &SlideshowForm::showEnded, this, [this](int slot) { showEnded(slot); });
    // What a show in record mode writes is one step of the undo history.
    connect(player_.get(), &SlideshowForm::slideshowChanged, this, [this] {
        MarkSlideshowChanged(slideshow_, controls_, SlideshowHistory::Join::ShowRun);
    });
    return *player_;
}

ShowSettings SetupForm::showSettings() const {
    ShowSettings show;
    // The screen's size in device pixels, as the player composes its frames: the player and
    // the video export set their own before they start; the Sound File tab lays out the
    // show at this one.
    show.screen = DevicePixels(context_.screen.size(), context_.screen.pixelRatio());
    show.fillScreen = settingsBinding_->fillScreen();
    show.upright = context_.upright;
    show.defaultTransition = settingsBinding_->defaultTransition();
    show.fadeRate = slideshow_.fadeRate;
    show.wipeRate = slideshow_.wipeRate;
    show.zoomSpeed = slideshow_.zoomSpeed;
    show.panRate = context_.panRate;
    show.preZoomText = picture_->preZoomText();
    show.soundPositionText = soundSync_->slotPositionText();
    return show;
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

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    settings_ = new SettingsTab;
    tabs_->addTab(ScrollablePage(settings_), tr("Settings"));
    layout->addWidget(tabs_, 1);

    strips_ = new StripPanel(context_, slideshow_, selection_, controls_);
    // Video clips' cells come from the clip decoder, which the strips do not reach themselves.
    strips_->loader().setClipStills(&MakeClipStill);
    outer->addWidget(strips_);
    sourceFolder_ = new SourceFolder(context_, *strips_, slideshow_, selection_, controls_, this);
    settingsBinding_ =
        new SettingsBinding(*settings_, slideshow_, context_, strips_->loader(), this);

    buildDetails();
    setCentralWidget(central);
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
    details_->setClipProperties(&ClipProperties);
    history_ = new SlideshowHistory(slideshow_, controls_, this);
    SlideshowSession::Views shown;
    shown.strips = strips_;
    shown.details = details_.get();
    shown.sound = soundSync_;
    shown.picture = picture_;
    shown.settings = settingsBinding_;
    shown.history = history_;
    session_ = new SlideshowSession(*slideshowList_, context_, slideshow_, selection_, controls_,
                                    shown, this);
    editing_ =
        new SlideshowEditing(slideshow_, selection_, controls_, dialogs, *strips_, *details_, this);
    editing_->setSlideshowName([this] { return session_->name(); });
    editing_->connectStrips();
    connect(history_, &SlideshowHistory::restored, editing_, &SlideshowEditing::SlidesRestored);
    connect(editing_, &SlideshowEditing::previewRequested, this, &SetupForm::ShowPreview);
    rotate_ = new RotateCommand(strips_->rotateButton(), *strips_, controls_, dialogs, this);

    connect(tabs_, &QTabWidget::currentChanged, soundSync_, &SoundSync::tabChanged);

    musicPace_ = new MusicPace(
        slideshow_, controls_, dialogs, [this] { return showSettings(); }, this);
    soundSync_->addToSoundFilePage(musicPace_->widget());
    connect(musicPace_, &MusicPace::slotChosen, this, [this](int slot) {
        editing_->SlotPressed(slot);
        strips_->slideshowStrip()->ensureColumnVisible(slot);
    });
    connect(musicPace_, &MusicPace::slidesRetimed, this, [this] {
        // The details show the selected slot's display time: show the new one.
        const int slot = selection_.SelectedSlide;
        if (slot >= 0 && slot < slideshow_.slides.size() &&
            selection_.SelectedPicturePath == slideshow_.slides.at(slot).Name)
            details_->SelectPic(StripKind::Slideshow, slot);
    });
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
        context_.dialogs.message(MissingPictureMessage(path));
        return;
    }
    const int screenHeight = context_.screenMetrics.height > 0 ? context_.screenMetrics.height
                                                               : context_.screen.size().height();
    preview().ShowPicture(path, settingsBinding_->fillScreen(), screenHeight, context_.upright);
    hide();
}

void SetupForm::connectMenu() {
    auto on = [this](const char* name, auto handler) {
        if (QAction* action = MainMenu::Find(*this, QLatin1String(name)))
            connect(action, &QAction::triggered, this, handler);
    };
    on("menuSaveslideshow", [this] { session_->Save(false); });
    on("menuExportSlideshow", [this] { session_->Save(true); });
    on("menuExit", [this] { close(); });
    on("menuAutoplay", [this] { playShow(PlayMode::Auto); });
    on("menuManualPlay", [this] { playShow(PlayMode::Manual); });
    on("menuRecordSlideshow", [this] { playShow(PlayMode::Record); });
    on("menuOpenSource", [this] { sourceFolder_->OpenSourceFolder(); });
    on("menuUndo", [this] { history_->Undo(); });
    on("menuRedo", [this] { history_->Redo(); });
    on("menuInsertSlide", [this] { editing_->MenuInsert(); });
    on("menuDeleteSlide", [this] { editing_->MenuDelete(); });
    on("menuAddAll", [this] { editing_->MenuAdd(); });
    on("menuNewSlideshow", [this] { library().NewSlideshow(); });
    on("menuOptions", [this] { showOptions(); });
    on("menuExportVideo", [this] {
        ShowExportVideoDialog(*this, context_, slideshow_, library().OpenSlideshowName(),
                              showSettings());
    });
}

SlideshowLibrary& SetupForm::library() {
    return session_->library();
}

void SetupForm::FormLoad(const QString& commandLine) {
    controls_.RecordControls();
    tabs_->setCurrentIndex(0);
    context_.storedSettings = SettingsTable::Read(context_.settings);
    settingsBinding_->loadStored();
    session_->StartEmpty();

    if (!commandLine.isEmpty()) {
        const CommandLine parts = SplitCommandLine(commandLine);
        const bool autoPlay = Text::SameText(parts.mode, QStringLiteral("a"));
        const bool plays = autoPlay || Text::SameText(parts.mode, QStringLiteral("m"));
        // A show played at once has the processors from the start: the cells of the strips
        // the slideshow fills wait for its end.
        if (plays)
            strips_->loader().setHeld(true);
        // The list shows the name of the slideshow opened, so that a save keeps it.
        if (session_->Open(parts.name))
            library().setListText(parts.name);
        // The play command runs even when the slideshow could not be opened.
        if (plays)
            playShow(autoPlay ? PlayMode::Auto : PlayMode::Manual);
    }

    // The player's keys are in force from the start; the options dialog that changes them
    // is made when first opened.
    context_.keys = StoredKeyAssignments(context_.storedSettings, false);
}

void SetupForm::showOptions() {
    if (options_ == nullptr) {
        // Made once and kept hidden between showings, so that its state lasts the whole run.
        options_ = new OptionsForm(context_, this);
        connect(options_, &OptionsForm::slideshowFolderStored, &library(),
                &SlideshowLibrary::SetupSSList);
        connect(options_, &QDialog::finished, this, [this] {
            controls_.RestoreControls();
            library().SetupSSList();
        });
        options_->SetupKeys(false);
    } else if (options_->isVisible()) {
        return;
    }
    controls_.FreezeControls();
    options_->open();
}

void SetupForm::playShow(PlayMode mode) {
    if (mode != PlayMode::Manual)
        selection_.SelectedSlide = 0;
    history_->StartShowRun();
    // The strips' cells wait while the show runs: its pictures need the processors.
    strips_->loader().setHeld(true);
    player().StartShow(mode, selection_.SelectedSlide);
}

void SetupForm::showEnded(int slot) {
    strips_->loader().setHeld(false);
    // A show that stopped at a picture whose file is gone selects that slot and says so,
    // once the editor is back; the slot's cell then shows the picture is missing.
    const QString missing = player().controller().missingPicture();
    if (!missing.isEmpty())
        slot = player().controller().missingSlot();
    selection_.SelectedSlide = slot;
    if (slot >= 0 && slot < slideshow_.slides.size()) {
        strips_->slideshowStrip()->setCurrentColumn(slot);
        strips_->slideshowStrip()->ensureColumnVisible(slot);
        details_->SelectPic(StripKind::Slideshow, slot);
    }
    if (!missing.isEmpty()) {
        strips_->invalidatePicture(missing);
        context_.dialogs.message(MissingPictureMessage(missing));
    }
}

void SetupForm::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && strips_)
        strips_->fileWatch().checkNow();
}

void SetupForm::closeEvent(QCloseEvent* event) {
    // Cancel on the save question keeps the program open, nothing changed.
    if (!session_->OfferToSave()) {
        event->ignore();
        return;
    }
    if (player_)
        player_->close();
    settingsBinding_->storeAtShutdown();
    helpMenu_->CloseHelp();
    event->accept();
}
