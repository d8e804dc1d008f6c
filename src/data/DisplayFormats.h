#pragma once
// The date, time and number formats in force in this run: the short date format and the
// long time format (Qt notation) used where a date-time is shown or written as text for
// people (the error log, configuration dates), and the decimal separator with which typed
// numbers are read. Start-up sets them from the configuration; until then the ISO-like
// dates and the system's decimal separator apply.
#include <QChar>
#include <QString>

struct DisplayFormats {
    QString shortDateFormat = QStringLiteral("yyyy-MM-dd");
    QString longTimeFormat = QStringLiteral("HH:mm:ss");
    QChar decimalSeparator = systemDecimalSeparator();

    static QChar systemDecimalSeparator();

    static const DisplayFormats& current();
    static void setCurrent(const DisplayFormats& formats);
};
