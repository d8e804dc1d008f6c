#pragma once
// The download of an account's records file from the online service, as a job of the
// JobRunner: the request runs on the job's thread, reports the bytes received and stops at the
// user's Cancel (the job ends as cancelled). It touches no widget; the page shows what it
// fetched once the job has ended.
#include "data/Job.h"
#include "exchange/HttpClient.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace OnlineDownload {

// What the download gave: the records file's rows, or why there are none (for the log; the
// address is no part of it).
struct Fetched {
    std::optional<QList<QStringList>> rows;
    QString failure;
};

// The job that fetches the file at the address into `fetched`, under the procedure name given,
// its progress reported with the text given.
Job job(const QString& procedure, const HttpClient& http, const QString& address, std::shared_ptr<Fetched> fetched,
        const QString& progressText);

} // namespace OnlineDownload
