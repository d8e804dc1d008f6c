#pragma once
// An HTTPS server for the tests, written in Python (/usr/bin/python3) on 127.0.0.1 only, with a
// certificate made by openssl in the test. It serves the files of its folder by their path
// (percent-decoded), answers 404 to anything else, and logs every request's method and raw
// path. A path under "/half/" serves the named file's first half with the whole length
// announced, then closes the connection. A request for a path under "/stall/" is logged and
// never answered (the server keeps the connection for ten minutes), as a service that hangs.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class HttpsServer {
public:
    HttpsServer();
    ~HttpsServer();

    bool isRunning() const { return m_port > 0; }
    quint16 port() const { return m_port; }
    // "https://127.0.0.1:<port>/"
    QString base() const;
    // The certificate, to trust as an extra CA.
    QString certificate() const;
    // Writes a file the server serves at this path ("online/files/a.csv").
    void serve(const QString& path, const QByteArray& bytes);
    // "GET /online/files/a.csv", one per request, in order.
    QStringList requests();

    // A certificate of another authority, for refusals.
    static bool makeCertificate(const QString& cert, const QString& key);

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_output;
    quint16 m_port = 0;
};
