// The due-item scan's limit checks on part stock and service cost.
#include "modules/dashboard/store/DueLimitScan.h"
#include "data/SqliteStatement.h"
#include "data/StoredFormat.h"
#include "modules/dashboard/store/DueSources.h"
#include "strings/Catalogue.h"

namespace dueScan {

void scanPartStock(const Connection& connection, std::vector<DueItem>& found)
{
    // Only parts whose INVENTORYTRACKED reads as true are selected; the subquery sums INSTOCK over
    // the part's PARTINVENTORY rows and gives NULL when the part has none.
    SqliteStatement st(connection.handle(),
                       QStringLiteral("SELECT t.ID, t.PARTNUMBER, t.MINIMUMSTOCK, t.MAXIMUMSTOCK, t.ACTIVE, "
                                      "(SELECT SUM(i.INSTOCK) FROM PARTINVENTORY i WHERE i.PARTNUMBER = t.PARTNUMBER) "
                                      "FROM PART t WHERE %1 ORDER BY t.ID")
                           .arg(truthy(QStringLiteral("t.INVENTORYTRACKED"))));
    const QString module = tr_("msg_77");
    while (st.step()) {
        // A NULL sum makes number() empty and the part is skipped, but a sum of 0 is a value and
        // still goes through the checks below.
        const auto stock = number(st.value(5));
        if (!stock)
            continue;
        const QString partNumber = st.value(1).toString();
        const auto minimum = number(st.value(2));
        const auto maximum = number(st.value(3));
        // Each call reads the ID of the current row, so one part can add up to three items, none
        // of which raises the alarm.
        const auto add = [&](const char* nameId, const QString& quantity) {
            DueItem item;
            item.recordId = st.value(0).toLongLong();
            item.module = module;
            item.name = partNumber + QStringLiteral(": ") + tr_(nameId);
            item.quantity = quantity;
            item.raisesAlarm = false;
            item.table = QStringLiteral("PART");
            found.push_back(std::move(item));
        };
        // Example: maximum 10 and stock 12 give "10<12", and minimum 5 with stock 3 gives "5>3"; a
        // missing limit skips its check.
        if (maximum && *maximum < *stock)
            add("msg_187", plain(*maximum) + QLatin1Char('<') + plain(*stock));
        if (minimum && *stock < *minimum)
            add("msg_188", plain(*minimum) + QLatin1Char('>') + plain(*stock));
        // An inactive part is listed whenever it has a stock sum, including a sum of 0.
        if (!StoredFormat::toBool(st.value(4)))
            add("msg_189", plain(*stock));
    }
}

void scanServiceCostLimit(const Connection& connection, const DueScanSettings& s, std::vector<DueItem>& found)
{
    // Nothing is added without a current vehicle, a service total, a VEHICLE row of that IDNAME or
    // a MAXSERVICECOST, and a total equal to the limit adds nothing either.
    if (s.currentVehicle.isEmpty() || !s.serviceTotal)
        return;
    SqliteStatement st(connection.handle(),
                       QStringLiteral("SELECT ID, IDNAME, MAXSERVICECOST FROM VEHICLE WHERE IDNAME = ?"));
    st.bind({s.currentVehicle});
    if (!st.step())
        return;
    const auto limit = number(st.value(2));
    if (!limit || !(*limit < *s.serviceTotal))
        return;
    DueItem item;
    item.recordId = st.value(0).toLongLong();
    item.module = tr_("msg_59");
    item.vehicle = st.value(1).toString() + QLatin1Char('*');
    item.name = tr_("msg_174");
    // Example: a limit of 500 and a total of 620 give an overdue item whose cost is 500, the limit
    // rather than the total, under the vehicle name with a trailing '*'.
    item.cost = *limit;
    item.overdue = true;
    item.raisesAlarm = false;
    item.table = QStringLiteral("VEHICLE");
    found.push_back(std::move(item));
}

} // namespace dueScan
