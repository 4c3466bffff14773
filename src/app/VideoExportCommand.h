#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

class SettingsTable;
struct ShowSettings;
struct Slideshow;

// The command line "--export-video NAME FILE [WIDTHxHEIGHT] [FPS]": exports the slideshow
// of list entry NAME to the video FILE without showing a window.
struct VideoExportCommand {
    QString name;
    QString file;
    QSize size{1920, 1080};
    int fps = 30;
    QString error; // why the arguments cannot be used; "" when they can
};

// True when the arguments (the program first) ask for a video export.
bool IsVideoExportCommand(const QStringList& arguments);
VideoExportCommand ParseVideoExportCommand(const QStringList& arguments);

// Exit codes of the export.
enum VideoExportExit {
    ExportDone = 0,
    ExportBadArguments = 1,
    ExportNoSlideshow = 2,
    ExportFailed = 3,
    ExportCancelled = 4
};

// What an export from the command line plays the slideshow with: its own speeds, the stored
// pan rate and upright setting, and for what neither holds (the default transition, "Fill
// screen") the values the editor starts with. An unchanged slideshow opened in the editor
// plays with the same.
ShowSettings CommandLineShowSettings(const Slideshow& show, const SettingsTable& stored);

// Runs the export (argc, argv as given to main); prints progress and messages to standard
// error and returns the exit code.
int RunVideoExportCommand(int argc, char* argv[]);

// The arguments as given to main, before any application object exists.
QStringList CommandArguments(int argc, char* argv[]);
