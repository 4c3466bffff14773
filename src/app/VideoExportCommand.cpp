/*
 * Runs a video export from the command line without a window. IsVideoExportCommand spots the
 * option as the first argument, and ParseVideoExportCommand checks the name, the file, and an
 * optional size and frame rate. RunVideoExportCommand then starts an offscreen application, reads
 * the slideshow from the stored slideshows folder and renders it through VideoExport, printing
 * progress to standard error. The reader's messages go to standard error through a Dialogs
 * implementation that answers every question itself. SIGINT or SIGTERM sets a flag the export is
 * given, and each outcome returns its own exit code.
 */
#include "VideoExportCommand.h"

#include "ProgramFiles.h"
#include "document/SlideshowReader.h"
#include "platform/Dialogs.h"
#include "platform/QSettingsStore.h"
#include "platform/SettingsTable.h"
#include "platform/Text.h"
#include "video/ExportPace.h"
#include "video/ShowFrameSource.h"
#include "video/VideoExport.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

const QString Option = QStringLiteral("--export-video");

// Everything the slideshow reader would tell the user goes to standard error.
class ErrorStreamDialogs final : public Dialogs {
public:
    Answer message(const QString& text, const QString&, Buttons buttons, Icon) override {
        std::fprintf(stderr, "%s\n", qPrintable(text));
        // Yes/No questions are answered No; every other set of buttons gets Ok.
        return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
    }
    // Text input and the file and folder pickers return empty text, so nothing is typed or picked.
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QString&) override { return {}; }
    QString pickFolder(const QString&, const QString&) override { return {}; }
};

// Set by the signal handler and read through the reference passed to the export run; an atomic
// store is all the handler does.
std::atomic<bool> interrupted{false};

void Interrupt(int) {
    interrupted = true;
}

