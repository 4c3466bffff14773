#pragma once

#include <QString>

// Replaces an export folder as a whole. The new export is built in a hidden folder beside
// the old one and swapped in by renaming, once it is complete, so that an export that
// fails or is killed part-way leaves the earlier export exactly as it was. Files of the old
// folder that the new export does not write (the user's own additions) move over to the
// new folder. What an interrupted export left behind is cleared the next time the same
// name is exported.
class ExportSwap {
public:
    ExportSwap(const QString& slideshowFolder, const QString& name);
    // Removes the hidden folder of a build that was not committed.
    ~ExportSwap();
    ExportSwap(const ExportSwap&) = delete;
    ExportSwap& operator=(const ExportSwap&) = delete;

    // Finishes or undoes an earlier interrupted export of the same name, then creates the
    // empty folder to build the new export in. False with error when that fails.
    bool begin(QString* error);

    // Where the new export is built.
    QString buildFolder() const { return build_; }

    // Swaps the built folder in for the export folder. False with error when the swap
    // could not be made; the earlier export is then in place again.
    bool commit(QString* error);

private:
    void recover();
    void moveOverExtras();

    QString target_;   // <slideshows>/<name>
    QString build_;    // <slideshows>/.<name>.export-new
    QString previous_; // <slideshows>/.<name>.export-old, the old folder during the swap
    bool committed_ = false;
};
