/*
 * Builds the start-up text from the program's arguments and splits such text at commas into a
 * slideshow name and a play mode.
 */
#include "CommandLine.h"

CommandLine SplitCommandLine(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    CommandLine line;
    line.name = parts.value(0);
    line.mode = parts.size() > 1 ? parts.at(1) : QStringLiteral("m");
    return line;
}

QString CommandLineText(const QStringList& arguments) {
    return arguments.mid(1).join(QLatin1Char(' '));
}
