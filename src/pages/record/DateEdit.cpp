/*
 * Wraps a line edit and a calendar button into a date or date-time field that may be empty. Text
 * is converted to and from the stored form through StoredFormat, using the display format in force
 * at each call. The calendar opens as a menu placed by popupPosition; typing and picking a day
 * both emit edited, while setText does not.
 */
#include "pages/record/DateEdit.h"

#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "shell/Language.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>

// The line edit takes focus for the whole widget and the button takes none, so clicking it leaves
// the cursor where it was; only textEdited is forwarded, so text set by code never counts as an
// edit.
DateEdit::DateEdit(Mode mode, QWidget* parent)
    : QWidget(parent), m_mode(mode), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    m_button->setText(QStringLiteral("..."));
    m_button->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(m_edit);
    // One line high, as the edit it wraps: a form's spare height goes elsewhere.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(m_edit, &QLineEdit::textEdited, this, &DateEdit::edited);
    connect(m_button, &QToolButton::clicked, this, &DateEdit::showCalendar);
}

QDateEdit* DateEdit::withCalendar(const QString& objectName, QWidget* parent)
{
    auto* edit = new QDateEdit(parent);
    edit->setObjectName(objectName);
    edit->setCalendarPopup(true);
    Language::nameCalendar(edit->calendarWidget());
    return edit;
}

QString DateEdit::text() const
{
    return m_edit->text();
}

void DateEdit::setText(const QString& text)
{
    m_edit->setText(text);
}

QString DateEdit::displayFormat() const
{
    const DisplayFormats& f = DisplayFormats::current();
    return m_mode == Mode::Date ? f.shortDateFormat : f.shortDateFormat + QLatin1Char(' ') + f.longTimeFormat;
}

void DateEdit::setStoredValue(const QVariant& stored)
{
    const QString text = stored.isNull() ? QString() : stored.toString();
    if (text.isEmpty()) {
        m_edit->clear();
        return;
    }
    if (m_mode == Mode::Date) {
        const auto date = StoredFormat::parseDate(text);
        // Stored text that does not parse is shown as it is rather than blanked.
        m_edit->setText(date ? date->toString(displayFormat()) : text);
    } else {
        const auto dateTime = StoredFormat::parseDateTime(text);
        m_edit->setText(dateTime ? dateTime->toString(displayFormat()) : text);
    }
}

// Three outcomes: a NULL QVariant for blank text, nullopt for text not in the display format,
// otherwise the stored form. In date-time mode a text in the short date format alone is accepted
// as that day at midnight.
std::optional<QVariant> DateEdit::storedValue() const
{
    const QString text = m_edit->text().trimmed();
    if (text.isEmpty())
        return QVariant();
    if (m_mode == Mode::Date) {
        const QDate date = QDate::fromString(text, displayFormat());
        if (!date.isValid())
            return std::nullopt;
        return StoredFormat::dateValue(date);
    }
    QDateTime dateTime = QDateTime::fromString(text, displayFormat());
    if (!dateTime.isValid()) {
        // A date alone stands for its midnight.
        const QDate date = QDate::fromString(text, DisplayFormats::current().shortDateFormat);
        if (!date.isValid())
            return std::nullopt;
        dateTime = date.startOfDay();
    }
    return StoredFormat::dateTimeValue(dateTime);
}

// Worked case: field top 700 and bottom 719, popup 250×200, screen 0..1023 by 0..767. Below, the
// popup would start at 720 and run past 768; the 700 pixels above beat the 48 below, so y = 500,
// which lies within 0..568. x = min(900, 1024−250 = 774) = 774.
QPoint DateEdit::popupPosition(const QRect& field, const QSize& popup, const QRect& screen)
{
    // Below the field; where that room is too short, above it when the room there is larger.
    int y = field.bottom() + 1;
    if (y + popup.height() > screen.bottom() + 1 && field.top() - screen.top() > screen.bottom() + 1 - y)
        y = field.top() - popup.height();
    // Never off the screen: its top edge wins over its bottom edge for a popup taller than it.
    y = std::max(std::min(y, screen.bottom() + 1 - popup.height()), screen.top());
    int x = std::min(field.left(), screen.right() + 1 - popup.width());
    x = std::max(x, screen.left());
    return {x, y};
}

void DateEdit::showCalendar()
{
    // The menu lives on the stack and exec blocks until it closes, so the lambda's captures by
    // reference stay valid.
    QMenu popup(this);
    auto* calendar = new QCalendarWidget(&popup);
    Language::nameCalendar(calendar);
    // The current text preselects its day when it reads as a date; otherwise the calendar keeps
    // its default.
    const auto current = storedValue();
    if (current && !current->isNull()) {
        if (const auto date = StoredFormat::parseDate(current->toString()))
            calendar->setSelectedDate(*date);
    }
    auto* action = new QWidgetAction(&popup);
    action->setDefaultWidget(calendar);
    popup.addAction(action);
    // Activating a day writes it in the display format (at midnight for a date-time), closes the
    // menu and emits edited by hand, since setText raises no textEdited.
    connect(calendar, &QCalendarWidget::activated, &popup, [&](const QDate& date) {
        QString text = date.toString(DisplayFormats::current().shortDateFormat);
        if (m_mode == Mode::DateTime)
            text = QDateTime(date, QTime(0, 0)).toString(displayFormat());
        m_edit->setText(text);
        popup.close();
        emit edited();
    });
    // On the screen the field is on, wherever the field sits on it.
    const QRect field(mapToGlobal(QPoint(0, 0)), size());
    popup.exec(popupPosition(field, popup.sizeHint(), screen()->availableGeometry()));
}
