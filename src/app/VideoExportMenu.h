#pragma once

class QWidget;
class SettingsTab;
struct AppContext;
struct Slideshow;

// File, "Export video…": opens the export dialog for a copy of the open slideshow, played
// with the main window's current show settings.
void ShowExportVideoDialog(QWidget& window, AppContext& context, const Slideshow& show,
                           const SettingsTab& settings);
