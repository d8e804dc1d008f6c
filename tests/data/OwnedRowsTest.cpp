// A line appended to its owner row through the one writer of lines: the owner read again first
// (gone or changed meanwhile a conflict, locked a refusal, each before the line's own writes
// run and with nothing written), then the line with the owner's key, the copied columns, the
// fixed values and the audit stamp.
#include "data/OwnedRows.h"

#include "data/AppError.h"

#include "support/Builders.h"
#include "support/LoggedInDatabase.h"
#include "support/WriteWatch.h"

#include <functional>

namespace {

const QString lineOwnerVan = QStringLiteral("Van");

class OwnedRowsTest : public LoggedInDatabase {
protected:
    void SetUp() override
    {
        LoggedInDatabase::SetUp();
        Builders::addVehicle(conn(), {.idName = lineOwnerVan});
        Builders::addVehicle(conn(), {.idName = QStringLiteral("Car")});
        service = Builders::addService(conn(), {.vehicle = lineOwnerVan});
    }
    // A part line of a service: the vehicle copied, FUEL 0, never to a closed service.
    static OwnedRows::Line partLine()
    {
        OwnedRows::Line line;
        line.table = QStringLiteral("PARTUSED");
        line.column = QStringLiteral("SID");
        line.ownerTable = QStringLiteral("SERVICE");
        line.ownerKeyColumn = QStringLiteral("ID");
        line.copies = {{QStringLiteral("VEHICLEID"), QStringLiteral("VEHICLEID")}};
        line.fixed = {{QStringLiteral("FUEL"), 0}};
        line.lock = {{QStringLiteral("CLOSED")}, QStringLiteral("msg_61"), QStringLiteral("msg_165")};
        return line;
    }
    qint64 service = 0;
};

TEST_F(OwnedRowsTest, ALineTakesItsOwnersKeyCopiesFixedValuesAndStamp)
{
    const QDateTime now(QDate(2026, 5, 1), QTime(8, 30));
    const qint64 id = OwnedRows::appendLine(
        conn(), partLine(), service, {{QStringLiteral("VEHICLEID"), lineOwnerVan}},
        [](Connection&) { return QVariantMap{{QStringLiteral("NAME"), QStringLiteral("Pad")}, {QStringLiteral("QUANTITY"), 2}}; },
        QStringLiteral("admin"), now);
    EXPECT_EQ(scalar("SELECT SID || '|' || VEHICLEID || '|' || FUEL || '|' || NAME || '|' || QUANTITY || '|' || "
                     "CREATEDBY || '|' || CREATEDON || '|' || MODIFIEDBY || '|' || MODIFIEDON FROM PARTUSED WHERE ID = ?",
                     {id})
                  .toString()
                  .toStdString(),
              QStringLiteral("%1|Van|0|Pad|2.0|admin|2026-05-01 08:30:00.000|admin|2026-05-01 08:30:00.000")
                  .arg(service)
                  .toStdString());
}

// What another installation did to the owner row after the page read it: each refuses the line
// before its own writes run, and nothing at all is written.
TEST_F(OwnedRowsTest, AnOwnerGoneChangedOrLockedMeanwhileTakesNoLine)
{
    struct Case {
        const char* name;
        const char* meanwhile;
        const char* errorClass;
        QString textId;
    };
    const Case cases[] = {
        {"gone", "DELETE FROM SERVICE WHERE ID = ?", "EEditConflict", {}},
        {"moved to another vehicle", "UPDATE SERVICE SET VEHICLEID = 'Car' WHERE ID = ?", "EEditConflict", {}},
        {"closed", "UPDATE SERVICE SET CLOSED = 1 WHERE ID = ?", "ERefused", QStringLiteral("msg_165")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        service = Builders::addService(conn(), {.vehicle = lineOwnerVan});
        {
            Connection other(db.path());
            other.exec(QString::fromLatin1(c.meanwhile), {service});
        }
        bool valuesTaken = false;
        const WriteWatch watch(conn(), db.path());
        try {
            Transaction tx(conn());
            OwnedRows::appendLine(
                conn(), partLine(), service, {{QStringLiteral("VEHICLEID"), lineOwnerVan}},
                [&](Connection& connection) {
                    valuesTaken = true;
                    connection.exec(QStringLiteral("UPDATE PARTINVENTORY SET INSTOCK = 0"));
                    return QVariantMap{};
                },
                QStringLiteral("admin"), QDateTime(QDate(2026, 5, 1), QTime(8, 30)));
            tx.commit();
            ADD_FAILURE() << "a line was appended";
        } catch (const WriteRefusal& refusal) {
            EXPECT_EQ(refusal.className(), QLatin1String(c.errorClass));
            EXPECT_EQ(refusal.captionId(), QStringLiteral("msg_61"));
            EXPECT_EQ(refusal.textId(), c.textId);
        } catch (const AppError& error) {
            EXPECT_EQ(error.className(), QLatin1String(c.errorClass));
            EXPECT_TRUE(c.textId.isEmpty()) << error.message().toStdString();
        }
        EXPECT_FALSE(valuesTaken);
        EXPECT_EQ(watch.rowsWritten(), 0);
        EXPECT_FALSE(watch.committed());
        EXPECT_EQ(count("SELECT COUNT(*) FROM PARTUSED"), 0);
    }
}

} // namespace
