/*
 * Builds the recurring-items query text and its positional parameters side by side, and filters
 * result rows by their kind flags.
 */
#include "modules/parts/store/RecurringParts.h"

namespace RecurringParts {

Statement statement(const QDate& today, int days, int repeated, const QString& vehicle)
{
    Statement st;
    st.sql = QStringLiteral(
        "SELECT PARTUSED.PARTNUMBER AS PARTNUMBER, PARTUSED.NAME AS NAME, COUNT(PARTUSED.PARTNUMBER) AS RECURRENCE, "
        "PARTUSED.FUEL AS FUEL, PART.PART AS PART, PART.MATERIAL AS MATERIAL, PART.FLUID AS FLUID "
        "FROM PARTUSED LEFT OUTER JOIN SERVICE ON PARTUSED.SID = SERVICE.ID "
        "LEFT OUTER JOIN PART ON PARTUSED.PARTNUMBER = PART.PARTNUMBER "
        "WHERE COALESCE(PARTUSED.FUEL, 0) = 0 AND DATE(SERVICE.DATE) > ?");
    // With days = 365, the cut-off is today minus 365 days, formatted as an ISO date so it
    // compares with DATE(SERVICE.DATE). Parameters are appended in the order of the ? marks: the
    // cut-off, then the vehicle if there is one, then the count.
    st.params << today.addDays(-days).toString(Qt::ISODate);
    if (!vehicle.isEmpty()) {
        st.sql += QStringLiteral(" AND PARTUSED.VEHICLEID = ?");
        st.params << vehicle;
    }
    st.sql += QStringLiteral(" GROUP BY PARTUSED.PARTNUMBER HAVING COUNT(PARTUSED.PARTNUMBER) > ? "
                             "ORDER BY COUNT(PARTUSED.PARTNUMBER) DESC");
    st.params << repeated;
    return st;
}

bool passes(const Kinds& kinds, bool part, bool material, bool fluid)
{
    // A row flagged with several kinds passes only if the box of every one of its flags is
    // checked. A row with no kind flag set always passes.
    return (kinds.parts || !part) && (kinds.material || !material) && (kinds.fluid || !fluid);
}

} // namespace RecurringParts
