// The tables of the due-item scan and the readers of their stored due values.
#include "modules/dashboard/store/DueSources.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"

namespace dueScan {

// Built once on the first call and shared afterwards; the VEHICLE entry has no name column, so
// each of its tests brings a fixed name id, while the other entries leave nameId null and name
// their hits by their name column.
const std::vector<DueSource>& sources()
{
    using enum TestKind;
    using enum RowCondition;
    static const std::vector<DueSource> list{
        {"VEHICLE", Active, "msg_59", "IDNAME", nullptr, nullptr,
         {{"RENEWAL", Date, "msg_104"},
          {"NEXTINSPECTION", Date, "msg_105"},
          {"FIXDATE", Date, "msg_172"},
          {"MAXODOMETER", Odometer, "msg_173"}}},
        {"SERVICE", NotClosed, "msg_61", "VEHICLEID", nullptr, "NAME",
         {{"DUEDATE", Date, nullptr}, {"DUEODOMETER", Odometer, nullptr}}},
        {"EXPENSE", NotClosed, "msg_62", "VEHICLEID", nullptr, "NAME", {{"REMINDER", Date, nullptr}}},
        {"DOCUMENT", Active, "msg_107", "VEHICLEID", "PEOPLEID", "NAME", {{"EXPIRATION", Date, nullptr}}},
        {"WORKORDER", NotClosed, "msg_99", "VEHICLEID", nullptr, "NAME", {{"DUEDATE", Date, nullptr}}},
        {"NOTE", NotClosed, "msg_70", "VEHICLEID", nullptr, "NAME", {{"REMINDER", Date, nullptr}}},
        {"PURCHASEORDER", NotClosed, "msg_108", nullptr, "PURCHASER", "POID", {{"EXPECTEDDATE", Date, nullptr}}},
        {"MAINTENANCE", Active, "msg_97", "VEHICLEID", nullptr, "NAME",
         {{"NEXTDATE", Date, nullptr}, {"NEXTODO", Odometer, nullptr}}},
        {"REMINDER", Active, "msg_117", "VEHICLEID", nullptr, "NAME",
         {{"ENDDATE", Date, nullptr}, {"ENDODO", Odometer, nullptr}}},
        {"LICENCE", Active, "msg_133", "VEHICLEID", nullptr, "NAME", {{"EXPDATE", Date, nullptr}}},
        {"INSURANCE", Active, "msg_167", "VEHICLEID", nullptr, "COMPANY", {{"DUEDATE", Date, nullptr}}},
        {"TRAINING", NotClosed, "msg_135", nullptr, "PERSON", "NAME", {{"EXPIRATION", Date, nullptr}}},
        {"PENALTY", NotClosed, "msg_136", "VEHICLEID", "PERSON", "NAME", {{"EXPIRATION", Date, nullptr}}},
        {"WARRANTY", NotClosed, "msg_140", "VEHICLEID", nullptr, "NAME",
         {{"EXPDATE", Date, nullptr}, {"EXPODO", Odometer, nullptr}}},
        {"TIRE", InUse, "msg_64", "VEHICLEID", nullptr, "MANUFACTURER", {{"CHECKDATE", Date, nullptr}}},
        {"EMISSION", Active, "msg_176", "VEHICLEID", nullptr, "CERTNO", {{"DUEDATE", Date, nullptr}}},
    };
    return list;
}

// Kept apart from sources(); its None condition makes conditionSql give "1", so no row is dropped
// by a flag.
const DueSource& consumptionsSource()
{
    static const DueSource consumptions{
        "CONSUMPTIONS", RowCondition::None, "msg_253", "TYPE", nullptr, "VALUE", {{"REMINDER", TestKind::Date, nullptr}}};
    return consumptions;
}

// Numbers are true when non-zero; text is lowercased first, so 'TRUE' is true but '2' or 'yes'
// stored as text are false; NULL makes the CASE NULL, which IFNULL turns into 0.
QString truthy(const QString& column)
{
    return QStringLiteral("IFNULL(CASE WHEN typeof(%1) IN ('integer', 'real') THEN %1 <> 0 "
                          "ELSE lower(%1) IN ('1', 'true') END, 0)")
        .arg(column);
}

// Each expression uses the alias t, so the statement it goes into must alias its table as t; None
// gives "1", which keeps every row.
QString conditionSql(RowCondition condition)
{
    switch (condition) {
    case RowCondition::Active: return truthy(QStringLiteral("t.ACTIVE"));
    case RowCondition::NotClosed: return QStringLiteral("NOT ") + truthy(QStringLiteral("t.CLOSED"));
    case RowCondition::InUse: return truthy(QStringLiteral("t.INUSE"));
    case RowCondition::None: break;
    }
    return QStringLiteral("1");
}

// A missing column becomes the literal NULL, so the select list still holds a value in that place.
QString column(const char* name)
{
    return name ? QStringLiteral("t.%1").arg(QLatin1String(name)) : QStringLiteral("NULL");
}

// Invalid, null and blank values give no number rather than 0; text that does not convert gives
// none either, while "0" gives 0.
std::optional<double> number(const QVariant& v)
{
    if (!v.isValid() || v.isNull() || v.toString().trimmed().isEmpty())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

std::optional<QDate> dueDate(const QString& text)
{
    const QChar* c = text.constData();
    const auto digit = [c](int i) { return c[i] >= QLatin1Char('0') && c[i] <= QLatin1Char('9'); };
    const auto number = [c](int from, int to) {
        int n = 0;
        for (int i = from; i < to; ++i)
            n = n * 10 + (c[i].unicode() - '0');
        return n;
    };
    // The fast path takes exactly ten characters, or more when the eleventh is a space, as in
    // "yyyy-MM-dd hh:mm"; c[10] is read only when the size is above ten, and a text of this shape
    // naming no real date, such as month 13, gives nothing without reaching StoredFormat.
    if (text.size() >= 10 && (text.size() == 10 || c[10] == QLatin1Char(' ')) && digit(0) && digit(1) && digit(2)
        && digit(3) && c[4] == QLatin1Char('-') && digit(5) && digit(6) && c[7] == QLatin1Char('-') && digit(8)
        && digit(9)) {
        const QDate d(number(0, 4), number(5, 7), number(8, 10));
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }
    return StoredFormat::parseDate(text);
}

QString text(const QVariant& v)
{
    // Only Double cells are reformatted with the current decimal separator; integers and texts
    // keep QVariant's own text.
    if (v.typeId() == QMetaType::Double)
        return StoredFormat::formatNumber(v.toDouble(), 10, DisplayFormats::current().decimalSeparator);
    return v.toString();
}

QString plain(double v)
{
    return StoredFormat::formatNumber(v, 10, DisplayFormats::current().decimalSeparator);
}

} // namespace dueScan
