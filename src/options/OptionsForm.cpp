#include "OptionsForm.h"

#include "KeyAssignmentsText.h"
#include "KeyNames.h"
#include "platform/AppContext.h"
#include "platform/Dialogs.h"
#include "platform/SettingsStore.h"
#include "platform/Text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const char* const FunctionTexts[] = {"Left mouse button", "Right mouse button", "Exit", "Go back"};

QPushButton* MakeButton(const char* name, const QString& caption) {
    auto* button = new QPushButton(caption);
    button->setObjectName(QLatin1String(name));
    // Return and Escape are keys to assign here, not ways to close the dialog.
    button->setAutoDefault(false);
    return button;
}

} // namespace

OptionsForm::OptionsForm(AppContext& context, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      context_(context) {
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Options"));
    buildWindow();

    // The folder box shows the folder in use: the stored one, which the program took at
    // start-up, or one chosen since while saving, which OK stores.
    folderBox_->setText(context_.slideshowFolder);
    tabs_->setCurrentIndex(0);

    // Every key released in the dialog reaches the capture before the control that
    // has the focus.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void OptionsForm::buildWindow() {
    // 6240 x 4815 twips.
    setFixedSize(6240 / TwipsPerPixel, 4815 / TwipsPerPixel);
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("SSTab1"));

    auto* folderTab = new QWidget;
    auto* folderLayout = new QVBoxLayout(folderTab);
    auto* explanation =
        new QLabel(QStringLiteral("Select a folder in which to store your slideshow descriptions.  "
                                  "(Export will also copy the pictures to this folder)"));
    explanation->setObjectName(QStringLiteral("Label2"));
    explanation->setWordWrap(true);
    folderBox_ = new QLineEdit;
    folderBox_->setObjectName(QStringLiteral("Text1"));
    // Only Browse changes the folder that OK stores.
    folderBox_->setReadOnly(true);
    auto* browse = MakeButton("btnBrowse", QStringLiteral("Browse"));
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folderBox_, 1);
    folderRow->addWidget(browse);
    folderLayout->addWidget(explanation);
    folderLayout->addLayout(folderRow);
    folderLayout->addStretch();
    tabs_->addTab(folderTab, QStringLiteral("Slideshows folder"));

    auto* keyTab = new QWidget;
    auto* keyLayout = new QVBoxLayout(keyTab);
    auto* howTo = new QLabel(
        QStringLiteral("Click a function in the list, then press the key you want for it."));
    howTo->setObjectName(QStringLiteral("Label12"));
    howTo->setWordWrap(true);
    functionLabel_ = new QLabel;
    functionLabel_->setObjectName(QStringLiteral("Label1"));
    // Wide enough for the longest function, so the key box does not move.
    functionLabel_->setMinimumWidth(
        functionLabel_->fontMetrics().horizontalAdvance(QLatin1String(FunctionTexts[1])) + 4);
    keyBox_ = new QLineEdit;
    keyBox_->setObjectName(QStringLiteral("Text2"));
    keyBox_->setReadOnly(true);
    keyList_ = new QTreeWidget;
    keyList_->setObjectName(QStringLiteral("ListView1"));
    keyList_->setRootIsDecorated(false);
    keyList_->setColumnCount(2);
    keyList_->setHeaderLabels({QStringLiteral("Function"), QStringLiteral("Key")});
    // The two columns share the list's width, whatever the list's size.
    keyList_->header()->setSectionResizeMode(QHeaderView::Stretch);
    auto* reset = MakeButton("btnDefaults", QStringLiteral("Reset"));
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(functionLabel_);
    keyRow->addWidget(keyBox_, 1);
    keyRow->addWidget(reset);
    keyLayout->addWidget(howTo);
    keyLayout->addLayout(keyRow);
    keyLayout->addWidget(keyList_, 1);
    tabs_->addTab(keyTab, QStringLiteral("Key options"));

    auto* ok = MakeButton("btnOK", QStringLiteral("OK"));
    auto* cancel = MakeButton("btnCancel", QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_, 1);
    layout->addLayout(buttons);

    connect(browse, &QPushButton::clicked, this, &OptionsForm::browse);
    connect(ok, &QPushButton::clicked, this, &OptionsForm::storeAndClose);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(reset, &QPushButton::clicked, this, [this] {
        SetupKeys(true);
        keyBox_->setFocus();
    });
    connect(keyList_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        selectFunction(keyList_->indexOfTopLevelItem(item) + 1);
        keyBox_->setFocus();
    });
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        if (shownTab_ == 0 && index != 0)
            keyBox_->setFocus();
        shownTab_ = index;
    });
}

