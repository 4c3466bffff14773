#pragma once

#include <QPushButton>
#include <functional>

class ControlStates;
class Dialogs;

// The rotate button beside the source strip: turns the selected source picture a quarter
// turn clockwise in its file. The cell is drawn turned at once; once the file is written
// the cell and the shared thumbnail are made again from it, and when the file was left as
// it was (the user said No, or the turn was refused) the cell shows the file as it is.
class RotateButton : public QPushButton {
    Q_OBJECT
public:
    // How the strip shows the picture of a column: turned ahead of the file, or as the
    // file now is (which also makes its shared thumbnail again).
    struct Cell {
        std::function<void(int column)> drawTurned;
        std::function<void(int column)> remake;
    };

    RotateButton(ControlStates& states, Dialogs& dialogs, QWidget* parent = nullptr);

    void setCell(Cell cell) { cell_ = std::move(cell); }
    // Where the selected source column and its picture come from.
    void setSource(std::function<int()> currentColumn, std::function<QString(int)> pathOf) {
        currentColumn_ = std::move(currentColumn);
        pathOf_ = std::move(pathOf);
    }

    // Turns the picture of the source strip's current column; returns whether the file
    // was changed.
    bool rotateCurrent();

private:
    ControlStates& states_;
    Dialogs& dialogs_;
    Cell cell_;
    std::function<int()> currentColumn_;
    std::function<QString(int)> pathOf_;
};
