#pragma once
// A "mailto:" link whose subject and body are percent-encoded, so that any text (a statement
// with "&", "#" or line breaks) arrives whole in the mail program.
#include <QString>
#include <QUrl>

namespace MailtoLink {

QUrl make(const QString& address, const QString& subject, const QString& body);

} // namespace MailtoLink
