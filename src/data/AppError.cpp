#include "data/AppError.h"

#include <sqlite3.h>

AppError sqliteError(int resultCode, const QString& message)
{
    const int primary = resultCode & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return AppError(ErrorClass::DatabaseBusy, message);
    return databaseError(message);
}
