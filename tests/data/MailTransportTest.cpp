// The mail transport against real servers on 127.0.0.1: the plain sink of the tests and
// Debian's aiosmtpd with STARTTLS and implicit TLS, its certificate made by openssl here.
#include "data/Config.h"
#include "data/MailTransport.h"
#include "support/SmtpSink.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

namespace {

// Builds the message that every test sends, with only the receiver open to change; the tests that
// need other names, subjects or attachments change the copy this returns.
MailMessage message(const QString& receiver = QStringLiteral("boss@example.test"))
{
    MailMessage m;
    m.senderName = QStringLiteral("Fleet Office");
    m.senderAddress = QStringLiteral("fleet@example.test");
    m.receiver = receiver;
    m.subject = QStringLiteral("Tyres due");
    // The empty middle line and the trailing newline check that the transport keeps blank lines
    // and line ends, while the body test removes carriage returns before comparing.
    m.body = QStringLiteral("First line\n\nThird line\n");
    m.date = QDateTime(QDate(2024, 6, 14), QTime(9, 30));
    return m;
}

// A plain connection to loopback without STARTTLS and without a user name, so the transport does
// not log in unless a test sets one.
MailServer server(quint16 port)
{
    MailServer s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = port;
    s.startTls = false;
    s.connectTimeoutMs = 5000;
    s.transferTimeoutMs = 10000;
    return s;
}

// Sends on a thread of its own while this thread's event loop serves the sink.
MailResult sendNow(const MailServer& s, const MailMessage& m)
{
    // The lambda captures the server and the message by value, so the sending thread holds no
    // references into this frame; it runs send on its own thread because send blocks until the
    // conversation ends.
    std::future<MailResult> sent = std::async(std::launch::async, [s, m] { return MailTransport::send(s, m); });
    // qWaitFor keeps this thread's event loop running, which the sink needs to answer, until the
    // future is ready or 60000 ms have passed.
    const bool ended = QTest::qWaitFor(
        [&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 60000);
    EXPECT_TRUE(ended) << "the send did not end";
    return sent.get();
}

// Empty, non-numeric, zero, negative and above-65535 texts all give 587, while blanks around a
// valid number are ignored, as " 25 " gives 25.
TEST(MailTransportTest, ThePortIsTheConfiguredNumberElse587)
{
    const struct {
        const char* text;
        int port;
    } cases[] = {{"", 587}, {"abc", 587}, {"2525", 2525}, {" 25 ", 25}, {"0", 587}, {"70000", 587}, {"-1", 587}};
    for (const auto& c : cases)
        EXPECT_EQ(MailServer::portOf(QLatin1String(c.text)), c.port) << c.text;

    // No EmailPort in the configuration at all.
    Config::instance().remove(ConfigKeys::EmailPort.info());
    EXPECT_EQ(MailServer::fromConfig().port, 587);
}

TEST(MailTransportTest, TheSinkReceivesOneMessageWithItsEnvelopeHeadersBodyAndAttachments)
{
    SmtpSink sink;
    MailMessage m = message();
    // The 0x01 and 0xff bytes are not text, so the attachment has to travel in an encoding that
    // keeps every byte; it is compared byte for byte below.
    const QByteArray fileBytes("line one\nline two\n\x01\xff binary too");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(fileBytes);
    }
    // One attachment is read from a file and named after it, the other is built from memory with
    // the given name; the checks below expect them in this order.
    m.attachments = {MailAttachment::file(path), MailAttachment::memory(QStringLiteral("copy.txt"), "in memory\n")};

    const MailResult result = sendNow(server(sink.port()), m);

    ASSERT_TRUE(result.done()) << result.error.toStdString();
    ASSERT_EQ(sink.messages().size(), 1);
    // The envelope commands have to match exactly, angle brackets included.
    EXPECT_TRUE(sink.commands().contains(QStringLiteral("MAIL FROM:<fleet@example.test>")));
    EXPECT_TRUE(sink.commands().contains(QStringLiteral("RCPT TO:<boss@example.test>")));
    EXPECT_FALSE(sink.saw(QStringLiteral("AUTH"))) << "no user name, no login";
    const ParsedMail mail = parseMail(sink.messages().first());
    ASSERT_TRUE(mail.ok);
    EXPECT_EQ(mail.fromName, QStringLiteral("Fleet Office"));
    EXPECT_EQ(mail.fromAddress, QStringLiteral("fleet@example.test"));
    EXPECT_EQ(mail.to, QStringLiteral("boss@example.test"));
    EXPECT_EQ(mail.subject, QStringLiteral("Tyres due"));
    // SMTP sends lines ending in CRLF, so the carriage returns are stripped before comparing with
    // the original body.
    EXPECT_EQ(QString(mail.body).remove(QLatin1Char('\r')), m.body);
    ASSERT_EQ(mail.attachments.size(), 2);
    EXPECT_EQ(mail.attachments[0].name, QStringLiteral("list.txt"));
    EXPECT_EQ(mail.attachments[0].bytes, fileBytes);
    EXPECT_EQ(mail.attachments[1].name, QStringLiteral("copy.txt"));
    EXPECT_EQ(mail.attachments[1].bytes, QByteArray("in memory\n"));
}

// Header values cannot add header lines, and texts beyond ASCII arrive as they were.
TEST(MailTransportTest, HeaderValuesLoseLineBreaksAndKeepTheirLetters)
{
    // The cases cover letters beyond ASCII, CRLF followed by a Bcc line in both the name and the
    // subject, a quote and a comma in the name, a subject long enough to fold, and CJK plus emoji
    // spanning several encoded words; the only expected change is that CR and LF are dropped.
    const struct {
        const char* name;
        const char* subject;
        const char* wantName;
        const char* wantSubject;
    } cases[] = {
        {"Jürgen Ödön", "Prüfung – Reifen fällig", "Jürgen Ödön", "Prüfung – Reifen fällig"},
        {"Fleet\r\nBcc: spy@example.test", "Due\r\nBcc: spy@example.test", "FleetBcc: spy@example.test",
         "DueBcc: spy@example.test"},
        {"O'Neil, \"the\" boss", "A subject long enough to be folded over more than one line of the header, "
                                 "as a long subject is",
         "O'Neil, \"the\" boss",
         "A subject long enough to be folded over more than one line of the header, as a long subject is"},
        {"名前", "件名 ÄÖÜ äöü ß € 😀 and more text to make it span several encoded words",
         "名前", "件名 ÄÖÜ äöü ß € 😀 and more text to make it span several encoded words"},
    };
    for (const auto& c : cases) {
        // A fresh sink for each case, so messages().first() is always the message of this case.
        SmtpSink sink;
        MailMessage m = message();
        m.senderName = QString::fromUtf8(c.name);
        m.subject = QString::fromUtf8(c.subject);
        const MailResult result = sendNow(server(sink.port()), m);
        ASSERT_TRUE(result.done()) << result.error.toStdString();
        ASSERT_EQ(sink.messages().size(), 1);
        const ParsedMail mail = parseMail(sink.messages().first());
        EXPECT_EQ(mail.fromName, QString::fromUtf8(c.wantName)) << c.name;
        EXPECT_EQ(mail.subject, QString::fromUtf8(c.wantSubject)) << c.subject;
        EXPECT_FALSE(mail.headerNames.contains(QStringLiteral("Bcc"), Qt::CaseInsensitive)) << c.subject;
        // Splitting on LF leaves the CR at the end of each line, so it counts toward the
        // 78-character limit.
        for (const QByteArray& line : sink.messages().first().split('\n'))
            EXPECT_LE(line.size(), 78) << line.toStdString();
    }
}

TEST(MailTransportTest, ALoginOnlyWithAUserNameAndThePasswordNeverInTheError)
{
    // This sink refuses every login attempt.
    SmtpSink refusing(SmtpSink::Mode::RefuseLogin);
    MailServer s = server(refusing.port());
    s.userName = QStringLiteral("mailer");
    s.password = QStringLiteral("Pa55-word-9");

    const MailResult result = sendNow(s, message());

    EXPECT_FALSE(result.done());
    // AUTH was tried but MAIL never followed, so a refused login ends the conversation before any
    // message is sent.
    EXPECT_TRUE(refusing.saw(QStringLiteral("AUTH")));
    EXPECT_FALSE(refusing.saw(QStringLiteral("MAIL")));
    EXPECT_TRUE(refusing.messages().isEmpty());
    EXPECT_FALSE(result.error.contains(s.password)) << result.error.toStdString();
    // The error text is also checked for the Base64 form of the password.
    EXPECT_FALSE(result.error.contains(QString::fromLatin1(s.password.toUtf8().toBase64())));
}

// What can be refused is refused before a connection is made.
TEST(MailTransportTest, AnEmptyReceiverOrHostOrABadAddressFailsBeforeAnyConnection)
{
    // One sink is shared by all cases, so the count at the end covers every case.
    SmtpSink sink;
    const struct {
        const char* label;
        const char* host;
        const char* receiver;
        const char* sender;
    } cases[] = {
        {"empty receiver", "127.0.0.1", "  ", "fleet@example.test"},
        {"empty host", "", "boss@example.test", "fleet@example.test"},
        {"host with a path", "127.0.0.1/x?y", "boss@example.test", "fleet@example.test"},
        {"two receivers", "127.0.0.1", "boss@example.test,spy@example.test", "fleet@example.test"},
        {"receiver with brackets", "127.0.0.1", "boss@example.test> <spy@example.test", "fleet@example.test"},
        {"sender with a blank", "127.0.0.1", "boss@example.test", "fleet office@example.test"},
    };
    // In each case only the field named by its label is bad; the rest stay valid, so that field
    // alone has to cause the refusal.
    for (const auto& c : cases) {
        MailServer s = server(sink.port());
        s.host = QLatin1String(c.host);
        MailMessage m = message(QLatin1String(c.receiver));
        m.senderAddress = QLatin1String(c.sender);
        const MailResult result = sendNow(s, m);
        EXPECT_FALSE(result.done()) << c.label;
        EXPECT_FALSE(result.error.isEmpty()) << c.label;
    }
    QCoreApplication::processEvents(); // the sink takes any connection that was made
    EXPECT_EQ(sink.connections(), 0);
}

TEST(MailTransportTest, ASilentServerTimesOutAndNothingListeningFailsAtOnce)
{
    // A silent sink accepts the connection but never sends a greeting, so only the time-outs can
    // end the send.
    SmtpSink silent(SmtpSink::Mode::Silent);
    MailServer s = server(silent.port());
    // Short time-outs: the test is about their ending the wait, not about their length.
    s.connectTimeoutMs = 1000;
    s.transferTimeoutMs = 50;
    QElapsedTimer clock;
    clock.start();
    const MailResult timedOut = sendNow(s, message());
    EXPECT_FALSE(timedOut.done());
    // Exactly one connection was made, so the transport did not retry after the time-out.
    EXPECT_EQ(silent.connections(), 1);
    // With time-outs of 1000 and 50 ms, 8000 ms leaves room for slow machines yet is far below the
    // 60000 ms that sendNow waits.
    EXPECT_LT(clock.elapsed(), 8000);

    // Nothing listens on this port, so the connection is refused and the error text must say so.
    const MailResult refused = sendNow(server(closedPort()), message());
    EXPECT_FALSE(refused.done());
    EXPECT_FALSE(refused.error.isEmpty());
}

TEST(MailTransportTest, ACallerThatCancelsStopsTheConversation)
{
    SmtpSink silent(SmtpSink::Mode::Silent);
    const MailServer s = server(silent.port());
    std::atomic<bool> stop{false};
    // stop is captured by reference; it outlives the thread because this test waits for the future
    // before it returns, and send polls the callback to learn of the cancel.
    std::future<MailResult> sent = std::async(std::launch::async, [s, &stop] {
        return MailTransport::send(s, message(), [&stop] { return stop.load(); });
    });
    // Waiting for the connection makes the cancel arrive mid-conversation rather than before the
    // connect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return silent.connections() == 1; }, 10000));
    stop = true;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 5000));
    const MailResult result = sent.get();
    // cancelled tells a stopped send apart from a failed one, and done() stays false in both.
    EXPECT_TRUE(result.cancelled);
    EXPECT_FALSE(result.done());
}

