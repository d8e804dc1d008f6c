/*
 * Builds refusal texts from catalogue entries by filling in the field name, the typed text and the
 * expected form. It also shows a refusal as a warning and moves the focus to the editor concerned.
 */
#include "pages/record/Refusal.h"

#include "data/AppError.h"
#include "data/DisplayFormats.h"
#include "pages/record/DateEdit.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

#include <QDate>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>

namespace Refusal {

QString fieldName(const QString& captionId, const QString& column)
{
    QString name = captionId.isEmpty() ? QString() : tr_(captionId).trimmed();
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    // A caption of "Odometer:" gives "Odometer". An empty id, an empty text, or a text equal to
    // the id gives the column name.
    return name.isEmpty() || name == captionId ? column : name.trimmed();
}

QString notANumber(const QString& field, const QString& typed)
{
    // The sample follows the separator in force: with a comma it reads 1234,5.
    const QChar separator = DisplayFormats::current().decimalSeparator;
    return tr_("input_number")
        .arg(field, typed, QString(separator), QStringLiteral("1234") + separator + QLatin1Char('5'));
}

QString notADate(const QString& field, const QString& typed, const QString& format)
{
    // A fixed date in the given format shows the expected shape; for example, dd.MM.yyyy gives
    // 31.05.2024.
    return tr_("input_date").arg(field, typed, format, QDate(2024, 5, 31).toString(format));
}

QString negative(const QString& field, const QString& typed)
{
    return tr_("input_negative").arg(field, typed);
}

QString notWhole(const QString& field, const QString& typed)
{
    return tr_("input_whole").arg(field, typed);
}

QString tooSmall(const QString& field, const QString& typed, const QString& minimum)
{
    return tr_("input_toosmall").arg(field, typed, minimum);
}

QString tooLarge(const QString& field, const QString& typed, const QString& maximum)
{
    return tr_("input_toolarge").arg(field, typed, maximum);
}

QString tooLong(const QString& field, int limit)
{
    // The limit is an int, so it is filled by a second arg call after the field.
    return tr_("input_toolong").arg(field).arg(limit);
}

QString stillUsed(const QStringList& tables)
{
    QStringList kinds;
    for (const QString& table : tables) {
        // Table FILLUPS looks up usedby_fillups; without that entry, the lower-cased name is
        // shown.
        const QString id = QStringLiteral("usedby_") + table.toLower();
        kinds << (Catalogue::contains(id) ? tr_(id) : table.toLower());
    }
    return tr_("delete_used").arg(kinds.join(QStringLiteral(", ")));
}

bool refuse(QWidget* editor, const QString& text, const QString& captionId)
{
    Dialogs::instance().warning(tr_(captionId), text);
    if (!editor)
        return false;
    // An editor on a hidden tab cannot take the focus: its tab is shown first.
    for (QWidget* child = editor; child && child->parentWidget(); child = child->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
        if (stack && qobject_cast<QTabWidget*>(stack->parentWidget()))
            static_cast<QTabWidget*>(stack->parentWidget())->setCurrentWidget(child);
    }
    QWidget* target = editor;
    // A DateEdit's own line edit takes the focus so that its text can be selected.
    if (auto* date = qobject_cast<DateEdit*>(editor))
        target = date->lineEdit();
    target->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(target))
        line->selectAll();
    return false;
}

} // namespace Refusal
