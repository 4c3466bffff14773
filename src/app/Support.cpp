/*
 * Builds the two help addresses, a web page and a mail link whose query carries a fixed subject,
 * and opens either with the desktop's default handler.
 */
#include "Support.h"

#include "platform/Dialogs.h"
#include "platform/Text.h"

#include <QDesktopServices>
#include <QUrlQuery>

namespace Support {

QUrl WebPage() {
    return QUrl(QStringLiteral("https://orrisdeck.example.org/support"));
}

QUrl MailTo() {
    QUrl url(QStringLiteral("mailto:support@orrisdeck.example.org"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("Orrisdeck Support Request"));
    url.setQuery(query);
    return url;
}

void Open(const QUrl& url, Dialogs& dialogs) {
    // openUrl returns false when no handler took the address; the warning then names it in its
    // display form, elided.
    if (!QDesktopServices::openUrl(url))
        dialogs.message(QStringLiteral("No program was found to open ") +
                            Text::ElidedName(url.toDisplayString()),
                        QString(), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
}

} // namespace Support