// A configured STARTTLS is required; it is checked against the certificate and the host name.
TEST(MailTransportTest, StartTlsIsRequiredAndTheServerIsChecked)
{
    TlsMailServer tls(TlsMailServer::Tls::StartTls);
    TlsMailServer otherName(TlsMailServer::Tls::StartTls, QStringLiteral("mail.other.invalid"));
    ASSERT_TRUE(tls.isRunning() && otherName.isRunning());

    struct Case {
        const char* label;
        TlsMailServer* server;
        bool trustCertificate;
        bool delivered;
    };
    const Case cases[] = {
        {"unknown certificate", &tls, false, false},
        {"trusted certificate", &tls, true, true},
        {"certificate of another host", &otherName, true, false},
    };
    for (const Case& c : cases) {
        MailServer s = server(c.server->port());
        s.startTls = true;
        s.userName = TlsMailServer::user();
        s.password = TlsMailServer::password();
        // The test certificate is given as an extra CA file; without it the server's certificate
        // is unknown.
        if (c.trustCertificate)
            s.extraCaFile = c.server->certificate();
        // The message count is taken before each send; the server may store a delivered message
        // only after send has returned, hence the wait.
        const qsizetype before = c.server->messages().size();
        const MailResult result = sendNow(s, message());
        EXPECT_EQ(result.done(), c.delivered) << c.label << ": " << result.error.toStdString();
        if (c.delivered)
            ASSERT_TRUE(QTest::qWaitFor([&] { return c.server->messages().size() == before + 1; }, 10000)) << c.label;
        else
            EXPECT_EQ(c.server->messages().size(), before) << c.label;
    }
    // value(0) gives an empty array instead of failing if no message came; the message is the one
    // from the trusted-certificate case.
    const ParsedMail mail = parseMail(tls.messages().value(0));
    EXPECT_EQ(mail.subject, QStringLiteral("Tyres due"));
    EXPECT_TRUE(tls.events().join('\n').contains("\"ok\": true")) << "the login went through over TLS";
}

