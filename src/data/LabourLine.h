#pragma once
// A labour line (LABORUSED row) of a service, written from a labour task of the task catalogue
// (SERVICEITEM): its code, name, subject, category and standard hours and prices, in the
// caller's transaction with user and moment from the caller.
#include <QDateTime>
#include <QString>

class Connection;

namespace LabourLine {

// The labour tasks a service may take: active catalogue tasks of the labour type (3).
QString tasksStatement();

// Appends the line of the task for the service; returns its ID. Throws when the task is gone.
qint64 add(Connection& connection, qint64 serviceId, qint64 taskId, const QString& vehicle, const QString& user,
           const QDateTime& now);

} // namespace LabourLine
