#pragma once

#include <QString>
#include <QStringList>

// The slideshow to open at start-up and how to play it: mode "a" (auto) or "m" (manual),
// compared without regard to case by the caller; any other mode plays nothing.
struct CommandLine {
    QString name;
    QString mode;
};

// Splits the text at every ",": the first part is the name (unchanged, not trimmed), the
// second the mode ("m" when there is no second part); further parts are ignored.
CommandLine SplitCommandLine(const QString& text);

// The text after the program's path: the arguments after the first (the program)
// joined by single spaces, so that a name with spaces given as several words is whole.
QString CommandLineText(const QStringList& arguments);
