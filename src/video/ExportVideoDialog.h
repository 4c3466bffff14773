#pragma once

#include "FrameSource.h"
#include "VideoFormat.h"

#include <QDialog>
#include <QPointer>

class Dialogs;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class VideoExportJob;
struct VideoExportResult;

// File, "Export video…": the format, size, frame rate and file of the video, then the
// export itself with a progress bar, the time left and Cancel. The export runs on a
// thread of its own; the dialog only shows how it goes.
class ExportVideoDialog : public QDialog {
    Q_OBJECT
public:
    // screen is the size offered as "the screen's"; proposedFile the file first offered.
    ExportVideoDialog(Dialogs& dialogs, FrameSourceFactory makeSource, QString soundFile,
                      QSize screen, QString proposedFile, QWidget* parent = nullptr);
    ~ExportVideoDialog() override;

    // The chosen file, with the chosen format's extension.
    QString file() const { return file_; }
    QSize chosenSize() const;
    int chosenFps() const;
    VideoFormat chosenFormat() const;
    // Says that the video shows the slideshow as the editor holds it, changes not yet saved
    // included, which the saved file (and an export from the command line) does not have.
    void setUnsavedChanges(bool unsaved);

public slots:
    void startExport();
    void reject() override;

private:
    void chooseFile();
    void showFile();
    void showProgress(qint64 done, qint64 total, double secondsLeft);
    void exportFinished(const VideoExportResult& result);
    void setRunning(bool running);

    Dialogs& dialogs_;
    FrameSourceFactory makeSource_;
    QString soundFile_;
    QSize screen_;
    QString file_;
    QString replaceConfirmed_; // a file the user chose to replace
    QComboBox* format_;
    QComboBox* size_;
    QComboBox* fps_;
    QLabel* fileLabel_;
    QPushButton* chooseButton_;
    QProgressBar* progress_;
    QLabel* timeLeft_;
    QLabel* unsavedNote_;
    QPushButton* exportButton_;
    QPushButton* cancelButton_;
    QPointer<VideoExportJob> job_;
};
