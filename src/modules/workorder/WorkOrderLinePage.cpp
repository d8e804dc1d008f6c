/*
 * Lists and deletes the lines (WOITEMS) of the selected work order, owned through SID by the
 * order's ID. The declaration sets the owner's locks, its delete rule and the columns copied into
 * appended lines. checkDelete only informs on sent lines, and rowColour marks overdue and closed
 * lines.
 */
#include "modules/workorder/WorkOrderLinePage.h"

#include "data/StoredFormat.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

namespace {

RecordPageDecl linesDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("qryWorkorder");
    d.table = QStringLiteral("WOITEMS");
    d.buttons.remove = QStringLiteral("btnDeleteWOSI");
    d.grid = QStringLiteral("DBGrid41");
    d.gridColumns = {{"ID", "title_41_0"},         {"VEHICLEID", "title_41_1"}, {"WOID", "title_41_2"},
                     {"WONAME", "title_41_3"},     {"SICODE", "title_41_4"},    {"SINAME", "title_41_5"},
                     {"SICATEGORY", "title_41_6"}, {"SISUBJECT", "title_41_7"}, {"LABORCOST", "title_41_8"},
                     {"TECHNICIAN", "title_41_9"}, {"GARAGE", "title_41_10"},   {"DUEDATE", "title_41_11"},
                     {"CLOSED", "title_41_12"},    {"SENT", "title_41_13"}};
    // Lines belong to their order by its ID, not by the order's editable code.
    d.owner = OwnerDecl{QStringLiteral("tblWorkOrder"), QStringLiteral("ID"), QStringLiteral("SID")};
    // The owner lock is always on, with msg_99 and msg_163, and the owner's delete rule refuses
    // with msg_99 and msg_162.
    d.owner.lock = OwnerLock::always(QStringLiteral("msg_99"), QStringLiteral("msg_163"));
    d.owner.onDelete = OwnerDelete::refuse(QStringLiteral("msg_99"), QStringLiteral("msg_162"));
    d.owner.ownClosedLocks = false;
    // "Add to WO" appends a task's line with the order's code, name, vehicle, technician,
    // garage and due date, never to an order closed or in use.
    d.owner.copies = {{QStringLiteral("WOID"), QStringLiteral("WOID")},
                      {QStringLiteral("WONAME"), QStringLiteral("NAME")},
                      {QStringLiteral("VEHICLEID"), QStringLiteral("VEHICLEID")},
                      {QStringLiteral("TECHNICIAN"), QStringLiteral("TECHNICIAN")},
                      {QStringLiteral("GARAGE"), QStringLiteral("GARAGE")},
                      {QStringLiteral("DUEDATE"), QStringLiteral("DUEDATE")}};
    // Appending a line is locked by the owner's CLOSED and INUSE columns, with msg_85 and msg_102.
    d.owner.appendLock = OwnerLock::always(QStringLiteral("msg_85"), QStringLiteral("msg_102"),
                                           {QStringLiteral("CLOSED"), QStringLiteral("INUSE")});
    return d;
}

} // namespace

WorkOrderLinePage::WorkOrderLinePage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, linesDecl(), parent)
{
}

bool WorkOrderLinePage::checkDelete(int row)
{
    // A line whose original SENT value is set gets an information message, but the method returns
    // true in every case, so the delete goes ahead.
    if (StoredFormat::toBool(dataset().originalValue(row, dataset().column(QStringLiteral("SENT")))))
        Dialogs::instance().information(tr_("msg_99"), tr_("msg_164"));
    return true;
}

quint32 WorkOrderLinePage::rowColour(int row) const
{
    const Dataset& ds = dataset();
    quint32 colour = 0x93FFFF;
    const std::optional<QDate> due = StoredFormat::parseDate(ds.value(row, QStringLiteral("DUEDATE")).toString());
    // A due date before today picks the second colour; an empty or unparsable DUEDATE keeps the
    // first.
    if (due && *due < Clock::today())
        colour = 0x6262FF;
    // Tested last, so a closed line takes this colour even when it is overdue.
    if (StoredFormat::toBool(ds.value(row, QStringLiteral("CLOSED"))))
        colour = 0x8EE69B;
    return colour;
}
