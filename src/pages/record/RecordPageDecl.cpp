/*
 * Builds the values a record page declares. The AtNew functions return closures that
 * RecordPage::newRecord calls once per New, so clock and configuration reads happen then, not at
 * declaration. SaveQuestion::below returns a closure that compares two number columns of the row
 * being saved. Every Field constructor goes through one helper that pairs a FieldKind with its
 * ValueKind. The rest are lookups on a RowValues row and presets for button names, filter radios,
 * owner locks and owner deletes.
 */
#include "pages/record/RecordPageDecl.h"

#include "data/Config.h"
#include "data/Dataset.h"
#include "data/DisplayFormats.h"
#include "data/RecordNumber.h"
#include "data/StoredFormat.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "data/DataModule.h"
#include "pages/record/RecordPage.h"
#include "strings/Catalogue.h"

#include <QDateTime>

namespace AtNew {

NewValue value(const QVariant& value)
{
    // The value is captured by copy, so every New gets that same value; the page argument is
    // ignored.
    return [value](RecordPage&) { return value; };
}

NewValue zero()
{
    return value(0);
}

NewValue today()
{
    // Clock::today() is read at each New, so a page left open across midnight gets the new day.
    return [](RecordPage&) { return QVariant(Clock::today()); };
}

NewValue recordCode(TextKey prefixKey)
{
    return [prefixKey](RecordPage& page) -> QVariant {
        const Config& config = Config::instance();
        // With AutoRecID off this returns a null QVariant, and newRecord still writes that null
        // into the column.
        if (!config.read(ConfigKeys::AutoRecID))
            return QVariant();
        const auto number = AutoRecordID(page.dataModule().connection(), config.read(ConfigKeys::AutoIDLength),
                                         config.read(ConfigKeys::RecordIdLength));
        // When no number can be drawn, the error is shown and the column gets null, so New goes on
        // with an empty key.
        if (!number) {
            Dialogs::instance().error(tr_("msg_1"), tr_("msg_127"));
            return QVariant();
        }
        // The prefix is read from configuration at each New, not when the field is declared.
        return RecordCode(config.read(prefixKey), *number);
    };
}

} // namespace AtNew

SaveQuestion SaveQuestion::below(const QString& column, const QString& floor, const QString& textId)
{
    // The caption is always msg_24; only the text id varies per question.
    return {QStringLiteral("msg_24"), [column, floor, textId](const RecordPage& page, int row) -> std::optional<QString> {
                const Dataset& ds = page.dataset();
                const std::optional<double> value = StoredFormat::toNumber(ds.value(row, column));
                const std::optional<double> least = StoredFormat::toNumber(ds.value(row, floor));
                // No question unless both values parse and the column lies strictly below the
                // floor. For example, 1200 against a floor of 1500 asks with %1 as 1500 and %2 as
                // 1200, while two equal values pass.
                if (!value || !least || *value >= *least)
                    return std::nullopt;
                // Both numbers are shown with the decimal separator of the current display
                // formats.
                const QChar separator = DisplayFormats::current().decimalSeparator;
                return tr_(textId).arg(StoredFormat::formatNumber(*least, 10, separator),
                                       StoredFormat::formatNumber(*value, 10, separator));
            }};
}

namespace Field {

namespace {

// Shared by every constructor below; members it does not set keep their defaults (tab 0, list 0,
// no group, enabled).
FieldDecl make(const QString& column, FieldKind kind, const QString& objectName, const QString& captionId,
               ValueKindPtr value)
{
    FieldDecl f;
    f.column = column;
    f.kind = kind;
    f.value = std::move(value);
    f.objectName = objectName;
    f.captionId = captionId;
    return f;
}

} // namespace

FieldDecl text(const QString& column, const QString& objectName, const QString& captionId)
{
    return make(column, FieldKind::Text, objectName, captionId, Values::text());
}

FieldDecl number(const QString& column, const QString& objectName, const QString& captionId)
{
    return make(column, FieldKind::Number, objectName, captionId, Values::number());
}

FieldDecl memo(const QString& column, const QString& objectName, const QString& captionId)
{
    return make(column, FieldKind::Memo, objectName, captionId, Values::memo());
}

FieldDecl date(const QString& column, const QString& objectName, const QString& captionId)
{
    return make(column, FieldKind::Date, objectName, captionId, Values::date());
}

FieldDecl dateTime(const QString& column, const QString& objectName, const QString& captionId)
{
    return make(column, FieldKind::DateTime, objectName, captionId, Values::dateTime());
}

FieldDecl check(const QString& column, const QString& objectName, const QString& captionId)
{
    return make(column, FieldKind::Check, objectName, captionId, Values::check());
}

FieldDecl readOnly(const QString& column, const QString& objectName, const QString& captionId)
{
    return make(column, FieldKind::ReadOnly, objectName, captionId, Values::readOnly());
}

FieldDecl pick(const QString& column, const QString& objectName, const QString& captionId, int list)
{
    FieldDecl f = make(column, FieldKind::Pick, objectName, captionId, Values::pick());
    f.list = list;
    return f;
}

// A role picker uses the same kind and value kind as pick. It differs only in carrying a role
// source, and its list stays 0.
FieldDecl role(const QString& column, const QString& objectName, const QString& captionId, RoleSource source)
{
    FieldDecl f = make(column, FieldKind::Pick, objectName, captionId, Values::pick());
    f.roleSource = std::move(source);
    return f;
}

FieldDecl radios(const QString& column, const QString& objectName, const QString& captionId,
                 QList<RadioOption> options)
{
    return make(column, FieldKind::Radio, objectName, captionId, Values::radios(std::move(options)));
}

FieldDecl picture(const QString& column, const QString& objectName, PictureLinks links)
{
    // A picture has no caption id; its links carry their own captions.
    FieldDecl f = make(column, FieldKind::Picture, objectName, QString(), Values::picture());
    f.pictureLinks = std::move(links);
    return f;
}

FieldDecl bound(const QString& column, const QString& objectName, const QString& captionId, MakeWidget makeEditor,
                const QByteArray& property)
{
    return make(column, FieldKind::Property, objectName, captionId, Values::property(std::move(makeEditor), property));
}

QList<FieldDecl> inGroup(const QString& captionId, QList<FieldDecl> fields)
{
    // The list is taken by value and each field's group is overwritten, so a group set earlier
    // with .inGroup is replaced.
    for (FieldDecl& f : fields)
        f.inGroup(captionId);
    return fields;
}

} // namespace Field

