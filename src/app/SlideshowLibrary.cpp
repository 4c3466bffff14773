#include "SlideshowLibrary.h"

#include "document/Slideshow.h"
#include "document/SlideshowListing.h"
#include "document/SlideshowNames.h"
#include "platform/AppContext.h"
#include "platform/ControlStates.h"
#include "platform/Dialogs.h"
#include "platform/Text.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

const QString ListControl = QStringLiteral("cmbslideshow");

} // namespace

SlideshowLibrary::SlideshowLibrary(QComboBox& list, AppContext& context, ControlStates& controls,
                                   Slideshow& slideshow, Hooks hooks, QObject* parent)
    : QObject(parent), list_(list), context_(context), controls_(controls), slideshow_(slideshow),
      hooks_(std::move(hooks)) {
    // A pick from the list opens the entry; typing only renames the open slideshow, so
    // the text box shows exactly what was typed, without completion.
    list_.setCompleter(nullptr);
    connect(&list_, &QComboBox::textActivated, this, &SlideshowLibrary::OpenSlideShow);
    if (QLineEdit* edit = list_.lineEdit())
        connect(edit, &QLineEdit::textEdited, this,
                [this](const QString& text) { openName_ = text; });
}

void SlideshowLibrary::setListText(const QString& text) {
    const QSignalBlocker blocker(list_);
    list_.setEditText(text);
    openName_ = text;
}

void SlideshowLibrary::SetupSSList() {
    const SlideshowListing listing = ListSlideshows(context_.slideshowFolder);
    // The open slideshow keeps its name in the box: the slides it names stay loaded, and a
    // save writes them under it.
    const QString open = openName_;
    {
        const QSignalBlocker blocker(list_);
        list_.clear();
        list_.addItems(listing.entries);
    }
    const bool named = !open.isEmpty() && !Text::SameText(open, SlideshowNames::SelectPrompt);
    if (listing.entries.isEmpty()) {
        setListText(named ? open : QString());
        controls_.DisableControl(ListControl);
    } else {
        setListText(named ? open : SlideshowNames::SelectPrompt);
        controls_.EnableControl(ListControl);
    }
    // Unsaved changes stay marked: refilling the list replaces no slideshow, and they are
    // still offered for saving before the next one replaces it or the program closes.
    if (listing.unreadable)
        context_.dialogs.message(QStringLiteral("Cannot read the slideshows folder '") +
                                     Text::ElidedName(context_.slideshowFolder) + QLatin1Char('\''),
                                 QString(), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

void SlideshowLibrary::OpenSlideShow(const QString& entry) {
    if (slideshow_.SlideshowChanged) {
        // A save or export run by the prompt writes the open slideshow under its own name.
        setListText(openName_);
        if (hooks_.offerToSave && !hooks_.offerToSave())
            return;
        const QSignalBlocker blocker(list_);
        list_.setEditText(entry);
        slideshow_.SlideshowChanged = false;
    }
    controls_.FreezeControls();
    if (hooks_.open)
        hooks_.open(entry);
    openName_ = entry;
    controls_.RestoreControls();
    if (hooks_.opened)
        hooks_.opened();
}

void SlideshowLibrary::NewSlideshow() {
    if (slideshow_.SlideshowChanged) {
        if (hooks_.offerToSave && !hooks_.offerToSave())
            return;
        slideshow_.SlideshowChanged = false;
    }
    controls_.FreezeControls();
    if (hooks_.startNew)
        hooks_.startNew();
    setListText(QStringLiteral("New slideshow"));
    controls_.EnableControl(ListControl);
    controls_.RestoreControls();
}

void SlideshowLibrary::showSaved(const QString& entry) {
    addEntry(entry);
    setListText(entry);
}

void SlideshowLibrary::addEntry(const QString& entry) {
    if (list_.findText(entry, Qt::MatchFixedString) >= 0)
        return;
    int at = 0;
    while (at < list_.count() && SlideshowEntryLess(list_.itemText(at), entry))
        ++at;
    const QSignalBlocker blocker(list_);
    const QString text = list_.currentText();
    list_.insertItem(at, entry);
    list_.setEditText(text);
}
