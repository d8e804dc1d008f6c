#pragma once
// The HTTPS client of the online data and the update check, over libcurl.
//
// What it guarantees:
// - HTTPS only, redirects included (an http:// address is refused before anything is sent);
//   the server's certificate and host name are checked against the system's store, and an
//   extra CA certificate is trusted only when the caller names its file.
// - Short time-outs: connecting, and the whole request; a download into a file instead fails
//   after a set time without data, however long it takes as a whole.
// - No protocol trace anywhere, and error texts without the address (which may carry an
//   account in its path).
// - The status and the bytes received are reported; a download reports its progress and
//   stops when its progress handler says so.
// - An answer read into memory has a largest size: a longer body is broken off as soon as it
//   passes it (whatever length it announced), so a server cannot fill the memory.
//
// Requests block until they end; the caller lets its window's events run from the progress
// handler where it must stay responsive.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

struct HttpOptions {
    QString extraCaFile;         // a CA certificate trusted besides the system's store
    int connectTimeoutMs = 10000;
    int transferTimeoutMs = 30000; // in memory and HEAD: the whole request
    int stallTimeoutS = 30;        // into a file: the longest time without data
    qint64 largestBody = 16 * 1024 * 1024; // in memory: the longest body taken
};

struct HttpResult {
    bool responded = false;     // a response arrived (any status)
    long status = 0;
    QByteArray body;            // GET into memory
    qint64 received = 0;        // body bytes received
    std::optional<qint64> contentLength; // as the response announced it
    QString error;              // why no complete response arrived; empty when one did
    bool cancelled = false;     // the progress handler stopped it
    bool tooLarge = false;      // in memory: broken off at the largest body (error says so)

    // A complete response with status 200.
    bool ok() const { return responded && error.isEmpty() && !cancelled && status == 200; }
};

class HttpClient {
public:
    // Bytes received so far and the total expected (0 when unknown); false stops the download.
    using Progress = std::function<bool(qint64 received, qint64 total)>;

    explicit HttpClient(HttpOptions options = {});

    static bool isHttps(const QString& url);

    // GET into memory; `accept` is the Accept header's value (none when empty). The progress
    // handler, when given, may stop it.
    HttpResult get(const QString& url, const QByteArray& accept = {}, const Progress& progress = {}) const;
    HttpResult head(const QString& url) const;
    // GET into a file, created anew for the body (the file holds what was received).
    HttpResult download(const QString& url, const QString& fileName, const Progress& progress) const;

private:
    HttpOptions m_options;
};
