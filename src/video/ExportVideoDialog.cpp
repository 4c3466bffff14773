/*
 * Collects format, size, frame rate and file for a video export, then runs one VideoExportJob at a
 * time and follows it. showFile and chooseFile keep the file's extension and the format combo in
 * step both ways. startExport asks before replacing a file the save dialog has not confirmed,
 * builds the request and locks the controls through setRunning. The job's progress drives the bar
 * and the time left; finished clears job_, unlocks the controls and reports, closing the dialog
 * only on success. Cancel and the destructor stop a running job.
 */
#include "ExportVideoDialog.h"

#include "VideoExportJob.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {

QString SizeText(QSize size) {
    return QStringLiteral("%1 × %2").arg(size.width()).arg(size.height());
}

QString Extension(VideoFormat format) {
    return format == VideoFormat::Mp4 ? QStringLiteral(".mp4") : QStringLiteral(".webm");
}

QString TimeText(double seconds) {
    // Rounded to whole seconds, then split into minutes and two-digit seconds: 125.6 s gives 126,
    // shown as 2:06.
    const int whole = int(seconds + 0.5);
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

ExportVideoDialog::ExportVideoDialog(Dialogs& dialogs, FrameSourceFactory makeSource,
                                     QString soundFile, QSize screen, QString proposedFile,
                                     QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), makeSource_(std::move(makeSource)),
      soundFile_(std::move(soundFile)), screen_(QSize(screen.width() & ~1, screen.height() & ~1)),
      file_(std::move(proposedFile)) {
    setObjectName(QStringLiteral("ExportVideoDialog"));
    setWindowTitle(tr("Export video"));

    format_ = new QComboBox(this);
    format_->setObjectName(QStringLiteral("cmbVideoFormat"));
    format_->addItems({tr("MP4 (H.264 + AAC)"), tr("WebM (VP9 + Opus)")});
    size_ = new QComboBox(this);
    size_->setObjectName(QStringLiteral("cmbVideoSize"));
    // Each size item carries its QSize as data, which chosenSize reads back.
    size_->addItem(tr("The screen's, %1").arg(SizeText(screen_)), screen_);
    size_->addItem(SizeText(QSize(1920, 1080)), QSize(1920, 1080));
    size_->addItem(SizeText(QSize(1280, 720)), QSize(1280, 720));
    fps_ = new QComboBox(this);
    fps_->setObjectName(QStringLiteral("cmbVideoRate"));
    fps_->addItem(tr("30 frames a second"), 30);
    fps_->addItem(tr("60 frames a second"), 60);
    fileLabel_ = new QLabel(this);
    fileLabel_->setObjectName(QStringLiteral("lblVideoFile"));
    fileLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    chooseButton_ = new QPushButton(tr("Choose…"), this);
    chooseButton_->setObjectName(QStringLiteral("btnVideoFile"));
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progressVideo"));
    // Thousandths: showProgress sets 1000 * done / total.
    progress_->setRange(0, 1000);
    progress_->setValue(0);
    timeLeft_ = new QLabel(this);
    timeLeft_->setObjectName(QStringLiteral("lblVideoTimeLeft"));
    unsavedNote_ = new QLabel(tr("The video shows the slideshow as it is now, with the changes "
                                 "not yet saved."),
                              this);
    unsavedNote_->setObjectName(QStringLiteral("lblVideoUnsaved"));
    unsavedNote_->setWordWrap(true);
    unsavedNote_->hide();
    exportButton_ = new QPushButton(tr("Export"), this);
    exportButton_->setObjectName(QStringLiteral("btnVideoExport"));
    exportButton_->setDefault(true);
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("btnVideoCancel"));

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(fileLabel_, 1);
    fileRow->addWidget(chooseButton_);
    auto* form = new QFormLayout;
    form->addRow(tr("Format"), format_);
    form->addRow(tr("Size"), size_);
    form->addRow(tr("Frame rate"), fps_);
    form->addRow(tr("File"), fileRow);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(timeLeft_, 1);
    buttons->addWidget(exportButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(unsavedNote_);
    layout->addWidget(progress_);
    layout->addLayout(buttons);

    // The proposed file's extension chooses the format first offered.
    VideoFormat proposedFormat;
    // A proposed file without a known extension leaves the first format, MP4.
    if (VideoFormatOfFile(file_, &proposedFormat))
        format_->setCurrentIndex(proposedFormat == VideoFormat::Mp4 ? 0 : 1);
    // Connected after the index is set from the proposed file, so showFile is run once by hand
    // below.
    connect(format_, &QComboBox::currentIndexChanged, this, &ExportVideoDialog::showFile);
    connect(chooseButton_, &QPushButton::clicked, this, &ExportVideoDialog::chooseFile);
    connect(exportButton_, &QPushButton::clicked, this, &ExportVideoDialog::startExport);
    connect(cancelButton_, &QPushButton::clicked, this, &ExportVideoDialog::reject);
    showFile();
    setMinimumWidth(480);
}

// job_ is set only from startExport until exportFinished or reject, so a dialog closed with no
// export running waits for nothing.
ExportVideoDialog::~ExportVideoDialog() {
    // Closing the program during an export: the worker is stopped and removes its
    // partial file before the program ends.
    if (job_)
        job_->cancelAndWait(10000);
}

void ExportVideoDialog::setUnsavedChanges(bool unsaved) {
    unsavedNote_->setVisible(unsaved);
}

QSize ExportVideoDialog::chosenSize() const {
    return size_->currentData().toSize();
}

int ExportVideoDialog::chosenFps() const {
    return fps_->currentData().toInt();
}

VideoFormat ExportVideoDialog::chosenFormat() const {
    // Index 0 is MP4 and 1 WebM, in the order the items were added; the constructor and chooseFile
    // set the index by the same rule.
    return format_->currentIndex() == 0 ? VideoFormat::Mp4 : VideoFormat::WebM;
}

void ExportVideoDialog::showFile() {
    // The file's extension follows the format.
    VideoFormat named;
    // Only a file whose extension names the other format is changed, from its last dot on:
    // clip.mp4 becomes clip.webm when WebM is chosen. A file with an unknown extension keeps it.
    if (!file_.isEmpty() && VideoFormatOfFile(file_, &named) && named != chosenFormat())
        file_ = file_.left(file_.lastIndexOf(QLatin1Char('.'))) + Extension(chosenFormat());
    fileLabel_->setText(QDir::toNativeSeparators(file_));
    exportButton_->setEnabled(!file_.isEmpty() && !job_);
}

void ExportVideoDialog::chooseFile() {
    const QString filter =
        chosenFormat() == VideoFormat::Mp4 ? tr("MP4 video (*.mp4)") : tr("WebM video (*.webm)");
    QString chosen = dialogs_.saveFile(tr("Export video"), file_, filter);
    // An empty answer leaves the file and format as they were.
    if (chosen.isEmpty())
        return;
    VideoFormat named;
    // A name without a known extension gets the current format's; one with the other format's
    // extension switches the format to match instead of being renamed.
    if (!VideoFormatOfFile(chosen, &named))
        chosen += Extension(chosenFormat());
    else if (named != chosenFormat())
        format_->setCurrentIndex(named == VideoFormat::Mp4 ? 0 : 1);
    file_ = chosen;
    // The desktop's file dialog has asked before offering a file that exists.
    replaceConfirmed_ = file_;
    showFile();
}

void ExportVideoDialog::setRunning(bool running) {
    for (QWidget* control : {static_cast<QWidget*>(format_), static_cast<QWidget*>(size_),
                             static_cast<QWidget*>(fps_), static_cast<QWidget*>(chooseButton_)})
        control->setEnabled(!running);
    exportButton_->setEnabled(!running && !file_.isEmpty());
}

void ExportVideoDialog::startExport() {
    if (job_ || file_.isEmpty())
        return;
    // Asks only when the file exists and was not confirmed by the file dialog; any answer but Yes
    // returns with no job made.
    if (file_ != replaceConfirmed_ && QFileInfo::exists(file_) &&
        dialogs_.message(tr("%1 already exists.\nDo you want to replace it?")
                             .arg(Text::ElidedName(QDir::toNativeSeparators(file_))),
                         tr("Export video"), Dialogs::Buttons::YesNo,
                         Dialogs::Icon::Question) != Dialogs::Answer::Yes)
        return;
    VideoExportRequest request;
    request.file = file_;
    request.format = chosenFormat();
    request.size = chosenSize();
    request.fps = chosenFps();
    request.soundFile = soundFile_;
    job_ = new VideoExportJob(request, makeSource_);
    connect(job_, &VideoExportJob::progress, this, &ExportVideoDialog::showProgress);
    connect(job_, &VideoExportJob::finished, this, &ExportVideoDialog::exportFinished);
    setRunning(true);
    // Shown until the first progress report replaces it.
    timeLeft_->setText(tr("Preparing the show…"));
    job_->start();
}

void ExportVideoDialog::showProgress(qint64 done, qint64 total, double secondsLeft) {
    // A total of 0 or less turns the bar into a busy indicator while the show is planned; the
    // first report with a total sets the range back.
    if (total <= 0) {
        progress_->setRange(0, 0); // busy while the show is planned
        return;
    }
    progress_->setRange(0, 1000);
    // Thousandths of the frames, worked in qint64 before dividing: 450 of 1800 frames gives 250.
    progress_->setValue(int(1000 * done / total));
    // A negative secondsLeft shows no time left, only that the export runs.
    timeLeft_->setText(secondsLeft < 0 ? tr("Exporting…")
                                       : tr("%1 left").arg(TimeText(secondsLeft)));
}

void ExportVideoDialog::exportFinished(const VideoExportResult& result) {
    // Cleared first, so setRunning re-enables Export and a later Cancel finds no job to stop.
    job_ = nullptr;
    setRunning(false);
    progress_->setRange(0, 1000);
    // A cancelled export shows no message.
    if (result.outcome == VideoExportResult::Outcome::Cancelled)
        return;
    QStringList lines;
    if (result.outcome == VideoExportResult::Outcome::Complete) {
        progress_->setValue(1000);
        timeLeft_->setText(tr("Done"));
        lines << tr("Video written: %1").arg(Text::ElidedName(QDir::toNativeSeparators(file_)));
        lines += result.notes;
        // Notes from the job turn the message into a warning.
        dialogs_.message(lines.join(QLatin1Char('\n')), tr("Export video"), Dialogs::Buttons::Ok,
                         result.notes.isEmpty() ? Dialogs::Icon::Information
                                                : Dialogs::Icon::Warning);
        // Only a completed export closes the dialog; after a failure it stays open with its
        // settings for another try.
        accept();
        return;
    }
    // A failure resets the bar and the time left and shows the error above any notes.
    progress_->setValue(0);
    timeLeft_->clear();
    lines << result.error;
    lines += result.notes;
    dialogs_.message(lines.join(QLatin1Char('\n')), tr("Export video"), Dialogs::Buttons::Ok,
                     Dialogs::Icon::Error);
}

void ExportVideoDialog::reject() {
    // Cancel stops a running export (its partial file is removed) and closes the dialog.
    if (job_) {
        // job_ is cleared at once, without waiting, and the dialog closes.
        job_->cancel();
        job_ = nullptr;
    }
    QDialog::reject();
}
