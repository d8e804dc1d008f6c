#pragma once
// Mail peers for the tests, all on 127.0.0.1 and nothing beyond it:
// - SmtpSink: a plain SMTP server written here (QTcpServer on a free port, served by the
//   test's event loop) that records the whole conversation and can refuse the receiver or the
//   login, or accept a connection and never answer. It offers AUTH PLAIN and no STARTTLS.
// - TlsMailServer: Debian's aiosmtpd run by /usr/bin/python3 with STARTTLS or implicit TLS and
//   a certificate that the test makes with openssl.
// - parseMail: a received message read back by Python's own e-mail parser, so that what the
//   program wrote is checked by a reader that is not ours.
#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>

class QTcpSocket;

class SmtpSink : public QObject {
    Q_OBJECT
public:
    enum class Mode { Accept, RefuseReceiver, RefuseLogin, Silent };

    explicit SmtpSink(Mode mode = Mode::Accept);
    ~SmtpSink() override;

    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }
    // Every line the client sent outside DATA, in order.
    const QStringList& commands() const { return m_commands; }
    // Whether a command starting with this word was sent ("AUTH", "MAIL", "DATA").
    bool saw(const QString& word) const;
    // The messages received (between DATA and the final dot, dots unstuffed), CRLF kept.
    const QList<QByteArray>& messages() const { return m_messages; }

private:
    struct Client;
    void serve(QTcpSocket* socket);
    void line(Client& client, const QByteArray& text);

    Mode m_mode;
    QTcpServer m_server;
    int m_connections = 0;
    QStringList m_commands;
    QList<QByteArray> m_messages;
    QList<std::shared_ptr<Client>> m_clients;
};

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort();

struct ParsedMail {
    bool ok = false;
    QString fromName;
    QString fromAddress;
    QString to;
    QString subject;
    QStringList headerNames;
    QString body;
    struct Attachment {
        QString name;
        QByteArray bytes;
    };
    QList<Attachment> attachments;
};

// The message as Python's e-mail package reads it.
ParsedMail parseMail(const QByteArray& raw);

class TlsMailServer {
public:
    enum class Tls { StartTls, Implicit };

    // certificateName: the host name and address the certificate is made for.
    TlsMailServer(Tls tls, const QString& certificateName = QStringLiteral("127.0.0.1"));
    ~TlsMailServer();

    bool isRunning() const { return m_port > 0; }
    quint16 port() const { return m_port; }
    // The certificate, to trust as an extra CA.
    QString certificate() const;
    // What the server reported so far, one JSON object per line ("auth", "data" events).
    QList<QByteArray> events();
    // The messages received.
    QList<QByteArray> messages();
    // The login it accepts.
    static QString user() { return QStringLiteral("mailer"); }
    static QString password() { return QStringLiteral("s3cret-Pw"); }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_output;
    quint16 m_port = 0;
};
