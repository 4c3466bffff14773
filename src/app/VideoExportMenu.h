#pragma once

class QString;
class QWidget;
struct AppContext;
struct ShowSettings;
struct Slideshow;

// File, "Export video…": opens the export dialog for a copy of the open slideshow as the
// editor holds it, unsaved changes included, played with settings, the live show's. The
// video is first offered under the slideshow's name (" (exp)" left out) in the user's
// videos folder.
void ShowExportVideoDialog(QWidget& window, AppContext& context, const Slideshow& show,
                           const QString& slideshowName, const ShowSettings& settings);

// The file first offered for a video of the slideshow name: in folder, under the name, or
// "Slideshow" for a slideshow without one.
QString ProposedVideoFile(const QString& folder, const QString& slideshowName);