TEST(MailTransportTest, StartTlsOnAServerWithoutItEndsBeforeLoginOrData)
{
    // This plain sink does not offer STARTTLS, so the transport has to stop after EHLO and send
    // neither the password nor the message in clear text.
    SmtpSink plain;
    MailServer s = server(plain.port());
    s.startTls = true;
    s.userName = QStringLiteral("mailer");
    s.password = QStringLiteral("secret");

    const MailResult result = sendNow(s, message());

    EXPECT_FALSE(result.done());
    EXPECT_TRUE(plain.saw(QStringLiteral("EHLO")));
    EXPECT_FALSE(plain.saw(QStringLiteral("AUTH")));
    EXPECT_FALSE(plain.saw(QStringLiteral("MAIL")));
    EXPECT_FALSE(plain.saw(QStringLiteral("DATA")));
    EXPECT_TRUE(plain.messages().isEmpty());
}

TEST(MailTransportTest, FullSslTalksTlsFromTheFirstByte)
{
    TlsMailServer tls(TlsMailServer::Tls::Implicit);
    ASSERT_TRUE(tls.isRunning());
    MailServer s = server(tls.port());
    // Implicit TLS starts the handshake at connect, without a STARTTLS command.
    s.implicitTls = true;
    s.extraCaFile = tls.certificate();
    s.userName = TlsMailServer::user();
    s.password = TlsMailServer::password();

    const MailResult result = sendNow(s, message());

    ASSERT_TRUE(result.done()) << result.error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tls.messages().size() == 1; }, 10000));
    EXPECT_EQ(parseMail(tls.messages().first()).fromAddress, QStringLiteral("fleet@example.test"));
    EXPECT_TRUE(tls.events().join('\n').contains("\"ok\": true")) << "the login went through";

    // The same server without the extra CA: the certificate is not trusted.
    s.extraCaFile.clear();
    EXPECT_FALSE(sendNow(s, message()).done());
    // The count is still one, so the untrusted second send delivered nothing.
    EXPECT_EQ(tls.messages().size(), 1);
}

} // namespace
