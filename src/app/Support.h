#pragma once

#include <QUrl>

class Dialogs;

// Where users get help beyond the help file: the support web page and a support mail
// with the subject filled in. Both open with the desktop's own programs.
namespace Support {

QUrl WebPage();
QUrl MailTo();

// Opens url with the desktop's handler; tells the user through dialogs when none could.
void Open(const QUrl& url, Dialogs& dialogs);

} // namespace Support
