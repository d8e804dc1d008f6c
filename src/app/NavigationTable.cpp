/*
 * Describes each module opener as one row of a table, with lookups by button and by ModuleKey.
 * Each lookup walks the table in order and returns the first match, or null when nothing matches.
 * The returned pointers point into a function-static list that lasts for the whole program.
 * rightButton maps the older tire page to the Tires right. shortcutTarget and isToolbarIcon
 * resolve the names of left-panel shortcuts and tool bar icons. pageName turns a work-area index
 * into the English name that ModuleNavigator falls back on when it finds no button caption.
 */
#include "app/NavigationTable.h"

#include <QHash>
#include <QStringList>

namespace NavigationTable {

const QList<ModuleEntry>& entries()
{
    // Fields follow ModuleEntry: button, page, ModuleKey, Main button, vehicle-bound, New button.
    // For example "mbtn31" opens page 2 ("Fuel") under the key "fuel", leaves through "btnHome2",
    // needs a current vehicle and adds rows with "btnNewFuel". Each page index from 1 to 47
    // appears exactly once, and page 0, the Main page, has no row.
    static const QList<ModuleEntry> table = {
        {"mbtn1", 4, "administration", "btnHome3", false, ""},
        {"mbtn2", 5, "settings", "btnHome4", false, ""},
        {"mbtn3", 6, "sql", "btnHome19", false, ""},
        {"mbtn4", 7, "message", "btnHome30", false, ""},
        {"mbtn5", 8, "about", "btnHome5", false, ""},
        {"mbtn10", 12, "people", "btnHome9", false, "btnNewPeople"},
        {"mbtn11", 21, "partners", "btnHome16", false, "btnNewContact"},
        {"mbtn12", 11, "document", "btnHome8", false, "btnNewDocument"},
        {"mbtn13", 23, "variables", "btnHome18", false, ""},
        {"mbtn14", 19, "calculator", "btnHome21", false, ""},
        {"mbtn15", 3, "querymaker", "btnHome31", false, ""},
        {"mbtn16", 13, "partlist", "btnHome10", false, "btnNewPart"},
        {"mbtn17", 26, "purchaseorder", "btnHome22", false, "btnNewPO"},
        {"mbtn18", 27, "partstock", "btnHome26", false, ""},
        {"mbtn19", 29, "serviceitem", "btnHome23", false, "btnNewServiceItem"},
        {"mbtn20", 18, "reminder", "btnHome29", false, ""},
        {"mbtn21", 32, "databaseimport", "btnHome33", true, ""},
        {"mbtn22", 34, "depreciation", "btnHome34", false, ""},
        {"mbtn23", 36, "loan", "btnHome36", false, ""},
        {"mbtn24", 37, "fuelprice", "btnHome39", false, ""},
        {"btnSearch", 42, "search", "btnHome44", false, ""},
        {"btnComparison", 43, "comparison", "btnHome45", false, ""},
        {"mbtn30", 1, "vehicle", "btnHome1", false, "btnNewVehicle"},
        {"mbtn31", 2, "fuel", "btnHome2", true, "btnNewFuel"},
        {"mbtn32", 10, "expense", "btnHome7", true, "btnNewExpense"},
        {"mbtn33", 40, "tires", "btnHome43", true, ""},
        {"mbtn34", 15, "trip", "btnHome12", true, "btnNewTrip"},
        {"mbtn35", 17, "income", "btnHome14", true, "btnNewIncome"},
        {"mbtn36", 20, "accident", "btnHome15", true, "btnNewAccident"},
        {"mbtn37", 22, "breakdown", "btnHome17", true, "btnNewBreakdown"},
        {"mbtn38", 9, "service", "btnHome6", true, "btnNewService"},
        {"mbtn39", 28, "serviceplan", "btnHome25", true, ""},
        {"mbtn40", 30, "partsused", "btnHome24", true, ""},
        {"mbtn41", 24, "workorder", "btnHome28", true, "btnNewWorkorder"},
        {"mbtn42", 31, "material", "btnHome27", true, ""},
        {"mbtn43", 14, "odometer", "btnHome11", true, ""},
        {"mbtn44", 25, "note", "btnHome20", true, "btnNewNote"},
        {"mbtn45", 33, "reports", "btnHome32", false, ""},
        {"mbtn46", 35, "reliability", "btnHome35", false, ""},
        {"mbtn47", 38, "site", "btnHome40", false, "btnNewSite"},
        {"mbtn48", 39, "transaction", "btnHome41", false, "btnNewTrns"},
        {"btnFleet", 44, "fleet", "btnHome46", false, ""},
        {"btnTravelOrder", 45, "travelorder", "btnHome47", true, ""},
        {"btnReports", 46, "fuelreporting", "btnHome48", true, ""},
        {"btnConsumptions", 47, "consumptions", "btnHome50", false, ""},
        {"mbtn74", 41, "online", "btnHome42", false, ""},
        {"btnOldTireModule", 16, "tire", "btnHome13", true, "btnNewTire"},
    };
    // The static is built once, on first use, so every pointer returned by byButton and byKey
    // stays valid.
    return table;
}

// Null for a button that has no row, including the ribbon buttons that open no page.
const ModuleEntry* byButton(const QString& button)
{
    for (const ModuleEntry& e : entries())
        if (e.button == button)
            return &e;
    return nullptr;
}

const ModuleEntry* byKey(const QString& moduleKey)
{
    for (const ModuleEntry& e : entries())
        if (e.moduleKey == moduleKey)
            return &e;
    return nullptr;
}

// This is the only entry whose right belongs to another button; every other entry uses its own
// button.
QString rightButton(const ModuleEntry& entry)
{
    if (entry.button == QLatin1String("btnOldTireModule"))
        return QStringLiteral("mbtn33");
    return entry.button;
}

// QHash::value returns an empty string for a name that is not in the table.
QString shortcutTarget(const QString& name)
{
    // Two names, "leftreminder" and "alarm", both lead to the Reminder button.
    static const QHash<QString, QString> targets = {
        {QStringLiteral("leftsettings"), QStringLiteral("mbtn2")}, {QStringLiteral("leftfuel"), QStringLiteral("mbtn31")},
        {QStringLiteral("leftservice"), QStringLiteral("mbtn38")}, {QStringLiteral("leftexpense"), QStringLiteral("mbtn32")},
        {QStringLiteral("leftreminder"), QStringLiteral("mbtn20")}, {QStringLiteral("mesimg"), QStringLiteral("mbtn4")},
        {QStringLiteral("alarm"), QStringLiteral("mbtn20")}};
    return targets.value(name);
}

// Only these two names count as icons, and both also have targets in shortcutTarget.
bool isToolbarIcon(const QString& name)
{
    return name == QLatin1String("mesimg") || name == QLatin1String("alarm");
}

QString pageName(int page)
{
    // Ordered by work-area index, with 48 names to match PageCount; for example index 2 is "Fuel",
    // as in the fuel entry.
    static const QStringList names = {
        "Main", "Vehicle", "Fuel", "Querymaker", "Administration", "Settings", "SQL", "Message",
        "About", "Service", "Expense", "Document", "People", "Part", "Odometer", "Trip", "Tire",
        "Income", "Reminder", "Calculator", "Accident", "Partner", "Breakdown", "Variables",
        "Work Order", "Note", "Purchase Order", "Part Inventory", "Recurring Tasks", "Tasks",
        "Parts Used", "Material", "DB Import", "Report", "Depreciation", "Reliability Index",
        "Loan", "Fuel Price", "Sites", "Movement", "Tires", "Online Data", "Search", "Comparison",
        "Fleet", "Travel Order", "Fuel Content", "Consumptions"};
    // An index outside 0 to 47, such as -1 or 48, gives an empty string.
    return page >= 0 && page < names.size() ? names.at(page) : QString();
}

} // namespace NavigationTable