KeyAssignment& OptionsForm::assignment(int row) {
    KeyAssignments& keys = context_.keys;
    KeyAssignment* rows[] = {&keys.leftButton, &keys.rightButton, &keys.exit, &keys.goBack};
    return *rows[qBound(1, row, 4) - 1];
}

void OptionsForm::SetupKeys(bool reset) {
    context_.keys = StoredKeyAssignments(context_.storedSettings, reset);
    keyList_->clear();
    for (int row = 1; row <= 4; ++row)
        keyList_->addTopLevelItem(
            new QTreeWidgetItem({QLatin1String(FunctionTexts[row - 1]), assignment(row).name}));
    selectFunction(1);
}

void OptionsForm::selectFunction(int row) {
    if (row < 1 || row > 4)
        return;
    selectedFunction_ = row;
    functionLabel_->setText(QLatin1String(FunctionTexts[row - 1]));
    keyBox_->setText(assignment(row).name);
    keyList_->setCurrentItem(keyList_->topLevelItem(row - 1));
}

void OptionsForm::captureKey(int code) {
    const QString name = KeyName(code);
    KeyAssignment& key = assignment(selectedFunction_);
    key.name = name;
    key.code = code;
    keyBox_->setText(name);
    if (QTreeWidgetItem* item = keyList_->topLevelItem(selectedFunction_ - 1))
        item->setText(1, name);
    QApplication::beep();
}

// The same physical key on press and release; events made without a scan code (tests,
// some input methods) are matched by their key.
quint32 OptionsForm::KeyId(const QKeyEvent& key) {
    return key.nativeScanCode() != 0 ? key.nativeScanCode() : quint32(key.key()) | 0x80000000u;
}

bool OptionsForm::eventFilter(QObject* watched, QEvent* event) {
    // A key is captured when it is released after being pressed here. The release of a
    // key pressed elsewhere (the Alt+O that opened the dialog, the Return that closed the
    // folder picker) assigns nothing. A key event not taken by the focused widget travels
    // on to its parents; the first release seen captures, the rest find the key gone.
    if (event->type() == QEvent::KeyPress) {
        pressed_.insert(KeyId(*static_cast<QKeyEvent*>(event)));
    } else if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat() && pressed_.remove(KeyId(*key))) {
            if (const int code = VirtualKeyCode(*key))
                captureKey(code);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OptionsForm::showEvent(QShowEvent* event) {
    pressed_.clear();
    QDialog::showEvent(event);
}

void OptionsForm::keyPressEvent(QKeyEvent* event) {
    // Escape and Return are keys to assign: they neither cancel nor confirm the dialog.
    event->accept();
}

void OptionsForm::browse() {
    const QString folder = context_.dialogs.pickFolder(
        QStringLiteral("Select the folder for your slideshows"), context_.pictureFolder);
    if (folder.isEmpty())
        return;
    chosenFolder_ = folder;
    folderBox_->setText(folder);
}

void OptionsForm::storeAndClose() {
    if (!chosenFolder_.isEmpty())
        context_.slideshowFolder = chosenFolder_;
    SettingsTable& stored = context_.storedSettings;
    stored.writeText(context_.settings, Setting::SlideshowFolder, context_.slideshowFolder);
    emit slideshowFolderStored();
    stored.writeText(context_.settings, Setting::Keys, StoredKeysText(context_.keys));
    accept();
}
