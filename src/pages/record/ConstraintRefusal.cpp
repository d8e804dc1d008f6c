/*
 * Turns a failed database write into a refusal shown on the offending field, when the error
 * message reveals a taken natural key or a foreign key refusal. tell walks the given rows and
 * skips unchanged ones. For a taken key it refuses the first row that brings a new value in the
 * first taken column. For a foreign key refusal it gathers the row's non-blob values under
 * uppercase column names and asks ConstraintBreach which referenced row is missing. tellGone and
 * tellOwnerGone check a single key column, and fieldsOf adapts a RecordPage to the name and focus
 * callbacks.
 */
#include "pages/record/ConstraintRefusal.h"

#include "data/AppError.h"
#include "data/ConstraintBreach.h"
#include "data/DataModule.h"
#include "data/Dataset.h"
#include "data/RowReferences.h"
#include "pages/record/RecordPage.h"
#include "pages/record/Refusal.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

namespace ConstraintRefusal {

namespace {

QString shown(const QVariant& value)
{
    return value.toString();
}

QString nameOf(const Fields& fields, const QString& column)
{
    // Without a name callback, the raw column name is shown.
    return fields.name ? fields.name(column) : column;
}

QWidget* focusOf(const Fields& fields, int row, const QString& column)
{
    // Without a focus callback, nullptr is passed on, so the focus stays where it is.
    return fields.focus ? fields.focus(row, column) : nullptr;
}

// "A vehicle named "Work van" exists already." where the key has a text of its own; the field's
// name otherwise.
QString takenText(const Connection& connection, const QString& table, const QString& column, const QString& field,
                  const QVariant& value)
{
    // A taken LIST.VALUE is worded after the list that holds the value, using the catalogue id
    // "list_" plus the name listOf returns.
    if (table.compare(QLatin1String("LIST"), Qt::CaseInsensitive) == 0
        && column.compare(QLatin1String("VALUE"), Qt::CaseInsensitive) == 0) {
        if (const auto list = ConstraintBreach::listOf(connection, shown(value)))
            return tr_("taken_list_value").arg(shown(value), tr_(QStringLiteral("list_%1").arg(*list)));
    }
    // For table VEHICLE and column IDNAME the id is "taken_vehicle_idname"; when the catalogue
    // lacks it, the generic text names the field instead.
    const QString id = QStringLiteral("taken_%1_%2").arg(table.toLower(), column.toLower());
    const QString text = Catalogue::contains(id) ? tr_(id).arg(shown(value)) : tr_("taken_any").arg(field, shown(value));
    return text + QLatin1Char('\n') + tr_("taken_hint");
}

QString goneText(const ConstraintBreach::MissingReference& missing, const QString& field)
{
    // The message is looked up per referenced table in the same way, for example "gone_vehicle",
    // with a generic fallback naming the field.
    const QString id = QStringLiteral("gone_%1").arg(missing.table.toLower());
    const QString text = Catalogue::contains(id) ? tr_(id).arg(shown(missing.value))
                                                 : tr_("gone_any").arg(field, shown(missing.value));
    return text + QLatin1Char('\n') + tr_("gone_kept");
}

bool refuseGone(const Connection& connection, const QString& table, const QHash<QString, QVariant>& values, int row,
                const Fields& fields)
{
    const auto missing = ConstraintBreach::missingReference(connection, table, values);
    if (!missing)
        return false;
    Refusal::refuse(focusOf(fields, row, missing->column), goneText(*missing, nameOf(fields, missing->column)),
                    QStringLiteral("msg_24"));
    return true;
}

} // namespace

bool tell(const AppError& error, const Connection& connection, const Dataset& dataset, const QString& table,
          const QList<int>& rows, const Fields& fields)
{
    const QString message = error.message();
    const QStringList taken = ConstraintBreach::takenColumns(message, table);
    const bool foreignKey = RowReferences::isForeignKeyRefusal(message);
    // Any other failure returns false, leaving the caller to treat it as an error.
    if (taken.isEmpty() && !foreignKey)
        return false;
    for (const int row : rows) {
        // Row indexes outside the dataset, and rows with no pending change, cannot be the cause.
        if (row < 0 || row >= dataset.rowCount() || dataset.rowState(row) == Dataset::RowState::Unchanged)
            continue;
        if (!taken.isEmpty()) {
            // The row that brings the value: a new row, or one whose key was changed.
            const int column = dataset.columnIndex(taken.first());
            // A taken column that the dataset lacks ends the search with false rather than trying
            // later rows.
            if (column < 0)
                return false;
            const QVariant value = dataset.value(row, column);
            // A null cannot clash, and a modified row still holding its original value did not
            // bring the value.
            if (value.isNull() || (dataset.rowState(row) == Dataset::RowState::Modified
                                   && value == dataset.originalValue(row, column)))
                continue;
            const QString name = dataset.columnName(column);
            Refusal::refuse(focusOf(fields, row, name), takenText(connection, table, name, nameOf(fields, name), value));
            // Only the first matching row is refused.
            return true;
        }
        QHash<QString, QVariant> values;
        // Keys are uppercased, as in tellGone, so that missingReference sees one spelling.
        for (int c = 0; c < dataset.columnCount(); ++c)
            if (!dataset.isBlobColumn(c))
                values.insert(dataset.columnName(c).toUpper(), dataset.value(row, c));
        if (refuseGone(connection, table, values, row, fields))
            return true;
    }
    return false;
}

bool tellGone(const AppError& error, const Connection& connection, const QString& table, const QString& column,
              const QVariant& key, const Fields& fields)
{
    if (!RowReferences::isForeignKeyRefusal(error.message()))
        return false;
    // Row -1 is passed because no dataset row is involved; fieldsOf's focus callback ignores the
    // row.
    return refuseGone(connection, table, {{column.toUpper(), key}}, -1, fields);
}

Fields fieldsOf(const RecordPage& page)
{
    Fields fields;
    // Both callbacks hold the page by reference, so the Fields must not outlive the page.
    fields.name = [&page](const QString& column) {
        for (const FieldDecl& field : page.decl().fields)
            if (field.column.compare(column, Qt::CaseInsensitive) == 0)
                return Refusal::fieldName(field.captionId, column);
        return column;
    };
    fields.focus = [&page](int, const QString& column) { return page.editor(column); };
    return fields;
}

bool tellOwnerGone(const AppError& error, const RecordPage& page)
{
    const RecordPageDecl& decl = page.decl();
    // Without a connection, or on a page with neither an owner nor a vehicle binding, there is no
    // owner row to report.
    if (!page.dataModule().isConnected() || (!decl.owner.present() && !decl.owner.vehicleBound()))
        return false;
    // A vehicle-bound page without an owner checks VEHICLEID against the session's current
    // vehicle.
    const QString column = decl.owner.present() ? decl.owner.column : QStringLiteral("VEHICLEID");
    const QString key = decl.owner.present() ? page.ownerKey() : Session::instance().currentVehicle();
    return tellGone(error, page.dataModule().connection(), decl.table, column, key, fieldsOf(page));
}

} // namespace ConstraintRefusal
