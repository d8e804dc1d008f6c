#pragma once
// The data of the Main page's reminder list (ShowMainReminder): the reminders of active
// vehicles, narrowed to the current vehicle's active reminders whose status has fallen to the
// ReminderStatusLimit or below, or, when every reminder is asked for, to every active one.
#include "data/Connection.h"
#include "data/Dataset.h"

#include <QSet>
#include <QString>

class MainReminderList {
public:
    // The tables the list is read from.
    static const QSet<QString>& tables();
    // The statement of the list's dataset (qryReminder).
    static QString statement();
    // The narrowing of the list, as a predicate on the dataset's rows.
    static Dataset::Filter filter(const QString& vehicle, bool showAll, double statusLimit);
    // How many rows the narrowed list shows; the page shows the list only when there are any.
    static int count(const Connection& connection, const QString& vehicle, bool showAll, double statusLimit);
};
