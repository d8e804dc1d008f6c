/*
 * Builds a MIME message from a MailMessage and hands it to libcurl's SMTP upload. compose()
 * assembles the headers through the encoding helpers (folding, encoded words, mailbox quoting) and
 * a base64 text part. It switches to multipart/mixed with a random boundary when attachments
 * exist. send() checks the host and both addresses first, composes the whole message into memory,
 * then sets up one curl easy handle. That handle's read callback streams the buffer, and its
 * progress callback asks the cancel function.
 */
#include "data/MailTransport.h"
#include "data/AppError.h"
#include "data/Config.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace {

// An encoded word of 39 bytes is "=?UTF-8?B?" + 52 base64 characters + "?=": with the header's
// name in front it still fits a line.
constexpr int encodedWordBytes = 39;
// Header lines are folded at spaces to about this length; base64 lines have it exactly.
constexpr int lineLength = 76;

// Removing every CR and LF keeps a value from starting a new header line: "a\r\nBcc: x" becomes
// "aBcc: x".
QString withoutLineBreaks(QString text)
{
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

// Only 0x20 to 0x7E pass, so a tab or any non-ASCII character fails, while an empty string passes.
bool isPrintableAscii(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// Printable ASCII folded at its spaces into lines of about lineLength characters.
QByteArray foldedAscii(const QByteArray& text, int firstLineTaken)
{
    // Splitting on single spaces turns runs of spaces into empty words, and empty words are never
    // moved to a new line, so the original spacing survives. firstLineTaken counts the header name
    // that already sits on the first line.
    const QList<QByteArray> words = text.split(' ');
    QByteArray out;
    int used = firstLineTaken;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QByteArray& word = words.at(i);
        // The first word is never folded, even when it alone is longer than lineLength, because
        // there is nothing before it to break at.
        if (i == 0) {
            out += word;
            used += int(word.size());
            continue;
        }
        // Folds when the word plus its space would pass 76 columns, and the continuation line
        // starts with one space. Example: used 70 and a word of 8 bytes gives 70+1+8=79, which is
        // more than 76, so "\r\n word" is written and used becomes 9.
        if (used + 1 + word.size() > lineLength && used > 0 && !word.isEmpty()) {
            out += "\r\n " + word;
            used = 1 + int(word.size());
        } else {
            out += ' ' + word;
            used += 1 + int(word.size());
        }
    }
    return out;
}

// UTF-8 text as encoded words, each holding whole characters, one per folded line.
QByteArray encodedWords(const QString& text)
{
    // Chunks are measured in UTF-8 bytes, not characters, so each encoded word stays within its
    // length.
    const QByteArray utf8 = text.toUtf8();
    QList<QByteArray> words;
    qsizetype start = 0;
    while (start < utf8.size()) {
        // Example: for text of two-byte characters, end 39 lands on a continuation byte. The loop
        // below steps back to 38, so the chunk holds 19 whole characters and the next chunk starts
        // on a lead byte.
        qsizetype end = std::min<qsizetype>(start + encodedWordBytes, utf8.size());
        // Never between the bytes of one character: continuation bytes are 10xxxxxx.
        while (end < utf8.size() && end > start && (quint8(utf8.at(end)) & 0xC0) == 0x80)
            --end;
        words.append("=?UTF-8?B?" + utf8.mid(start, end - start).toBase64() + "?=");
        start = end;
    }
    // Every word after the first goes on its own folded line, which starts with a space. Empty
    // text gives an empty result.
    return words.join("\r\n ");
}

QByteArray base64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray out;
    // The reserve allows two CRLF bytes per full line, plus two more for the last, shorter line.
    // An empty input gives an empty output, without even a CRLF.
    out.reserve(encoded.size() + encoded.size() / lineLength * 2 + 2);
    for (qsizetype at = 0; at < encoded.size(); at += lineLength)
        out += encoded.mid(at, lineLength) + "\r\n";
    return out;
}

// Text with every line break as CRLF, the canonical form of a text part.
QByteArray crlfText(const QString& text)
{
    // The order matters. CRLF is collapsed first, then a lone CR becomes LF, then every LF is
    // expanded. So "a\r\nb\rc\n" becomes "a\r\nb\r\nc\r\n" without doubling any CR.
    QByteArray bytes = text.toUtf8();
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    bytes.replace("\n", "\r\n");
    return bytes;
}

QString cleanAddress(const QString& address)
{
    return withoutLineBreaks(address).trimmed();
}

