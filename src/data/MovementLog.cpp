/*
 * Writes the MOVEMENT rows of one booking or withdrawal. placesOf and originOf map the Kind to the
 * catalogue keys of FROM and TO and to the first row's MID, and textOrNull turns empty texts into
 * NULL. write inserts the item's row, then one row per PARTKITITEM component when the item is a
 * kit. All rows sit under one Transaction that is committed only after the last insert.
 */
#include "data/MovementLog.h"

#include "data/Config.h"
#include "data/ConfigKeys.h"
#include "data/Connection.h"
#include "data/StoredFormat.h"
#include "strings/Catalogue.h"

#include <QSqlQuery>
#include <QList>
#include <QVariantList>

namespace MovementLog {

namespace {

// The component's origin code: the components go out with the kit.
constexpr int ComponentOrigin = 35;

// The catalogue keys of a movement's FROM and TO texts; write resolves them through tr_ before
// storing them.
struct Places {
    const char* from;
    const char* to;
};

// A Kind not listed here gets empty keys.
Places placesOf(Kind kind)
{
    switch (kind) {
    case Kind::CatalogueBooking:
        return {"mbtn16_1", "mbtn18_1"};
    case Kind::OrderBookIn:
        return {"mbtn17_1", "mbtn18_1"};
    case Kind::ServiceWithdrawal:
        return {"mbtn18_1", "mbtn38_1"};
    case Kind::FuelWithdrawal:
        return {"mbtn18_1", "mbtn31_1"};
    }
    return {"", ""};
}

// Stores an empty text as NULL rather than as an empty string; it is used for names, items, sites
// and the user.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

// The MID of the item's own row; component rows use ComponentOrigin instead. A Kind not listed
// gives 0.
int originOf(Kind kind)
{
    switch (kind) {
    case Kind::CatalogueBooking:
        return 34;
    case Kind::OrderBookIn:
        return 25;
    case Kind::ServiceWithdrawal:
        return 35;
    case Kind::FuelWithdrawal:
        return 8;
    }
    return 0;
}

int write(Connection& connection, const Entry& entry, const QString& chosenSite, const QString& user,
          const QDateTime& now)
{
    // With the setting off, nothing is written, no transaction is opened and 0 is returned.
    if (!Config::instance().read(ConfigKeys::SavePartMovements))
        return 0;
    const Places places = placesOf(entry.kind);
    const QString from = tr_(places.from);
    const QString to = tr_(places.to);
    // Fuel withdrawals carry no sites and leave PARTKIT and PARTKITITEM NULL; every other kind
    // fills them in.
    const bool withSites = entry.kind != Kind::FuelWithdrawal;
    const QVariant siteFrom = withSites ? textOrNull(entry.ownSite.isEmpty() ? chosenSite : entry.ownSite) : QVariant();
    const QVariant siteTo = withSites ? textOrNull(chosenSite) : QVariant();
    const QVariant who = textOrNull(user);
    const QVariant when = StoredFormat::dateTimeValue(now);

    const QString insert = QStringLiteral(
        "INSERT INTO MOVEMENT (NAME, ITEM, \"DATE\", \"FROM\", \"TO\", SITEFROM, SITETO, QUANTITY, CLOSED, MID, SID, "
        "PARTKIT, PARTKITITEM, CREATEDBY, CREATEDON, MODIFIEDBY, MODIFIEDON) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)");
    Transaction tx(connection);
    const QVariant kitFlag = withSites ? QVariant(StoredFormat::boolValue(entry.partKit)) : QVariant();
    // The item's row: PARTKITITEM is 0 (NULL for fuel), CLOSED is fixed at 1 in the statement, and
    // both stamps share the same moment.
    connection.exec(insert, {textOrNull(entry.name), textOrNull(entry.item), when, from, to, siteFrom, siteTo,
                             entry.quantity, originOf(entry.kind), entry.sid, kitFlag,
                             withSites ? QVariant(0) : QVariant(), who, when, who, when});
    int written = 1;
    // Components are expanded only for a kit of a kind with sites, so a fuel withdrawal never gets
    // component rows.
    if (entry.partKit && withSites) {
        // Read whole before the first component row is written.
        QList<QVariantList> components;
        QSqlQuery q = connection.query(
            QStringLiteral("SELECT ID, PARTNUMBER, PARTNAME, QUANTITY FROM PARTKITITEM WHERE PARTKIT = ? ORDER BY ID"),
            {entry.item});
        while (q.next())
            components.append({q.value(0), q.value(1), q.value(2), q.value(3)});
        for (const QVariantList& c : components) {
            // SID is the PARTKITITEM row's ID, PARTKIT and PARTKITITEM are both 1, and the
            // quantity scales: a kit quantity of 3 with a component quantity of 2 stores 6.
            connection.exec(insert, {c[2], c[1], when, from, to, siteFrom, siteTo, entry.quantity * c[3].toDouble(),
                                     ComponentOrigin, c[0], 1, 1, who, when, who, when});
            ++written;
        }
    }
    // Reached only when every insert succeeded; the count is the item's row plus one per
    // component.
    tx.commit();
    return written;
}

} // namespace MovementLog
