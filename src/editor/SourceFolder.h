#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

struct AppContext;
struct EditorSelection;
struct Slideshow;
class ControlStates;
class QDirIterator;
class StripPanel;

// The source folder: File, "Open Source Folder" lets the user pick a folder, whose picture
// files then fill the source list and the source strip (panoramas first, then by name in
// natural order), and the slideshow gets one empty slot per listed entry after its last
// picture. The folder is read a few hundred names at a time between window events, so a
// folder of thousands of files, or a slow one, never stops the window from answering.
class SourceFolder : public QObject {
    Q_OBJECT
public:
    SourceFolder(AppContext& context, StripPanel& panel, Slideshow& slideshow,
                 EditorSelection& selection, ControlStates& controls, QObject* parent = nullptr);
    ~SourceFolder() override;

    // The menu command: folder picker, then SetupList.
    void OpenSourceFolder();
    // Lists folder into the source list; the listing finishes later, announced by listed().
    void SetupList(const QString& folder);
    bool listing() const { return iterator_ != nullptr; }

    // Names read in one step of the listing.
    static constexpr int NamesPerStep = 256;

signals:
    void listed();

private:
    void listStep();
    void finishListing();
    void endListing(bool pad);

    AppContext& context_;
    StripPanel& panel_;
    Slideshow& slideshow_;
    EditorSelection& selection_;
    ControlStates& controls_;
    QString folder_;
    std::unique_ptr<QDirIterator> iterator_;
    QStringList names_;
    int files_ = 0;
    int generation_ = 0;
};
