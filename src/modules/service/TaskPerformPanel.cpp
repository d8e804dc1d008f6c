/*
 * Builds the hidden panel in which a catalogue task is performed once: a date editor, an odometer
 * field, a closed check box, a disabled pair of type radios and OK and Cancel. open fills the day
 * and odometer, clears the closed flag and shows the panel. read then checks the inputs and copies
 * them into a TaskPerformance::Performance, showing a message and returning false at the first
 * input it cannot take. day tells an empty day (an invalid QDate) apart from unreadable text
 * (nullopt), and read relies on that difference.
 */
#include "modules/service/TaskPerformPanel.h"

#include "data/StoredFormat.h"
#include "pages/record/CalculatorInput.h"
#include "pages/record/DateEdit.h"
#include "pages/record/Refusal.h"
#include "data/DisplayFormats.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TaskPerformPanel::TaskPerformPanel(QWidget* parent) : QGroupBox(tr_("task_perform"), parent)
{
    setObjectName(QStringLiteral("pnMakeService1"));
    m_date = new DateEdit(DateEdit::Mode::Date, this);
    m_date->setObjectName(QStringLiteral("edMakeServiceDate1"));
    m_odometer = new QLineEdit(this);
    m_odometer->setObjectName(QStringLiteral("edMakeServiceOdometer1"));
    m_closed = new QCheckBox(tr_("task_closedtask"), this);
    m_closed->setObjectName(QStringLiteral("ecbMakeServiceClosed1"));
    // The type is the task's: shown, not chosen here.
    auto* types = new QGroupBox(tr_("task_type"), this);
    // Disabling the group disables both radios, so they only display the type set through
    // serviceType() and expenseType().
    types->setEnabled(false);
    m_service = new QRadioButton(tr_("task_type_service"), types);
    m_service->setObjectName(QStringLiteral("tt3"));
    m_expense = new QRadioButton(tr_("task_type_expense"), types);
    m_expense->setObjectName(QStringLiteral("tt4"));
    auto* typeRow = new QHBoxLayout(types);
    typeRow->addWidget(m_service);
    typeRow->addWidget(m_expense);
    m_ok = new QPushButton(tr_("task_ok"), this);
    m_ok->setObjectName(QStringLiteral("btnCreateServiceOK1"));
    m_cancel = new QPushButton(tr_("task_cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCreateServiceCancel1"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* form = new QFormLayout(this);
    form->addRow(tr_("task_date"), m_date);
    form->addRow(tr_("task_odometer"), m_odometer);
    form->addRow(QString(), m_closed);
    form->addRow(types);
    form->addRow(buttons);
    // The panel starts hidden; open is what shows it.
    setVisible(false);
}

void TaskPerformPanel::open(const QDate& day, const QString& odometer)
{
    m_date->setStoredValue(StoredFormat::dateValue(day));
    m_odometer->setText(odometer);
    // The closed flag is cleared on each open, so a tick from an earlier performance does not
    // carry over.
    m_closed->setChecked(false);
    setVisible(true);
}

bool TaskPerformPanel::closedTask() const
{
    return m_closed->isChecked();
}

std::optional<QDate> TaskPerformPanel::day() const
{
    const QString text = m_date->text().trimmed();
    // Empty or NULL text gives an invalid QDate, which is an accepted "no day" and not a refusal
    // (nullopt).
    if (text.isEmpty() || text.compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0)
        return QDate();
    const std::optional<QVariant> stored = m_date->storedValue();
    // No stored value means DateEdit could not read the text as a date; read refuses it.
    if (!stored)
        return std::nullopt;
    // A stored value that parseDate cannot read is also taken as no day rather than refused.
    return StoredFormat::parseDate(stored->toString()).value_or(QDate());
}

bool TaskPerformPanel::read(TaskPerformance::Performance& performance) const
{
    const QString odometerText = m_odometer->text().trimmed();
    const std::optional<QDate> typedDay = day();
    // Refused only when both are missing: an empty date and an empty odometer give msg_85, while a
    // day alone or an odometer alone passes.
    if (odometerText.isEmpty() && typedDay && !typedDay->isValid()) {
        Dialogs::instance().error(tr_("msg_85"), tr_("msg_37"));
        return false;
    }
    if (!typedDay)
        return Refusal::refuse(m_date, Refusal::notADate(tr_("task_date"), m_date->text(),
                                                         DisplayFormats::current().shortDateFormat));
    // The day and closed flag are set before the odometer is checked, so a false return can leave
    // performance partly filled.
    performance.day = *typedDay;
    performance.closed = closedTask();
    // A false from CalculatorInput::optionalNumber ends the read, and no further message is shown
    // here.
    if (!CalculatorInput::optionalNumber(m_odometer, QStringLiteral("task_odometer"), performance.odometer))
        return false;
    // Only values below zero are refused; an odometer of 0 passes.
    if (performance.odometer && *performance.odometer < 0)
        return Refusal::refuse(m_odometer, Refusal::negative(tr_("task_odometer"), odometerText));
    return true;
}
