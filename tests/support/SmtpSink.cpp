/*
 * Provides local mail peers for tests. SmtpSink accepts connections on its QTcpServer, keeps a
 * Client record for each in m_clients, and passes every complete CRLF-terminated line to line().
 * line() keeps state for each connection (inside DATA, or waiting for AUTH credentials) and
 * answers according to the mode. TlsMailServer makes a certificate with openssl, writes an
 * aiosmtpd script into its temporary folder, starts it and takes the port from the first JSON line
 * it prints; events and messages later read that same accumulated output. parseMail pipes raw mail
 * through a Python script and maps its JSON onto ParsedMail.
 */
#include "support/SmtpSink.h"

#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

const QString python = QStringLiteral("/usr/bin/python3");

// Reads a message from standard input and writes what Python's parser sees as one JSON object.
const char* const parserScript = R"PY(
import base64, email, json, sys
from email import policy
msg = email.message_from_bytes(sys.stdin.buffer.read(), policy=policy.default)
sender = msg["from"].addresses[0] if msg["from"] else None
out = {
    "fromName": sender.display_name if sender else "",
    "fromAddress": sender.addr_spec if sender else "",
    "to": str(msg["to"] or ""),
    "subject": str(msg["subject"] or ""),
    "headers": list(msg.keys()),
    "body": None,
    "attachments": [],
}
for part in msg.walk():
    if part.is_multipart():
        continue
    name = part.get_filename()
    if name:
        out["attachments"].append({"name": name,
                                   "bytes": base64.b64encode(part.get_payload(decode=True)).decode()})
    elif out["body"] is None and part.get_content_type() == "text/plain":
        out["body"] = part.get_content()
print(json.dumps(out))
)PY";

// An aiosmtpd server on 127.0.0.1 with STARTTLS required or implicit TLS; it prints its port,
// then one JSON line per login and per message received.
const char* const smtpScript = R"PY(
import asyncio, base64, json, ssl, sys
from aiosmtpd.smtp import SMTP, AuthResult
mode, cert, key, user, password = sys.argv[1:6]

def report(event):
    print(json.dumps(event), flush=True)

class Handler:
    async def handle_DATA(self, server, session, envelope):
        report({"data": base64.b64encode(envelope.original_content or envelope.content).decode(),
                "from": envelope.mail_from, "to": envelope.rcpt_tos})
        return "250 OK"

def authenticate(server, session, envelope, mechanism, auth_data):
    ok = auth_data.login == user.encode() and auth_data.password == password.encode()
    report({"auth": mechanism, "ok": ok})
    return AuthResult(success=ok)

context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
context.load_cert_chain(cert, key)

async def main():
    loop = asyncio.get_running_loop()
    # Implicit TLS is TLS from the first byte; aiosmtpd counts only STARTTLS as such.
    common = dict(hostname="localhost", authenticator=authenticate, auth_require_tls=(mode == "starttls"))
    if mode == "starttls":
        server = await loop.create_server(
            lambda: SMTP(Handler(), tls_context=context, require_starttls=True, **common), "127.0.0.1", 0)
    else:
        server = await loop.create_server(lambda: SMTP(Handler(), **common), "127.0.0.1", 0, ssl=context)
    report({"port": server.sockets[0].getsockname()[1]})
    await asyncio.Event().wait()

asyncio.run(main())
)PY";

bool isAddress(const QString& name)
{
    return !QHostAddress(name).isNull();
}

} // namespace

// buffer holds the bytes of a line not yet ended; data collects the current message; inData and
// awaitingCredentials switch how line() treats the next line.
struct SmtpSink::Client {
    QTcpSocket* socket = nullptr;
    QByteArray buffer;
    QByteArray data;
    bool inData = false;
    bool awaitingCredentials = false;
};

SmtpSink::SmtpSink(Mode mode) : m_mode(mode)
{
    // Port 0 lets the system pick a free port; if listening fails, the test fails and port()
    // reports 0.
    EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several connections, so all pending ones are
        // drained.
        while (QTcpSocket* socket = m_server.nextPendingConnection())
            serve(socket);
    });
}

SmtpSink::~SmtpSink()
{
    // abort closes each socket at once, without flushing what is left to write.
    for (const auto& client : std::as_const(m_clients))
        client->socket->abort();
}

