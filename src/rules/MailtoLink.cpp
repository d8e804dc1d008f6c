#include "rules/MailtoLink.h"

namespace MailtoLink {

QUrl make(const QString& address, const QString& subject, const QString& body)
{
    // Every character outside the unreserved set is encoded, so "&", "=", "+" and "#" stay text.
    const auto encoded = [](const QString& text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    return QUrl(QStringLiteral("mailto:") + address + QStringLiteral("?subject=") + encoded(subject)
                    + QStringLiteral("&body=") + encoded(body),
                QUrl::StrictMode);
}

} // namespace MailtoLink
