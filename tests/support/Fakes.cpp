/*
 * Fake dialogs record each call in `shown` and then answer by taking the first entry of the
 * matching scripted list, or a default when that list is empty. The fake sound player keeps its
 * state in plain fields and appends each call to `calls` as text, so a test can check the order of
 * calls.
 */
#include "Fakes.h"

Dialogs::Answer FakeDialogs::message(const QString& text, const QString& title, Buttons buttons,
                                     Icon icon) {
    shown.append({QStringLiteral("message"), text, title, buttons, icon, QString()});
    // Scripted answers come first; once they run out, the defaults below apply.
    if (!answers.isEmpty())
        return answers.takeFirst();
    // A Yes/No or Save/Don't Save/Cancel box without a scripted answer is declined with No; any
    // other box gets Ok.
    return buttons == Buttons::YesNo || buttons == Buttons::SaveDontSaveCancel ? Answer::No
                                                                               : Answer::Ok;
}

QString FakeDialogs::input(const QString& prompt, const QString& title, const QString& proposed) {
    shown.append({QStringLiteral("input"), prompt, title, Buttons::Ok, Icon::None, proposed});
    return inputs.isEmpty() ? QString() : inputs.takeFirst();
}

QString FakeDialogs::openFile(const QString& title, const QString& folder, const QString&) {
    // The title fills both the text and title slots, and the folder goes in proposed.
    shown.append({QStringLiteral("openFile"), title, title, Buttons::Ok, Icon::None, folder});
    return files.isEmpty() ? QString() : files.takeFirst();
}

QString FakeDialogs::saveFile(const QString& title, const QString& proposed, const QString&) {
    shown.append({QStringLiteral("saveFile"), title, title, Buttons::Ok, Icon::None, proposed});
    return saveFiles.isEmpty() ? QString() : saveFiles.takeFirst();
}

QString FakeDialogs::pickFolder(const QString& title, const QString& start) {
    shown.append({QStringLiteral("pickFolder"), title, title, Buttons::Ok, Icon::None, start});
    return folders.isEmpty() ? QString() : folders.takeFirst();
}

QStringList FakeDialogs::messages() const {
    QStringList texts;
    for (const Shown& s : shown)
        if (s.kind == QLatin1String("message"))
            texts.append(s.text);
    return texts;
}

void FakeSoundPlayer::setFileName(const QString& path) {
    file = path;
    // Opening a file rewinds to 0 and stops, whatever was playing before.
    at = 0.0;
    state = Stopped;
    calls.append(QStringLiteral("open ") + path);
}

void FakeSoundPlayer::setPosition(double seconds) {
    at = seconds;
    calls.append(QStringLiteral("seek ") + QString::number(seconds));
}

void FakeSoundPlayer::setVolume(int value) {
    vol = value;
    calls.append(QStringLiteral("volume ") + QString::number(value));
}

void FakeSoundPlayer::play() {
    // Without a file the state stays unchanged, but the call is still recorded.
    if (!file.isEmpty())
        state = Playing;
    calls.append(QStringLiteral("play"));
}

void FakeSoundPlayer::pause() {
    // Only a playing sound pauses; Stopped stays Stopped.
    if (state == Playing)
        state = Paused;
    calls.append(QStringLiteral("pause"));
}

void FakeSoundPlayer::stop() {
    state = Stopped;
    calls.append(QStringLiteral("stop"));
}
