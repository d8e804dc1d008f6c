/*
 * Runs one blocking libcurl request per call and turns its outcome into an HttpResult. get(),
 * head() and download() each prepare a Transfer that says where the body goes (a byte array, a
 * file or nowhere), how large it may grow and which progress handler to ask. run() then checks the
 * address, sets the handle's options and performs the request. Both callbacks get that same
 * Transfer through curl's user pointer and record in it why a transfer stopped, which run() turns
 * into the result's flags and error text.
 */
#include "exchange/HttpClient.h"

#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <utility>

namespace {

// State shared by run() and both callbacks for one request; at most one of memory and file is set,
// and with neither (as for HEAD) the body bytes are only counted.
struct Transfer {
    QByteArray* memory = nullptr;
    QFile* file = nullptr;
    qint64 received = 0;
    qint64 largest = -1; // into memory: the longest body taken
    bool tooLarge = false;
    bool writeFailed = false;
    const HttpClient::Progress* progress = nullptr;
    bool cancelled = false;
};

size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t->file) {
        // Returning less than the chunk's size makes curl end the transfer with a write error,
        // which run() reports as writeFailed instead of curl's own text.
        if (t->file->write(data, qint64(bytes)) != qint64(bytes)) {
            t->writeFailed = true;
            return 0;
        }
    } else if (t->memory) {
        // A negative limit takes any size. A chunk that would pass the limit is refused whole:
        // with a limit of 100, 90 bytes received and a chunk of 20, 110 > 100 stops it with 90
        // bytes kept, while a body of exactly 100 bytes passes.
        if (t->largest >= 0 && t->received + qint64(bytes) > t->largest) {
            t->tooLarge = true;
            return 0; // curl breaks the transfer off
        }
        t->memory->append(data, qsizetype(bytes));
    }
    t->received += qint64(bytes);
    return bytes;
}

int reportProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto* t = static_cast<Transfer*>(user);
    // curl passes the expected total before the bytes so far; a missing or empty handler never
    // stops the transfer, and a nonzero return makes curl abort it.
    if (t->progress && *t->progress && !(*t->progress)(qint64(now), qint64(total))) {
        t->cancelled = true;
        return 1;
    }
    return 0;
}

struct CurlFree {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};

} // namespace

HttpClient::HttpClient(HttpOptions options) : m_options(std::move(options))
{
}

bool HttpClient::isHttps(const QString& url)
{
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && u.scheme() == QLatin1String("https") && !u.host().isEmpty();
}

namespace {

enum class Method { Get, Head };

HttpResult run(const HttpOptions& options, const QString& url, Method method, const QByteArray& accept,
               Transfer& transfer, bool toFile)
{
    HttpResult result;
    if (!HttpClient::isHttps(url)) {
        result.error = QStringLiteral("Only HTTPS addresses are accepted.");
        return result;
    }
    std::unique_ptr<CURL, CurlFree> handle(curl_easy_init());
    if (!handle) {
        result.error = QStringLiteral("The HTTP client could not start.");
        return result;
    }
    CURL* c = handle.get();
    const QByteArray address = url.toUtf8();
    const QByteArray caFile = QFile::encodeName(options.extraCaFile);
    curl_easy_setopt(c, CURLOPT_URL, address.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeoutMs));
    // A file download has no overall limit: curl aborts it once less than 1 byte per second
    // arrives for stallTimeoutS seconds (30 by default).
    if (toFile) {
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, long(options.stallTimeoutS));
    } else {
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(options.transferTimeoutMs));
    }
    curl_slist* headers = nullptr;
    if (!accept.isEmpty())
        headers = curl_slist_append(headers, ("Accept: " + accept).constData());
    // curl reads the header list during the perform rather than copying it, so the list lives
    // until run() returns and is freed then.
    std::unique_ptr<curl_slist, void (*)(curl_slist*)> headerList(headers, curl_slist_free_all);
    if (headers)
        curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers);
    if (method == Method::Head)
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, reportProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);

    // An HTTP error status such as 404 still ends with CURLE_OK, so error stays empty and only
    // status tells it apart; ok() requires 200.
    const CURLcode code = curl_easy_perform(c);
    long status = 0;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t length = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    result.status = status;
    result.responded = status > 0;
    result.received = transfer.received;
    if (length >= 0)
        result.contentLength = qint64(length);
    result.cancelled = transfer.cancelled;
    result.tooLarge = transfer.tooLarge;
    // A refused chunk surfaces from curl as a write error, so the size and file checks come before
    // curl's code; a request stopped by its handler gets no error text from that code.
    if (transfer.tooLarge)
        result.error = QStringLiteral("The answer was broken off: it is longer than %1 bytes.").arg(transfer.largest);
    else if (transfer.writeFailed)
        result.error = QStringLiteral("The downloaded file could not be written.");
    else if (code != CURLE_OK && !transfer.cancelled)
        result.error = QString::fromUtf8(curl_easy_strerror(code)); // names no address
    return result;
}

} // namespace

HttpResult HttpClient::get(const QString& url, const QByteArray& accept, const Progress& progress) const
{
    QByteArray body;
    Transfer t;
    t.memory = &body;
    t.largest = m_options.largestBody;
    t.progress = &progress;
    HttpResult r = run(m_options, url, Method::Get, accept, t, false);
    r.body = std::move(body);
    return r;
}

HttpResult HttpClient::head(const QString& url) const
{
    Transfer t;
    return run(m_options, url, Method::Head, {}, t, false);
}

HttpResult HttpClient::download(const QString& url, const QString& fileName, const Progress& progress) const
{
    Transfer t;
    QFile file(fileName);
    // A refused address returns run()'s refusal before the file is opened, so an existing file is
    // left untouched.
    if (!HttpClient::isHttps(url))
        return run(m_options, url, Method::Get, {}, t, true);
    // Truncate empties an existing file, so after a failed or cancelled download it holds only the
    // bytes received.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        HttpResult r;
        r.error = QStringLiteral("The downloaded file could not be written.");
        return r;
    }
    t.file = &file;
    t.progress = &progress;
    HttpResult r = run(m_options, url, Method::Get, {}, t, true);
    file.close();
    return r;
}