// An address the envelope and the headers can carry: no blanks, brackets or separators that
// would change what the server or the receiver reads.
bool isPlainAddress(const QString& address)
{
    // Rejects whitespace, angle brackets, comma, semicolon, quote, backslash, parentheses and
    // control characters. An empty address matches nothing and passes this test.
    static const QRegularExpression bad(QStringLiteral("[\\s<>,;\"\\\\()\\x00-\\x1F\\x7F]"));
    return !bad.match(address).hasMatch();
}

// A display name that may stand as it is: letters, digits, blanks and the other atom
// characters of RFC 5322.
bool isPlainPhrase(const QString& name)
{
    // The pattern is anchored and needs at least one character; the escaped hyphen is a literal,
    // not a range.
    static const QRegularExpression atoms(QStringLiteral("^[A-Za-z0-9!#$%&'*+\\-/=?^_`{|}~ ]+$"));
    return atoms.match(name).hasMatch();
}

// Three forms are possible. A non-ASCII name becomes encoded words on a line of their own before
// the address. A name of only atom characters and spaces stands bare. Any other name is quoted,
// with backslashes doubled before quotes are escaped so the added escapes are not doubled again.
// For example, Ann "B" becomes "Ann \"B\"" <a@b>.
QByteArray mailbox(const QString& name, const QString& address)
{
    const QString shownName = withoutLineBreaks(name).trimmed();
    const QByteArray angleAddress = '<' + address.toUtf8() + '>';
    if (shownName.isEmpty())
        return angleAddress;
    if (!isPrintableAscii(shownName))
        return encodedWords(shownName) + "\r\n " + angleAddress;
    if (isPlainPhrase(shownName))
        return shownName.toLatin1() + ' ' + angleAddress;
    QByteArray quoted = shownName.toLatin1();
    quoted.replace('\\', "\\\\");
    quoted.replace('"', "\\\"");
    return '"' + quoted + "\" " + angleAddress;
}

// The name of an attachment in its part's header lines, ASCII or (RFC 2231) percent-encoded.
QByteArray attachmentHeaders(const QString& rawName)
{
    // Quotes and backslashes are dropped rather than escaped because the name goes inside quoted
    // parameters. A name left empty becomes "attachment".
    QString name = withoutLineBreaks(rawName);
    name.remove(QLatin1Char('"'));
    name.remove(QLatin1Char('\\'));
    if (name.isEmpty())
        name = QStringLiteral("attachment");
    if (isPrintableAscii(name)) {
        const QByteArray n = name.toLatin1();
        return "Content-Type: application/octet-stream; name=\"" + n + "\"\r\n"
               "Content-Disposition: attachment; filename=\"" + n + "\"\r\n";
    }
    // A non-ASCII name is written twice: as encoded words in name=, and as percent-encoded UTF-8
    // in the filename* parameter.
    return "Content-Type: application/octet-stream; name=\"" + encodedWords(name) + "\"\r\n"
           "Content-Disposition: attachment; filename*=UTF-8''" + name.toUtf8().toPercentEncoding() + "\r\n";
}

// A set path wins over the in-memory bytes, and the file is read only at compose time. A read
// failure throws AppError, which send() turns into its error text.
QByteArray attachmentBytes(const MailAttachment& a)
{
    if (a.path.isEmpty())
        return a.bytes;
    QFile file(a.path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(ErrorClass::InOutError,
                       QStringLiteral("The attachment %1 cannot be read: %2").arg(a.path, file.errorString()));
    return file.readAll();
}

// A host name or an IP address, nothing that would change the URL it goes into.
QString urlHost(const QString& configured)
{
    // A bracketed IPv6 literal loses its brackets for the check and gets them back on return. Any
    // colon marks the host as IPv6, so "mail:25" fails the hex pattern. An empty result means
    // rejected, and send() reports it.
    QString host = configured.trimmed();
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']')))
        host = host.mid(1, host.size() - 2);
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9._-]+$"));
    static const QRegularExpression ipv6(QStringLiteral("^[0-9A-Fa-f:.]+$"));
    if (host.contains(QLatin1Char(':')))
        return ipv6.match(host).hasMatch() ? QLatin1Char('[') + host + QLatin1Char(']') : QString();
    return name.match(host).hasMatch() ? host : QString();
}

