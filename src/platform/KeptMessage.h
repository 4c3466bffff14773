#pragma once

#include "Dialogs.h"

// Dialogs for work off the user-interface thread: asks nothing, and keeps the text of the
// last message so that the caller can show it later on the user-interface thread.
class KeptMessage final : public Dialogs {
public:
    QString text;
    Answer message(const QString& shown, const QString&, Buttons, Icon) override {
        text = shown;
        return Answer::Ok;
    }
    QString input(const QString&, const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return {}; }
    QString pickFolder(const QString&, const QString&) override { return {}; }
};