bool SmtpSink::saw(const QString& word) const
{
    for (const QString& command : m_commands) {
        // Compares the part before the first space and then before a colon, so "MAIL FROM:<a@b>"
        // and "mail from:<a@b>" both match "MAIL".
        if (command.section(QLatin1Char(' '), 0, 0).section(QLatin1Char(':'), 0, 0).compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void SmtpSink::serve(QTcpSocket* socket)
{
    // Counted before the mode check, so Silent connections count too.
    ++m_connections;
    socket->setParent(this);
    // m_clients holds the shared_ptr and never removes entries, which keeps the raw pointer
    // captured below valid for the sink's life.
    auto client = std::make_shared<Client>();
    client->socket = socket;
    m_clients.append(client);
    if (m_mode == Mode::Silent)
        return; // the connection stays open and nothing is ever said
    socket->write("220 sink.test ESMTP\r\n");
    connect(socket, &QTcpSocket::readyRead, this, [this, c = client.get()] {
        c->buffer += c->socket->readAll();
        // Each complete line is cut off and handled; a trailing partial line waits for the next
        // readyRead. For example, "EHLO a\r\nMAI" handles "EHLO a" and keeps "MAI".
        for (qsizetype at = c->buffer.indexOf("\r\n"); at >= 0; at = c->buffer.indexOf("\r\n")) {
            const QByteArray text = c->buffer.left(at);
            c->buffer.remove(0, at + 2);
            line(*c, text);
        }
    });
}

void SmtpSink::line(Client& c, const QByteArray& text)
{
    const auto reply = [&c](const char* answer) { c.socket->write(answer); };
    // Message lines are not recorded as commands.
    if (c.inData) {
        if (text == ".") {
            c.inData = false;
            m_messages.append(c.data);
            c.data.clear();
            reply("250 2.0.0 Queued\r\n");
        } else {
            // Undoes dot-stuffing ("..x" is stored as ".x") and puts back the CRLF that splitting
            // removed.
            c.data += (text.startsWith("..") ? text.mid(1) : text) + "\r\n";
        }
        return;
    }
    // Recorded before the credentials check, so the line answering a 334 also appears in
    // commands().
    m_commands.append(QString::fromUtf8(text));
    if (c.awaitingCredentials) {
        c.awaitingCredentials = false;
        // The credentials are never checked; only the mode decides.
        reply(m_mode == Mode::RefuseLogin ? "535 5.7.8 Authentication credentials invalid\r\n" : "235 2.7.0 OK\r\n");
        return;
    }
    const QList<QByteArray> words = text.split(' ');
    // For example, "mail FROM:<a>" gives "MAIL".
    const QByteArray verb = words.value(0).split(':').value(0).toUpper();
    if (verb == "EHLO") {
        // The multi-line EHLO reply offers AUTH PLAIN and no STARTTLS.
        reply("250-sink.test\r\n250-AUTH PLAIN\r\n250 8BITMIME\r\n");
    } else if (verb == "HELO" || verb == "RSET" || verb == "NOOP") {
        reply("250 OK\r\n");
    } else if (verb == "AUTH") {
        // "AUTH PLAIN <credentials>" carries them in three words and is answered at once; "AUTH
        // PLAIN" alone gets 334, and the next line is taken as the credentials.
        if (words.size() > 2)
            reply(m_mode == Mode::RefuseLogin ? "535 5.7.8 Authentication credentials invalid\r\n" : "235 2.7.0 OK\r\n");
        else {
            c.awaitingCredentials = true;
            reply("334 \r\n");
        }
    } else if (verb == "MAIL") {
        reply("250 2.1.0 OK\r\n");
    } else if (verb == "RCPT") {
        reply(m_mode == Mode::RefuseReceiver ? "550 5.1.1 No such user here\r\n" : "250 2.1.5 OK\r\n");
    } else if (verb == "DATA") {
        c.inData = true;
        reply("354 End data with <CR><LF>.<CR><LF>\r\n");
    } else if (verb == "QUIT") {
        reply("221 2.0.0 Bye\r\n");
        // The connection closes after the queued reply has been written.
        c.socket->disconnectFromHost();
    } else {
        reply("502 5.5.2 Not implemented\r\n");
    }
}

quint16 closedPort()
{
    // Binds a free port and releases it, so nothing listens there afterwards.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

ParsedMail parseMail(const QByteArray& raw)
{
    ParsedMail parsed;
    QProcess p;
    p.start(python, {QStringLiteral("-c"), QString::fromLatin1(parserScript)});
    // This fails when no python3 is found at that path.
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << "python3 is needed to read the mail back";
        return parsed;
    }
    p.write(raw);
    // Closing stdin ends the script's read, so it can parse and print.
    p.closeWriteChannel();
    p.waitForFinished(20000);
    const QByteArray out = p.readAllStandardOutput();
    const QJsonObject o = QJsonDocument::fromJson(out).object();
    // An empty object means the output was not a JSON object.
    if (o.isEmpty()) {
        ADD_FAILURE() << "the mail could not be read back: " << p.readAllStandardError().toStdString();
        return parsed;
    }
    parsed.ok = true;
    parsed.fromName = o.value(QStringLiteral("fromName")).toString();
    parsed.fromAddress = o.value(QStringLiteral("fromAddress")).toString();
    parsed.to = o.value(QStringLiteral("to")).toString();
    parsed.subject = o.value(QStringLiteral("subject")).toString();
    for (const QJsonValue& h : o.value(QStringLiteral("headers")).toArray())
        parsed.headerNames.append(h.toString());
    // A message without a text/plain part gives JSON null, which becomes an empty string here.
    parsed.body = o.value(QStringLiteral("body")).toString();
    for (const QJsonValue& a : o.value(QStringLiteral("attachments")).toArray()) {
        const QJsonObject attachment = a.toObject();
        parsed.attachments.append({attachment.value(QStringLiteral("name")).toString(),
                                   QByteArray::fromBase64(attachment.value(QStringLiteral("bytes")).toString().toLatin1())});
    }
    return parsed;
}

// The steps depend on each other in this order: certificate, script, process, port. Each failure
// reports and returns with m_port still 0, so isRunning stays false.
TlsMailServer::TlsMailServer(Tls tls, const QString& certificateName)
{
    const QString cert = certificate();
    const QString key = m_dir.filePath(QStringLiteral("key.pem"));
    const QString altName = (isAddress(certificateName) ? QStringLiteral("IP:") : QStringLiteral("DNS:")) + certificateName;
    QProcess openssl;
    // A self-signed certificate whose key is stored unencrypted (-nodes), so the script can load
    // it without a passphrase.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-nodes"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert,
                   QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=") + certificateName, QStringLiteral("-addext"),
                   QStringLiteral("subjectAltName=") + altName});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
        ADD_FAILURE() << "openssl could not make a certificate: " << openssl.readAllStandardError().toStdString();
        return;
    }
    const QString script = m_dir.filePath(QStringLiteral("server.py"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly) || f.write(smtpScript) < 0) {
        ADD_FAILURE() << "the server script cannot be written";
        return;
    }
    f.close();
    // The five arguments match the script's sys.argv[1:6]: mode, certificate, key, user and
    // password.
    m_process.start(python, {script, tls == Tls::StartTls ? QStringLiteral("starttls") : QStringLiteral("implicit"),
                             cert, key, user(), password()});
    if (!m_process.waitForStarted(10000)) {
        ADD_FAILURE() << "python3 with aiosmtpd is needed";
        return;
    }
    // Reads until a port line appears, or until 20 seconds pass with no output.
    while (m_port == 0 && m_process.waitForReadyRead(20000)) {
        for (const QByteArray& event : events()) {
            const QJsonObject o = QJsonDocument::fromJson(event).object();
            if (o.contains(QStringLiteral("port")))
                m_port = quint16(o.value(QStringLiteral("port")).toInt());
        }
    }
    if (m_port == 0)
        ADD_FAILURE() << "the aiosmtpd server did not start: " << m_process.readAllStandardError().toStdString();
}

TlsMailServer::~TlsMailServer()
{
    // Killed, because the script waits forever once it is serving.
    m_process.kill();
    m_process.waitForFinished(5000);
}

QString TlsMailServer::certificate() const
{
    return m_dir.filePath(QStringLiteral("cert.pem"));
}

QList<QByteArray> TlsMailServer::events()
{
    // m_output keeps all output so far, so each call returns every line again, the port line
    // included; empty lines are dropped.
    m_output += m_process.readAllStandardOutput();
    QList<QByteArray> lines = m_output.split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

QList<QByteArray> TlsMailServer::messages()
{
    QList<QByteArray> received;
    // Each call decodes every "data" event so far, so earlier messages are returned again.
    for (const QByteArray& event : events()) {
        const QJsonObject o = QJsonDocument::fromJson(event).object();
        if (o.contains(QStringLiteral("data")))
            received.append(QByteArray::fromBase64(o.value(QStringLiteral("data")).toString().toLatin1()));
    }
    return received;
}
