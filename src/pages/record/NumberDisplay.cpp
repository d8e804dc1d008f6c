/*
 * Decides how stored numbers are classified, shown and edited on record pages. ofColumn picks a
 * Kind from the column name and declared type. shown formats a value by that Kind with the current
 * decimal separator. shapeEditor and numberEdit right-align number edits and cap the width of
 * number and date edits using the current style's metrics.
 */
#include "pages/record/NumberDisplay.h"

#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "pages/record/DateEdit.h"

#include <QDateTime>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace NumberDisplay {

namespace {

// The digits a number edit makes room for: an odometer or an amount with its decimals.
constexpr int numberEditDigits = 14;

// Any column containing COST or PRICE counts, e.g. UNITPRICE or PURCHASEPRICE; the others must
// match a listed name exactly.
bool isMoney(const QString& column)
{
    static const QStringList amounts = {
        QStringLiteral("DISCOUNT"), QStringLiteral("TAX"),     QStringLiteral("TAXVALUE"),
        QStringLiteral("NET"),      QStringLiteral("FREIGHT"), QStringLiteral("TOTAL"),
        QStringLiteral("FEE"),      QStringLiteral("REGFEE"),  QStringLiteral("PAYMENT"),
        QStringLiteral("INCOME"),   QStringLiteral("FINE"),    QStringLiteral("DEPRECIATION"),
        QStringLiteral("ACTUALVALUE"), QStringLiteral("LABORRATE"), QStringLiteral("PRICEBALANCE"),
        QStringLiteral("PRICEPAID")};
    return column.contains(QLatin1String("COST")) || column.contains(QLatin1String("PRICE"))
        || amounts.contains(column);
}

bool isComputed(const QString& column)
{
    return column == QLatin1String("CONSUMPTION") || column == QLatin1String("DISTANCEPERUNIT")
        || column == QLatin1String("AVERAGE");
}

// The width of an edit whose text is `sample`, frame included.
int editWidth(const QLineEdit* edit, const QString& sample)
{
    // The text's advance plus 8 pixels is passed to the style's sizeFromContents, so the style
    // adds its own frame and padding.
    QStyleOptionFrame option;
    option.initFrom(edit);
    const QSize text(edit->fontMetrics().horizontalAdvance(sample) + 8, edit->fontMetrics().height());
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, edit).width();
}

} // namespace

Kind ofColumn(const QString& column, const QString& declaredType)
{
    // Only the column name is upper-cased; the declared type is searched as given.
    const QString name = column.toUpper();
    // The money test comes first, so a money column is Money whatever its declared type.
    if (isMoney(name))
        return Kind::Money; // some amounts are declared INTEGER (VEHICLE.PURCHASEPRICE)
    // A whole-number column named like a figure holds a choice (VEHICLE.CONSUMPTION, the method).
    if (isComputed(name) && !declaredType.contains(QLatin1String("INT")))
        return Kind::Computed;
    return Kind::Plain;
}

bool isNumericType(const QString& declaredType)
{
    // Substring match: "INTEGER" and "BIGINT" both contain "INT".
    for (const char* numeric : {"INT", "DOUBLE", "REAL", "FLOAT", "NUMERIC", "DECIMAL"})
        if (declaredType.contains(QLatin1String(numeric)))
            return true;
    return false;
}

QVariant shown(const QVariant& value, Kind kind, int plainDecimals)
{
    const QChar separator = DisplayFormats::current().decimalSeparator;
    // Only integer and double values are formatted; strings, nulls and any other type come back
    // unchanged.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
        break;
    default:
        return value;
    }
    // Money and Computed both use the configured DefaultDecimal mask.
    if (kind != Kind::Plain)
        return DecimalMask::fromConfig().format(value.toDouble(), separator);
    // A whole-number value shows as integer text, whatever plainDecimals is.
    if (value.typeId() != QMetaType::Double)
        return QString::number(value.toLongLong());
    return StoredFormat::formatNumber(value.toDouble(), plainDecimals, separator);
}

void shapeEditor(FieldKind kind, QWidget* editor)
{
    if (kind == FieldKind::Number) {
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The width cap is the width of 14 zeros in this edit's font and style.
            line->setMaximumWidth(editWidth(line, QString(numberEditDigits, QLatin1Char('0'))));
        }
        return;
    }
    if (auto* date = qobject_cast<DateEdit*>(editor)) {
        // The widest text of the format: two-digit fields at their widest, a long month name.
        const QDateTime sample(QDate(2000, 12, 28), QTime(20, 58, 58));
        const QString text = sample.toString(date->displayFormat());
        // The date edit's extra parts are added: its size hint minus its line edit's size hint.
        date->setMaximumWidth(editWidth(date->lineEdit(), text) + date->sizeHint().width()
                              - date->lineEdit()->sizeHint().width());
    }
}

QLineEdit* numberEdit(const QString& objectName, bool readOnly)
{
    // The edit is created without a parent; it belongs to whatever widget or layout the caller
    // puts it in.
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    shapeEditor(FieldKind::Number, edit);
    edit->setReadOnly(readOnly);
    return edit;
}

} // namespace NumberDisplay
