/*
 * Adds a value from a picker's "+" button, either a LIST lookup value or a PEOPLE, PARTNER or SITE
 * row. Both entry points check the create right, prompt for a name and append one row through
 * appendAndApply. appendAndApply hands the append to RecordChecks::writeOrDrop. Afterwards they
 * remember the data version, reload the page's lists and pass the name to the select callback.
 */
#include "pages/record/ListAddButton.h"

#include "data/AppError.h"
#include "data/ConstraintBreach.h"
#include "data/DataModule.h"
#include "data/StoredFormat.h"
#include "shell/Dialogs.h"
#include "pages/record/RecordChecks.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"
#include "shell/Clock.h"

#include <QDateTime>

namespace ListAddButton {

namespace {

// Appends one row to the dataset and writes it; a failure drops the row again and is thrown.
void appendAndApply(DataModule& dataModule, Dataset& dataset, const std::function<void(int row)>& fill)
{
    // appendRow runs inside the writeOrDrop callback, so the new row and the values fill puts into
    // it are written or dropped together.
    RecordChecks::writeOrDrop(dataModule.connection(), dataset, [&] { fill(dataset.appendRow()); });
}

} // namespace

bool addLookupValue(DataModule& dataModule, int listNumber, const std::function<void()>& reloadLists,
                    const std::function<void(const QString& value)>& select)
{
    // The right is checked before the prompt, so a user without the create right is never asked
    // for a value.
    if (!RecordChecks::operationAllowed(Rights::Operation::Create))
        return false;
    const auto answer = Dialogs::instance().input(tr_("msg_67"), tr_("msg_68"), QString());
    // A cancelled dialog (no value) and an empty answer both end here with false and nothing
    // written.
    if (!answer || answer->isEmpty())
        return false;
    // A value that already belongs to some list is never stored again; the result is false even
    // when it is picked from the same list, so true means a new row was stored.
    if (const auto owner = ConstraintBreach::listOf(dataModule.connection(), *answer)) {
        if (*owner == listNumber) {
            if (select)
                select(*answer);
        } else {
            // The other list is named through the catalogue key built from its number, e.g. list
            // 14 gives "list_14".
            Dialogs::instance().information(
                tr_("msg_67"), tr_("input_listvalue").arg(*answer, tr_(QStringLiteral("list_%1").arg(*owner))));
        }
        return false;
    }
    Dataset& list = dataModule.dataset(QStringLiteral("tblList"));
    appendAndApply(dataModule, list, [&](int row) {
        // TYPE gets the decimal text of the list number, the only form ListLoader::lookupValues
        // accepts ("14", not "014").
        list.setValue(row, QStringLiteral("TYPE"), QString::number(listNumber));
        list.setValue(row, QStringLiteral("VALUE"), *answer);
        list.setValue(row, QStringLiteral("ACTIVE"), StoredFormat::boolValue(true));
    });
    dataModule.rememberDataVersion();
    if (reloadLists)
        reloadLists();
    if (select)
        select(*answer);
    return true;
}

bool addRoleEntry(DataModule& dataModule, const RoleSource& role, const std::function<void()>& reloadLists,
                  const std::function<void(const QString& value)>& select)
{
    QString datasetName;
    // The table name is compared case-insensitively, so "people" also maps to tblPeople; any other
    // table throws before the rights check or the prompt.
    if (role.table.compare(QLatin1String("PEOPLE"), Qt::CaseInsensitive) == 0)
        datasetName = QStringLiteral("tblPeople");
    else if (role.table.compare(QLatin1String("PARTNER"), Qt::CaseInsensitive) == 0)
        datasetName = QStringLiteral("tblPartner");
    else if (role.table.compare(QLatin1String("SITE"), Qt::CaseInsensitive) == 0)
        datasetName = QStringLiteral("tblSite");
    else
        throw AppError(ErrorClass::InvalidArgument,
                       QStringLiteral("No new entry can be added to %1 from a picker").arg(role.table));

    if (!RecordChecks::operationAllowed(Rights::Operation::Create))
        return false;
    const auto answer = Dialogs::instance().input(tr_("msg_24"), tr_("msg_34"), QString());
    if (!answer || answer->isEmpty())
        return false;
    Dataset& table = dataModule.dataset(datasetName);
    appendAndApply(dataModule, table, [&](int row) {
        // Only the first name column receives the answer.
        table.setValue(row, role.nameColumns.value(0), *answer);
        // Each of the picker's role flags is set, so the new row passes the role test of
        // ListLoader::roleValues and shows in the picker that added it.
        for (const QString& flag : role.roles)
            table.setValue(row, flag, StoredFormat::boolValue(true));
        table.setValue(row, QStringLiteral("ACTIVE"), StoredFormat::boolValue(true));
        RecordChecks::AuditStamp(table, row, Session::instance().currentUser(), Clock::now());
    });
    // The dataset is read again before the lists are reloaded and the name is selected.
    table.refresh();
    if (reloadLists)
        reloadLists();
    if (select)
        select(*answer);
    dataModule.rememberDataVersion();
    Dialogs::instance().information(tr_("msg_24"), tr_("msg_233"));
    return true;
}

} // namespace ListAddButton