void initCurlOnce()
{
    static std::once_flag once;
    // call_once runs the global initialisation one time for the process, even when sends start on
    // several threads at once.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The composed message and how many of its bytes curl has already taken; sent only grows.
struct Upload {
    QByteArray bytes;
    qsizetype sent = 0;
};

// Copies at most size*count bytes from where the last call stopped. Returning 0 once everything is
// sent tells curl the upload is complete.
size_t readUpload(char* buffer, size_t size, size_t count, void* userData)
{
    auto* upload = static_cast<Upload*>(userData);
    const qsizetype room = qsizetype(size * count);
    const qsizetype n = std::min(room, upload->bytes.size() - upload->sent);
    if (n > 0) {
        std::memcpy(buffer, upload->bytes.constData() + upload->sent, size_t(n));
        upload->sent += n;
    }
    return size_t(n);
}

// A nonzero return makes curl abort with CURLE_ABORTED_BY_CALLBACK. An empty std::function counts
// as never cancelled.
int askCancelled(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* cancelled = static_cast<const std::function<bool()>*>(userData);
    return (*cancelled && (*cancelled)()) ? 1 : 0;
}

// Deleters for unique_ptr, so the handle and the receiver list are freed on every return path of
// send().
struct CurlEasy {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct CurlList {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

MailAttachment MailAttachment::file(const QString& path)
{
    // The receiver sees the file name without its folders. The bytes stay empty and are read only
    // when the message is composed.
    return MailAttachment{QFileInfo(path).fileName(), path, QByteArray()};
}

MailAttachment MailAttachment::memory(const QString& name, const QByteArray& bytes)
{
    return MailAttachment{name, QString(), bytes};
}

int MailServer::portOf(const QString& text)
{
    // "  25 " gives 25, while "0", "70000", "" or "abc" each give 587.
    bool ok = false;
    const int port = text.trimmed().toInt(&ok);
    return ok && port > 0 && port <= 65535 ? port : defaultPort;
}

MailServer MailServer::fromConfig()
{
    const Config& config = Config::instance();
    MailServer s;
    s.host = config.read(ConfigKeys::EmailHost).trimmed();
    s.port = portOf(config.read(ConfigKeys::EmailPort));
    s.userName = config.read(ConfigKeys::EmailSMTPUserName);
    s.password = config.read(ConfigKeys::EmailSMTPPassword);
    s.implicitTls = config.read(ConfigKeys::EmailFullSSL);
    s.startTls = config.read(ConfigKeys::EmailTLS);
    return s;
}

namespace MailTransport {

QByteArray headerText(const QString& value)
{
    // ASCII values are folded with 9 columns counted for "Subject: ", the one header that uses
    // this here. Other values become encoded words.
    const QString text = withoutLineBreaks(value);
    if (isPrintableAscii(text))
        return foldedAscii(text.toLatin1(), 9); // after "Subject: "
    return encodedWords(text);
}

QByteArray compose(const MailMessage& message, const QDateTime& now)
{
    const QString sender = cleanAddress(message.senderAddress);
    const QString receiver = cleanAddress(message.receiver);
    const qsizetype at = sender.lastIndexOf(QLatin1Char('@'));
    // The Message-ID domain is what follows the sender's last '@'. Without an '@', or with nothing
    // after it, a fixed .invalid domain is used.
    const QString domain = at >= 0 && at + 1 < sender.size() ? sender.mid(at + 1) : QStringLiteral("trovadex.invalid");

    QByteArray mail;
    mail += "Date: " + now.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    mail += "From: " + mailbox(message.senderName, sender) + "\r\n";
    mail += "To: <" + receiver.toUtf8() + ">\r\n";
    mail += "Subject: " + headerText(message.subject) + "\r\n";
    mail += "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@'
            + domain.toUtf8() + ">\r\n";
    mail += "MIME-Version: 1.0\r\n";

    // The body is always base64 after CRLF normalisation, so neither line length nor 8-bit bytes
    // reach the server raw.
    const QByteArray textPart = "Content-Type: text/plain; charset=UTF-8\r\n"
                                "Content-Transfer-Encoding: base64\r\n\r\n"
                                + base64Lines(crlfText(message.body));
    // Without attachments, the text part's headers follow the main headers directly and the
    // message is a single part.
    if (message.attachments.isEmpty())
        return mail + textPart;

    // The '_' in the boundary's prefix is not in the base64 alphabet, so no line of a base64 part
    // can equal a delimiter.
    const QByteArray boundary = "=_tx_" + QUuid::createUuid().toString(QUuid::Id128).left(24).toLatin1();
    mail += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    mail += "--" + boundary + "\r\n" + textPart;
    for (const MailAttachment& a : message.attachments) {
        mail += "--" + boundary + "\r\n" + attachmentHeaders(a.name)
                + "Content-Transfer-Encoding: base64\r\n\r\n" + base64Lines(attachmentBytes(a));
    }
    // The delimiter with a trailing "--" closes the multipart body.
    mail += "--" + boundary + "--\r\n";
    return mail;
}

MailResult send(const MailServer& server, const MailMessage& message, const std::function<bool()>& cancelled)
{
    // Everything that can be refused is refused before a connection is made.
    if (server.host.trimmed().isEmpty())
        return {QStringLiteral("No mail server is set in the e-mail settings"), false};
    // Checks run from cheapest to costliest: host, receiver, then both addresses, before any
    // composing or connection.
    const QString host = urlHost(server.host);
    if (host.isEmpty())
        return {QStringLiteral("The mail server name \"%1\" is not valid").arg(withoutLineBreaks(server.host)), false};
    const QString receiver = cleanAddress(message.receiver);
    if (receiver.isEmpty())
        return {QStringLiteral("No receiver is set in the e-mail settings"), false};
    const QString sender = cleanAddress(message.senderAddress);
    // Both the receiver and the sender are checked, and an empty sender passes the check.
    for (const QString& address : {receiver, sender}) {
        if (!isPlainAddress(address))
            return {QStringLiteral("The address \"%1\" is not valid").arg(address), false};
    }
    Upload upload;
    try {
        // Composing first means an unreadable attachment fails before curl starts; the message's
        // own date goes into the Date header.
        upload.bytes = compose(message, message.date);
    } catch (const AppError& e) {
        return {e.message(), false};
    }

    initCurlOnce();
    const std::unique_ptr<CURL, CurlEasy> curl(curl_easy_init());
    if (!curl)
        return {QStringLiteral("The mail transport cannot start"), false};
    CURL* c = curl.get();
    const QByteArray url = (server.implicitTls ? QStringLiteral("smtps://%1:%2") : QStringLiteral("smtp://%1:%2"))
                               .arg(host)
                               .arg(server.port)
                               .toUtf8();
    const QByteArray from = '<' + sender.toUtf8() + '>';
    const QByteArray to = '<' + receiver.toUtf8() + '>';
    // The envelope receiver list holds only the To address, in angle brackets like MAIL FROM.
    const std::unique_ptr<curl_slist, CurlList> receivers(curl_slist_append(nullptr, to.constData()));
    const QByteArray user = server.userName.toUtf8();
    const QByteArray password = server.password.toUtf8();
    const QByteArray caFile = server.extraCaFile.toLocal8Bit();
    // Curl writes its detailed failure text here. The buffer starts zero-filled, so if curl writes
    // nothing it reads as empty.
    char errorText[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Limits the URL to SMTP or SMTPS, whatever the host text holds.
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Keeps curl from using signals for its timeouts, which matters because it runs on a job's
    // thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    // A configured STARTTLS is required: without it the attempt ends before any login.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(server.implicitTls || server.startTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData()); // the system's folder of certificates stays
    // With no user name no credentials are set, so curl makes no login.
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, receivers.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.bytes.size()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(server.connectTimeoutMs));
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(server.transferTimeoutMs));
    // Progress must be switched on, or the transfer-info callback, and with it the cancel check,
    // never runs.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, askCancelled);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &cancelled);

    // Blocks until the server takes the mail, the attempt fails, a timeout expires or the callback
    // cancels.
    const CURLcode code = curl_easy_perform(c);
    if (code == CURLE_OK)
        return {};
    // A cancel carries an error text and cancelled true, so done() is false either way.
    if (code == CURLE_ABORTED_BY_CALLBACK)
        return {QStringLiteral("Sending the e-mail was cancelled"), true};
    // Joins curl's generic text, the detail buffer when it adds something, and the last SMTP reply
    // code when one arrived. The password never goes in.
    QString why = QString::fromUtf8(curl_easy_strerror(code));
    const QString detail = QString::fromUtf8(errorText).trimmed();
    if (!detail.isEmpty() && detail != why)
        why += QStringLiteral(": ") + detail;
    long response = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response);
    if (response > 0)
        why += QStringLiteral(" (server reply %1)").arg(response);
    return {QStringLiteral("Sending the e-mail through %1:%2 failed: %3").arg(host).arg(server.port).arg(why), false};
}

} // namespace MailTransport
