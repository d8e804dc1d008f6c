/*
 * Declares the whole ribbon as static data: helpers fill button and pane records with derived
 * names and catalogue ids, and tabs() puts them together once into a function-local static list.
 * The order of tabs, panes and buttons here is the order in which Ribbon builds them and the order
 * moduleChoices returns. References to the returned lists stay valid for the whole run, because
 * the statics are built on the first call and never changed.
 */
#include "app/RibbonLayout.h"

#include <QHash>

namespace RibbonLayout {

namespace {

// A button whose caption follows the catalogue: its id is its name in lower case with "_1".
RibbonButtonDecl cap(const QString& name, const QString& text, const QString& icon)
{
    // Example: cap("mbtn31", "Fuel", ...) gets the catalogue id "mbtn31_1", and "btnLogout" gets
    // "btnlogout_1".
    return {name, text, name.toLower() + QStringLiteral("_1"), icon};
}

// A button whose caption comes from another catalogue id than its own name.
RibbonButtonDecl capAs(const QString& name, const QString& text, const QString& id, const QString& icon)
{
    // The id is taken as given: "mbtn48" reads its caption from "mbtn54_1", and "btnReadme" reads
    // its caption from "mbtn48_1".
    return {name, text, id, icon};
}

// A button outside the caption block: its caption is a window text, which follows the
// language as the window's other texts do ("wnd_" and its name in lower case).
RibbonButtonDecl fixed(const QString& name, const QString& text, const QString& icon)
{
    // Example: fixed("btnSearch", ...) gets "wnd_btnsearch".
    return {name, text, QStringLiteral("wnd_") + name.toLower(), icon};
}

// The number is used only for naming: pane(8, ...) gets the object name "spkpanel8" and the
// caption id "spkpanel_8". Numbers need not follow the on-screen order; pane 18 comes first on the
// General tab.
RibbonPaneDecl pane(int n, const QString& text, QList<RibbonButtonDecl> buttons)
{
    return {QStringLiteral("spkpanel%1").arg(n), text, QStringLiteral("spkpanel_%1").arg(n),
            std::move(buttons)};
}

} // namespace

const QList<RibbonTabDecl>& tabs()
{
    // The entries not made by pane() ("SpkPane3", "SpkTab7", "SpkPane1") spell out their names and
    // "wnd_" ids by hand. The "SpkTab" prefix differs in case from "spktab", which is why the
    // ribbon's style sheet names both.
    static const QList<RibbonTabDecl> layout = {
        {"spktab1", "Application", "spktab_1",
         {pane(1, "Logout", {cap("btnLogout", "Logout", "system-log-out")}),
          pane(2, "Configuration",
               {cap("mbtn1", "Administration", "system-users"),
                cap("mbtn2", "Settings", "preferences-system"),
                cap("mbtn3", "SQL", "utilities-terminal"),
                cap("mbtn13", "Variables", "view-list;view-list-details")}),
          pane(4, "About", {cap("mbtn5", "About", "help-about")}),
          pane(5, "Close", {cap("btnExit", "Exit", "application-exit")})}},
        {"spktab2", "General", "spktab_2",
         {pane(18, "Location", {cap("mbtn47", "Sites", "mark-location")}),
          pane(6, "Contacts",
               {cap("mbtn10", "People", "contact-new"), cap("mbtn11", "Partners", "address-book-new")}),
          pane(7, "Documents", {cap("mbtn12", "Document", "emblem-documents;document-multiple")}),
          pane(8, "Database",
               {cap("mbtn21", "Database import", "document-open"),
                fixed("btnSearch", "Search", "system-search"),
                fixed("btnComparison", "Comparison", "view-dual;view-split-left-right")}),
          pane(9, "Message", {cap("mbtn4", "Message", "mail-message-new")})}},
        {"spktab3", "Vehicle", "spktab_3",
         {pane(10, "Vehicle",
               {cap("mbtn30", "Vehicle", "emblem-system;car"),
                cap("mbtn43", "Odometer", "go-last"),
                cap("mbtn33", "Tire", "media-optical"),
                cap("mbtn34", "Trip", "go-jump"),
                cap("mbtn36", "Accident", "dialog-warning"),
                cap("mbtn37", "Breakdown", "process-stop"),
                cap("mbtn44", "Note", "accessories-text-editor"),
                cap("mbtn46", "Reliability", "security-high"),
                fixed("mbtn74", "Online Data", "emblem-downloads;download"),
                fixed("btnFleet", "Fleet", "view-grid"),
                fixed("btnTravelOrder", "Travel Order", "document-print")}),
          pane(11, "Fuel",
               {cap("mbtn31", "Fuel", "battery-good"), cap("mbtn24", "Fuel price", "view-sort-ascending")}),
          pane(12, "Costs",
               {cap("mbtn32", "Expense", "list-remove"), cap("mbtn35", "Income", "list-add")}),
          {"SpkPane3", "Extra's", "wnd_spkpane3", {fixed("btnConsumptions", "Consumptions", "ac-adapter;battery-full-charging")}}}},
        {"spktab4", "Maintenance", "spktab_4",
         {pane(13, "Parts",
               {cap("mbtn17", "Purchase order", "document-send"),
                cap("mbtn16", "Partlist", "emblem-package;package-x-generic"),
                cap("mbtn18", "Part stock", "drive-harddisk"),
                cap("mbtn40", "Parts used", "edit-cut"),
                cap("mbtn42", "Material", "edit-paste"),
                capAs("mbtn48", "Movements", "mbtn54_1", "mail-send-receive;mail-receive")}),
          pane(14, "Maintenance",
               {cap("mbtn38", "Maintenance", "applications-engineering"),
                cap("mbtn41", "Workorder", "document-properties")}),
          pane(19, "Tasks",
               {cap("mbtn19", "Tasks", "task-due;view-task"), cap("mbtn39", "Recurring Tasks", "media-playlist-repeat")})}},
        {"spktab5", "Calculators & Reports", "spktab_5",
         {pane(15, "Calculators",
               {cap("mbtn14", "Calculator", "accessories-calculator"),
                cap("mbtn22", "Depreciation", "go-down"),
                cap("mbtn23", "Loan", "appointment-new")}),
          pane(16, "Reports",
               {cap("mbtn15", "Querymaker", "edit-find-replace"),
                cap("mbtn45", "Reports", "x-office-spreadsheet"),
                fixed("btnReports", "Fuel Content", "battery-full")})}},
        {"spktab6", "Reminder", "spktab_6", {pane(17, "List", {cap("mbtn20", "Reminder", "appointment-soon;appointment-reminder")})}},
        // The Support tab opens what ships with the program: the readme, the user guide and
        // the support page.
        {"SpkTab7", "Support", "wnd_spktab7",
         {{"SpkPane1", "Support", "wnd_spkpane1",
           {capAs("btnReadme", "Readme file", "mbtn48_1", "text-x-generic"),
            cap("btnUserguide", "Userguide", "help-contents"),
            cap("btnSupportPage", "Support Page", "help-browser")}}}},
    };
    return layout;
}

QList<Rights::ModuleChoice> moduleChoices()
{
    // Maps button names to module numbers; if a name appears twice in Rights::moduleNumbers, the
    // later number wins, because QHash::insert replaces the earlier one.
    QHash<QString, int> numberOf;
    for (const Rights::ModuleNumber& m : Rights::moduleNumbers())
        numberOf.insert(m.button, m.number);
    QList<Rights::ModuleChoice> choices;
    // Walking the layout gives the ribbon's order. Buttons without a module number are skipped,
    // and a module whose button is not in the layout never appears.
    for (const RibbonTabDecl& tab : tabs())
        for (const RibbonPaneDecl& pane : tab.panes)
            for (const RibbonButtonDecl& b : pane.buttons)
                if (numberOf.contains(b.name))
                    choices.append({numberOf.value(b.name), b.captionId, b.text, tab.captionId, tab.text});
    return choices;
}

const QList<QString>& styleNames()
{
    // The index is what the configuration keeps: new styles go at the end.
    static const QList<QString> names = {"Blue", "Silver", "Silver turquoise", "Dark", "Light"};
    return names;
}

} // namespace RibbonLayout
