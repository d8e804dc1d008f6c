#pragma once
// A labour line (LABORUSED row) of a service, taken from a labour task of the task catalogue
// (SERVICEITEM): its code, name, subject, category and standard hours and prices.
#include <QString>
#include <QVariantMap>

#include <optional>

class Connection;

namespace LabourLine {

// The labour tasks a service may take: active catalogue tasks of the labour type (3).
QString tasksStatement();

// The values a labour line takes from the task (PIID, CODE, NAME, SUBJECT, CATEGORY, STDHOUR,
// STDLABRPRICE, TOTALLABPRICE); the service's labour-lines page appends the line with them.
// Throws when the task is gone.
QVariantMap taskValues(const Connection& connection, qint64 taskId);

// Who did the work ("Done by"): a partner (1) or a person (2).
enum class DoneBy { Partner = 1, Person = 2 };

// The labour rate of the partner of that NAME or the person of that FULLNAME; nothing when
// the row is missing or has no rate.
std::optional<double> rateOf(Connection& connection, DoneBy doneBy, const QString& name);

} // namespace LabourLine
