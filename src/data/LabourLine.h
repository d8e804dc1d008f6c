#pragma once
// A labour line (LABORUSED row) of a service, written from a labour task of the task catalogue
// (SERVICEITEM): its code, name, subject, category and standard hours and prices, in the
// caller's transaction with user and moment from the caller.
#include <QDateTime>
#include <QString>

#include <optional>

class Connection;

namespace LabourLine {

// The labour tasks a service may take: active catalogue tasks of the labour type (3).
QString tasksStatement();

// Appends the line of the task for the service; returns its ID. Throws when the task is gone.
qint64 add(Connection& connection, qint64 serviceId, qint64 taskId, const QString& vehicle, const QString& user,
           const QDateTime& now);

// Who did the work ("Done by"): a partner (1) or a person (2).
enum class DoneBy { Partner = 1, Person = 2 };

// The labour rate of the partner of that NAME or the person of that FULLNAME; nothing when
// the row is missing or has no rate.
std::optional<double> rateOf(Connection& connection, DoneBy doneBy, const QString& name);

} // namespace LabourLine
