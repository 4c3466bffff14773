#include "ProgramStart.h"

#include "CommandLine.h"
#include "DisplayCheck.h"
#include "ProgramFiles.h"
#include "ProgramStyle.h"
#include "SetupForm.h"
#include "SoundModule.h"
#include "VideoExportCommand.h"
#include "platform/AppContext.h"
#include "platform/Clock.h"
#include "platform/DBusScreenSaver.h"
#include "platform/DeferredSoundPlayer.h"
#include "platform/Dialogs.h"
#include "platform/QSettingsStore.h"
#include "platform/Screen.h"
#include "platform/SingleInstanceLock.h"
#include "platform/Text.h"

#include <QApplication>
#include <csignal>

namespace {

// Environment that must be in place before Qt Multimedia starts; a value the user set wins.
void PrepareEnvironment() {
    // A file-size limit (ulimit -f, a quota) must fail the write with EFBIG, "File too
    // large", rather than end the program with SIGXFSZ.
    std::signal(SIGXFSZ, SIG_IGN);
    // The FFmpeg backend of Qt 6.4 crashes on machines without an audio device.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "gstreamer");
}

} // namespace

int RunOrrisdeck(int argc, char* argv[]) {
    PrepareEnvironment();
    // A video export shows no window and changes no setting, so it may run beside an
    // open copy of the program.
    if (IsVideoExportCommand(CommandArguments(argc, argv)))
        return RunVideoExportCommand(argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orrisdeck"));
    QApplication::setOrganizationName(QStringLiteral("Quenneth"));
    QApplication::setApplicationVersion(QStringLiteral(ORRISDECK_VERSION));
    QApplication::setStyle(new ProgramStyle(QApplication::style()));

    QtDialogs qtDialogs;
    Dialogs& dialogs = qtDialogs;
    SingleInstanceLock lock;
    if (!lock.tryAcquire()) {
        dialogs.message(QStringLiteral("Orrisdeck is already running"));
        return 1;
    }

    QtScreen screen;
    QSettingsStore settings;
    SteadyClock clock;
    const QString executableFolder = QApplication::applicationDirPath();
    ProgramFiles::FindModules();
    DeferredSoundPlayer sound([] { return SoundModule::Create(); });
    DBusScreenSaver screenSaver;
    AppContext context(dialogs, settings, screen, clock, sound, screenSaver);
    // In a build the program's files sit beside it; installed, in its data folder.
    context.programFolder = ProgramFiles::ResourceFolder(
        executableFolder, QStringLiteral(ORRISDECK_INSTALLED_RESOURCES));
    context.helpFile = Text::JoinPath(context.programFolder, ProgramFiles::HelpFileName);

    if (!CheckDisplay(screen, dialogs, context.screenMetrics, settings))
        return 0;

    SetupForm window(context, SetupForm::Controls::MadeAfterShow);
    qtDialogs.setParent(&window);
    // Fill the work area even where no window manager maximises the window.
    window.ShowAndLoad(screen.workArea().isValid() ? screen.workArea()
                                                   : QRect(QPoint(0, 0), screen.size()),
                       CommandLineText(QApplication::arguments()));
    return QApplication::exec();
}
