/*
 * Keeps one fixed moment in a function-local static; an invalid QDateTime means nothing is fixed,
 * so now() falls through to the system's current time.
 */
#include "shell/Clock.h"

namespace {

QDateTime& fixedMoment()
{
    static QDateTime moment;
    return moment;
}

} // namespace

namespace Clock {

QDateTime now()
{
    const QDateTime& fixed = fixedMoment();
    return fixed.isValid() ? fixed : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

void setFixed(const QDateTime& moment)
{
    fixedMoment() = moment;
}

void reset()
{
    fixedMoment() = QDateTime();
}

bool isFixed()
{
    return fixedMoment().isValid();
}

} // namespace Clock
