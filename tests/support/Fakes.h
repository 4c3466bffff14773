#pragma once

#include "platform/AppContext.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Screen.h"
#include "platform/ScreenSaver.h"
#include "platform/SettingsStore.h"
#include "platform/SoundPlayer.h"

#include <QList>
#include <QMap>
#include <QStringList>

// Records every dialog shown and answers from a script. A message with no scripted
// answer gets Ok, Cancel-less Yes/No boxes get No, input gets "".
class FakeDialogs final : public Dialogs {
public:
    struct Shown {
        QString kind; // "message", "input", "openFile", "pickFolder", "saveFile"
        QString text;
        QString title;
        Buttons buttons = Buttons::Ok;
        Icon icon = Icon::None;
        QString proposed;
    };

    QList<Shown> shown;
    QList<Answer> answers; // consumed in order by message()
    QStringList inputs;    // consumed in order by input()
    QStringList files;     // consumed in order by openFile()
    QStringList folders;   // consumed in order by pickFolder()
    QStringList saveFiles; // consumed in order by saveFile()

    Answer message(const QString& text, const QString& title, Buttons buttons, Icon icon) override;
    QString input(const QString& prompt, const QString& title, const QString& proposed) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString pickFolder(const QString& title, const QString& start) override;
    QString saveFile(const QString& title, const QString& proposed, const QString& filter) override;

    // The texts of the messages shown, in order.
    QStringList messages() const;
};

class FakeClock final : public Clock {
public:
    double now = 0.0;
    double seconds() const override { return now; }
};

class FakeScreen final : public Screen {
public:
    QSize screenSize{1024, 768};
    QRect area{0, 0, 1024, 740};
    QSize size() const override { return screenSize; }
    QRect workArea() const override { return area; }
    double pixelRatio() const override { return ratio; }
    double ratio = 1.0;
};

class MemorySettingsStore final : public SettingsStore {
public:
    QMap<QString, QString> values;
    QString ReadSettingValue(const QString& name) const override { return values.value(name); }
    bool WriteSettingValue(const QString& name, const QString& text) override {
        values.insert(name, text.isEmpty() ? QStringLiteral(" ") : text);
        return true;
    }
};

// A sound player that keeps its state in memory; position moves only when set.
class FakeSoundPlayer final : public SoundPlayer {
public:
    QString file;
    bool autoStart = true;
    double length = 0.0;
    double at = 0.0;
    int vol = 0;
    PlayState state = Stopped;
    bool output = true; // whether the system offers a sound output
    QStringList calls;  // "play", "pause", "stop", "seek 12.5", "volume -600", "open x"

    void setFileName(const QString& path) override;
    QString fileName() const override { return file; }
    void setAutoStart(bool value) override { autoStart = value; }
    double duration() const override { return file.isEmpty() ? 0.0 : length; }
    double position() const override { return at; }
    void setPosition(double seconds) override;
    int volume() const override { return vol; }
    void setVolume(int value) override;
    PlayState playState() const override { return state; }
    void play() override;
    void pause() override;
    void stop() override;
    bool hasOutput() const override { return output; }
};

// A screensaver that only counts: held between inhibit() and release().
class FakeScreenSaver final : public ScreenSaver {
public:
    bool isHeld = false;
    int inhibits = 0; // inhibit() calls that took hold

    void inhibit() override {
        if (!isHeld)
            ++inhibits;
        isHeld = true;
    }
    void release() override { isHeld = false; }
    bool held() const override { return isHeld; }
};

// The program's services as fakes and the context that hands them out, as every test of a
// window starts.
struct FakeContext {
    FakeDialogs dialogs;
    MemorySettingsStore settings;
    FakeScreen screen;
    FakeClock clock;
    FakeSoundPlayer sound;
    FakeScreenSaver screenSaver;
    AppContext context{dialogs, settings, screen, clock, sound, screenSaver};
};
