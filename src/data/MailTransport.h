#pragma once
// Sends one e-mail over SMTP (libcurl): the reminder e-mail and the Settings page's test
// e-mail. One sender, one receiver, a subject, a UTF-8 text body and attachments read from a
// file or held in memory.
//
// What it guarantees:
// - Implicit TLS when asked (EmailFullSSL); otherwise a required STARTTLS when asked
//   (EmailTLS): a server that does not offer it ends the attempt before any login or data,
//   never a silent fall-back to plain text. With both off the mail goes out as configured.
// - The server's certificate and host name are checked against the system's store; an extra
//   CA certificate is trusted only when the caller names its file.
// - A login only when a user name is set. The password never reaches a URL, a log or the
//   error text, and no protocol trace is written anywhere.
// - Header values lose CR and LF; names and subjects beyond ASCII are encoded (RFC 2047).
// - Short time-outs: connecting, and the whole conversation.
//
// send() blocks until the server has taken the mail or the attempt has failed, so it runs on
// a job's thread (JobRunner), never on the window's.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

// A file attached to a mail: read from its file when the mail is sent, or bytes held in memory.
struct MailAttachment {
    QString name;     // the file name the receiver sees
    QString path;     // the file to read; empty: the bytes below
    QByteArray bytes;

    // The file by its path; the receiver sees its own name.
    static MailAttachment file(const QString& path);
    static MailAttachment memory(const QString& name, const QByteArray& bytes);
};

struct MailMessage {
    QString senderName;
    QString senderAddress;
    QString receiver;
    QString subject;
    QString body; // plain text, lines ending in "\n"
    QDateTime date; // its Date header: when the sender sends it, by the program's clock
    QList<MailAttachment> attachments;
};

// Where the mail goes and how.
struct MailServer {
    static constexpr int defaultPort = 587;

    QString host;
    int port = defaultPort;
    QString userName; // empty: no login
    QString password;
    bool implicitTls = false; // TLS from the first byte
    bool startTls = true;     // STARTTLS, required
    QString extraCaFile;      // a CA certificate trusted besides the system's store
    // Short, so that a server that is down or a network that is gone delays a start, a login
    // or the program's end only briefly.
    int connectTimeoutMs = 5000;
    int transferTimeoutMs = 20000;

    // The port of a configured text: 587 when it is empty or no port number.
    static int portOf(const QString& text);
    // The Email keys of the configuration, the password decoded.
    static MailServer fromConfig();
};

struct MailResult {
    QString error;          // why the mail did not go out; empty when it did
    bool cancelled = false; // the caller asked to stop
    bool done() const { return error.isEmpty() && !cancelled; }
};

namespace MailTransport {

// Sends the mail; `cancelled` is asked while the conversation runs and stops it when true.
// A failure is the result's error text; nothing is thrown for it.
MailResult send(const MailServer& server, const MailMessage& message,
                const std::function<bool()>& cancelled = {});

// The message as it goes over the wire: headers and a MIME body (base64 parts), every line
// ending in CRLF. Throws AppError when an attachment's file cannot be read.
QByteArray compose(const MailMessage& message, const QDateTime& now);

// A header value as it is written: CR and LF removed, beyond ASCII as encoded words, folded
// to short lines.
QByteArray headerText(const QString& value);

} // namespace MailTransport
