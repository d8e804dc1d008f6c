/*
 * Builds the download job. On the JobRunner's thread it makes one HTTP GET, reports progress and
 * checks for Cancel through the callback. It leaves either the parsed rows or a failure text in
 * the shared Fetched. Failures are stored as data rather than thrown, so the job finishes and the
 * page decides what to show.
 */
#include "exchange/OnlineDownload.h"

#include "data/JobContext.h"
#include "exchange/OnlineRecords.h"

namespace OnlineDownload {

Job job(const QString& procedure, const HttpClient& http, const QString& address, std::shared_ptr<Fetched> fetched,
        const QString& progressText)
{
    return {procedure, Job::Access::Reads,
            [http, address, fetched = std::move(fetched), text = progressText](JobContext& context) -> QVariant {
                // A total of 0 shows an indefinite bar until the first bytes arrive.
                context.progress(0, 0, text);
                const HttpResult r = http.get(address, "text/html", [&context, &text](qint64 received, qint64 total) {
                    context.progress(received, total, text);
                    // Returning false makes the client stop the request.
                    return !context.isCancelled();
                });
                if (r.cancelled)
                    throw JobCancelled{};
                // Checked in order: transport error, then status, then the content. rows is set
                // only when all three pass.
                if (!r.error.isEmpty())
                    fetched->failure = r.error;
                else if (r.status != 200)
                    fetched->failure = QStringLiteral("HTTP status %1").arg(r.status);
                else if (!(fetched->rows = OnlineRecords::readFile(r.body)))
                    fetched->failure = QStringLiteral("the answer is no records file");
                return QVariant();
            }};
}

} // namespace OnlineDownload
