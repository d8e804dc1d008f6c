#include "data/OneStatement.h"

#include "data/AppError.h"
#include "data/DataModule.h"
#include "data/WriteCollector.h"

#include <QByteArray>

#include <sqlite3.h>

#include <memory>

namespace {

struct CloseHandle {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};

} // namespace

void OneStatement::exec(DataModule& dataModule, const QString& sql)
{
    const QByteArray path = dataModule.connection().path().toUtf8();
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open_v2(path.constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
    std::unique_ptr<sqlite3, CloseHandle> db(raw);
    if (opened != SQLITE_OK)
        throw sqliteError(opened, raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QStringLiteral("out of memory"));
    CommitNotice written;
    {
        WriteCollector collector(db.get());
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* statement = nullptr;
        const int prepared = sqlite3_prepare_v2(db.get(), text.constData(), int(text.size()), &statement, nullptr);
        if (prepared != SQLITE_OK)
            throw sqliteError(prepared, QString::fromUtf8(sqlite3_errmsg(db.get())));
        if (!statement)
            throw databaseError(QStringLiteral("No statement to run"));
        const int stepped = sqlite3_step(statement);
        const int code = sqlite3_finalize(statement);
        if (stepped != SQLITE_ROW && stepped != SQLITE_DONE)
            throw sqliteError(code, QString::fromUtf8(sqlite3_errmsg(db.get())));
        written = collector.takeCommitted();
    }
    dataModule.announce(written);
}