ValueKindPtr ToolDecl::valueKind() const
{
    switch (kind) {
    case ToolKind::Button:
        // A button has no value, so it falls through to nullptr, as does any value outside the
        // listed kinds.
        break;
    case ToolKind::CheckBox:
        return Values::check();
    case ToolKind::Picker:
        return Values::pick();
    case ToolKind::Edit:
        return Values::text();
    case ToolKind::Number:
        // Unlike Field::number, a number tool is declared required.
        return Values::number({.required = true});
    case ToolKind::Date:
        return Values::date();
    case ToolKind::Radio:
        return Values::radios(options);
    }
    return nullptr;
}

int RowValues::columnOf(const QString& column) const
{
    // Returns -1 when there is no row, the dataset is closed or the row lies past rowCount.
    // value() and stored() then return null, as they do for a column the dataset lacks.
    return m_row >= 0 && m_dataset.isOpen() && m_row < m_dataset.rowCount() ? m_dataset.columnIndex(column) : -1;
}

QVariant RowValues::value(const QString& column) const
{
    const int c = columnOf(column);
    return c >= 0 ? m_dataset.value(m_row, c) : QVariant();
}

QVariant RowValues::stored(const QString& column) const
{
    const int c = columnOf(column);
    // originalValue is the value as read, without the user's edits.
    return c >= 0 ? m_dataset.originalValue(m_row, c) : QVariant();
}

bool RowValues::flag(const QString& column) const
{
    return StoredFormat::toBool(value(column));
}

bool RowValues::storedFlag(const QString& column) const
{
    return StoredFormat::toBool(stored(column));
}

ButtonNames ButtonNames::standard(const QString& x, int home, int exportNumber, int firstLast)
{
    // A number of 0 or less gives an empty name, which means the page has no such button. For
    // example, home 20 gives "btnHome20" and firstLast 0 leaves out both First and Last.
    const auto numbered = [](const char* stem, int n) {
        return n > 0 ? QLatin1String(stem) + QString::number(n) : QString();
    };
    ButtonNames b;
    // The suffix is appended as given: standard("Note", ...) names "btnNewNote" and "btnSaveNote".
    b.newButton = QStringLiteral("btnNew") + x;
    b.save = QStringLiteral("btnSave") + x;
    b.remove = QStringLiteral("btnDelete") + x;
    b.cancel = QStringLiteral("btnCancel") + x;
    b.refresh = QStringLiteral("btnRefresh") + x;
    b.home = numbered("btnHome", home);
    b.exportButton = numbered("btnExport", exportNumber);
    b.first = numbered("btnFirst", firstLast);
    b.last = numbered("btnLast", firstLast);
    return b;
}

namespace {

FilterRadios radios(const char* column, int number)
{
    const QString n = QString::number(number);
    // The order is column, all, active, inactive. For example, radios("CLOSED", 24) gives all24,
    // active24 and inactive24.
    return {QLatin1String(column), QStringLiteral("all") + n, QStringLiteral("active") + n,
            QStringLiteral("inactive") + n};
}

} // namespace

FilterRadios FilterRadios::activeInactive(int number)
{
    return radios("ACTIVE", number);
}

FilterRadios FilterRadios::openClosed(int number)
{
    return radios("CLOSED", number);
}

OwnerLock OwnerLock::closedRecord()
{
    // The lock is on and applies only while frozen. coversNew stays false and the columns keep
    // their CLOSED default.
    return {true, true, QStringLiteral("msg_24"), QStringLiteral("msg_16")};
}

OwnerLock OwnerLock::always(const QString& captionId, const QString& textId, const QStringList& columns)
{
    // Unlike closedRecord, this lock holds whether or not the record is frozen, and it checks the
    // given columns.
    return {true, false, captionId, textId, false, columns};
}

OwnerDecl OwnerDecl::currentVehicle()
{
    OwnerDecl d;
    // Only the vehicle tie is set; the dataset stays empty, so present() is false.
    d.vehicle = VehicleTie::Bound;
    return d;
}

OwnerDecl OwnerDecl::currentVehicleWhenEmpty()
{
    OwnerDecl d;
    d.vehicle = VehicleTie::WhenEmpty;
    return d;
}

OwnerDelete OwnerDelete::removeLines()
{
    // Removing lines asks nothing, so no caption or text is set.
    return {Lines::Remove, QString(), QString()};
}

OwnerDelete OwnerDelete::refuse(const QString& captionId, const QString& textId)
{
    return {Lines::Refuse, captionId, textId};
}
