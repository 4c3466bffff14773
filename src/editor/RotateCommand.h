#pragma once

#include <QObject>

class ControlStates;
class Dialogs;
class QAbstractButton;
class StripPanel;

// The rotate button beside the source strip: turns the selected source picture a quarter
// turn clockwise in its file. The cell shows the picture turned at once; after the turn the
// cell and the desktop's shared thumbnail are made again from the file, so when the file was
// left as it was (the user said No, or the turn was refused) the cell shows it unturned again.
class RotateCommand : public QObject {
    Q_OBJECT
public:
    RotateCommand(QAbstractButton* button, StripPanel& strips, ControlStates& states,
                  Dialogs& dialogs, QObject* parent = nullptr);

    // Turns the picture of the source strip's current column; returns whether its file
    // changed.
    bool rotateCurrent();

private:
    StripPanel& strips_;
    ControlStates& states_;
    Dialogs& dialogs_;
};
