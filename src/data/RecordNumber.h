#pragma once
// The program-wide record counter (SETTINGS row RECORDID) and the codes that New buttons
// build from it ("TRP_000042"). Every page that numbers its records draws from the same
// counter, so numbers of one kind of record have gaps where another kind took one.
#include <QString>

#include <optional>

class Connection;

// The counter as text: padded with leading zeros to autoIdLength characters while it has
// fewer than recordIdLength digits, otherwise as it is. Never shortened.
QString formatRecordNumber(qint64 counter, int autoIdLength, int recordIdLength);

// A record code: the page's prefix followed by the number.
QString RecordCode(const QString& prefix, const QString& newId);

// Moves the counter on by one and returns the new value. One guarded statement inside the
// caller's transaction (or a transaction of its own when none is open), so two
// installations never hand out the same number. nullopt when RECORDID is missing or empty:
// nothing is changed then. A value that is not a number throws EConvertError; a database
// failure throws EDatabaseError.
std::optional<qint64> drawRecordCounter(Connection& connection);

// Draws the next number and formats it; nullopt when no number can be drawn.
std::optional<QString> AutoRecordID(Connection& connection, int autoIdLength = 6,
                                    int recordIdLength = 6);