QString Clock(double seconds) {
    // Rounds to whole seconds, then shows minutes:seconds with two-digit seconds: 125.6 becomes
    // 126, printed as 2:06.
    const int whole = int(seconds + 0.5);
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

void Print(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

bool IsVideoExportCommand(const QStringList& arguments) {
    // Only the argument right after the program counts, since arguments.at(0) is the program
    // itself.
    return arguments.size() > 1 && arguments.at(1) == Option;
}

VideoExportCommand ParseVideoExportCommand(const QStringList& arguments) {
    VideoExportCommand command;
    const QStringList rest = arguments.mid(2);
    // After the option come NAME and FILE, then at most two extras; fewer than two or more than
    // four arguments stop here with the usage text.
    if (rest.size() < 2 || rest.size() > 4) {
        command.error = QStringLiteral("Usage: orrisdeck --export-video NAME FILE "
                                       "[WIDTHxHEIGHT] [FPS]");
        return command;
    }
    command.name = rest.at(0);
    command.file = rest.at(1);
    for (const QString& extra : rest.mid(2)) {
        // Each extra is a size or a rate, in either order, and a later one of the same kind
        // replaces an earlier one. Example: "1280x720" sets 1280 by 720, and "25" sets 25 frames a
        // second.
        static const QRegularExpression sizePattern(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$"));
        static const QRegularExpression fpsPattern(QStringLiteral("^\\d{1,3}$"));
        const QRegularExpressionMatch size = sizePattern.match(extra);
        if (size.hasMatch()) {
            command.size = QSize(size.captured(1).toInt(), size.captured(2).toInt());
        } else if (fpsPattern.match(extra).hasMatch()) {
            command.fps = extra.toInt();
        } else {
            command.error =
                QStringLiteral("Not a size (WIDTHxHEIGHT) or frame rate: %1").arg(extra);
            return command;
        }
    }
    VideoFormat format;
    // The file ending is checked first, then the size, then the rate, and only the first failing
    // check sets the message. Example: 1921x1080 fails the even-number test, and 0 fails the rate
    // test.
    if (!VideoFormatOfFile(command.file, &format))
        command.error = QStringLiteral("The video file must end in .mp4 or .webm: %1")
                            .arg(Text::ElidedName(command.file));
    else if (command.size.width() < 16 || command.size.height() < 16 ||
             command.size.width() > 7680 || command.size.height() > 4320 ||
             command.size.width() % 2 || command.size.height() % 2)
        command.error =
            QStringLiteral("The size must be even numbers from 16 x 16 to 7680 x 4320.");
    else if (command.fps < 1 || command.fps > 120)
        command.error = QStringLiteral("The frame rate must be 1 to 120 frames a second.");
    return command;
}

ShowSettings CommandLineShowSettings(const Slideshow& show, const SettingsTable& stored) {
    ShowSettings settings;
    settings.fadeRate = show.fadeRate;
    settings.wipeRate = show.wipeRate;
    settings.zoomSpeed = show.zoomSpeed;
    // The speeds come from the slideshow itself; the pan rate and the upright flag come from the
    // stored settings.
    settings.panRate = stored.number(Setting::PanRate);
    settings.upright = stored.flag(Setting::Upright);
    return settings;
}

int RunVideoExportCommand(int argc, char* argv[]) {
    // No window is shown, so no display is needed, whatever the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Orrisdeck"));
    QGuiApplication::setOrganizationName(QStringLiteral("Quenneth"));
    ProgramFiles::FindModules();

    // QGuiApplication::arguments() keeps the program name first, as the parser's index 2 onward
    // assumes.
    const VideoExportCommand command = ParseVideoExportCommand(QGuiApplication::arguments());
    if (!command.error.isEmpty()) {
        Print(command.error);
        return ExportBadArguments;
    }

    QSettingsStore settings;
    ErrorStreamDialogs dialogs;
    Slideshow show;
    const SettingsTable stored = SettingsTable::Read(settings);
    // NAME is looked up in the folder stored for the editor's list, so it names a list entry, not
    // a path.
    const QString folder = stored.text(Setting::SlideshowFolder);
    const ReadOutcome outcome = SetupSlideshow(show, folder, command.name, dialogs);
    // NotFound and Refused both end here; only a slideshow that was fully read is exported.
    if (outcome.result != ReadOutcome::Result::Read) {
        Print(QStringLiteral("The slideshow %1 cannot be exported.")
                  .arg(Text::ElidedName(command.name)));
        return ExportNoSlideshow;
    }

    const ShowSettings showSettings = CommandLineShowSettings(show, stored);
    VideoExportRequest request;
    request.file = command.file;
    // The result is ignored, because the parse already confirmed the ending.
    VideoFormatOfFile(command.file, &request.format);
    request.size = command.size;
    request.fps = command.fps;
    request.soundFile = show.SoundFile;

    // The handlers are installed just before the run, so an interrupt during the export only sets
    // the flag the run is given.
    std::signal(SIGINT, Interrupt);
    std::signal(SIGTERM, Interrupt);
    ExportPace pace;
    Print(QStringLiteral("Exporting %1 to %2")
              .arg(Text::ElidedName(command.name), Text::ElidedName(command.file)));
    const VideoExportResult result =
        VideoExport(request, ShowFrames(show, showSettings))
            .run(interrupted, [&](qint64 done, qint64 total) {
                // A line is printed only when pace says one is due; every other progress call
                // returns at once.
                if (!pace.due(done, total, 1000))
                    return;
                const double left = pace.secondsLeft(done, total);
                // The percentage uses integer division, so 250 of 1000 frames prints 25%; a
                // negative estimate from secondsLeft leaves the time out.
                Print(
                    QStringLiteral("%1% (%2 of %3 frames)%4")
                        .arg(100 * done / total)
                        .arg(done)
                        .arg(total)
                        .arg(left < 0 ? QString() : QStringLiteral(", %1 left").arg(Clock(left))));
            });
    // The export's notes print before the outcome line, whatever the outcome.
    for (const QString& note : result.notes)
        Print(note);
    switch (result.outcome) {
    case VideoExportResult::Outcome::Complete:
        Print(QStringLiteral("Video written: %1 (%2 frames, %3 seconds)")
                  .arg(Text::ElidedName(command.file))
                  .arg(result.frames)
                  .arg(result.seconds, 0, 'f', 2));
        return ExportDone;
    case VideoExportResult::Outcome::Cancelled:
        Print(QStringLiteral("The export was interrupted; no video was written."));
        return ExportCancelled;
    case VideoExportResult::Outcome::Failed:
        // Failed leaves the switch so that the export's own error is printed below.
        break;
    }
    Print(result.error);
    return ExportFailed;
}

// Built from argv before any application object exists; each argument is decoded with the local
// 8-bit encoding, and element 0 is the program.
QStringList CommandArguments(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}
