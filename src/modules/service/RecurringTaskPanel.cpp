/*
 * A group box, hidden when built, holding two line edits for the day and odometer intervals, an
 * active check box, and OK and Cancel in a form. open() clears the intervals, checks active and
 * shows the box. read() validates the fields and fills a TaskPerformance::Schedule, stopping at
 * the first field it refuses.
 */
#include "modules/service/RecurringTaskPanel.h"

#include "pages/record/CalculatorInput.h"
#include "pages/record/Refusal.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

RecurringTaskPanel::RecurringTaskPanel(QWidget* parent) : QGroupBox(tr_("task_recurring"), parent)
{
    setObjectName(QStringLiteral("pnMakeService2"));
    m_days = new QLineEdit(this);
    m_days->setObjectName(QStringLiteral("edMakePMDay"));
    m_odometer = new QLineEdit(this);
    m_odometer->setObjectName(QStringLiteral("edMakePMOdometer"));
    m_active = new QCheckBox(tr_("task_recurringactive"), this);
    m_active->setObjectName(QStringLiteral("ecbMakePMActive"));
    m_ok = new QPushButton(tr_("task_ok"), this);
    m_ok->setObjectName(QStringLiteral("btnCreateServiceOK2"));
    m_cancel = new QPushButton(tr_("task_cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCreateServiceCancel2"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    auto* form = new QFormLayout(this);
    form->addRow(tr_("task_freqday"), m_days);
    form->addRow(tr_("task_freqodo"), m_odometer);
    form->addRow(QString(), m_active);
    form->addRow(buttons);
    setVisible(false);
}

void RecurringTaskPanel::open()
{
    m_days->clear();
    m_odometer->clear();
    m_active->setChecked(true);
    setVisible(true);
}

bool RecurringTaskPanel::active() const
{
    return m_active->isChecked();
}

bool RecurringTaskPanel::read(TaskPerformance::Schedule& schedule) const
{
    // Either interval may be empty, but not both; msg_37 is shown and nothing is read.
    if (m_days->text().trimmed().isEmpty() && m_odometer->text().trimmed().isEmpty()) {
        Dialogs::instance().error(tr_("msg_85"), tr_("msg_37"));
        return false;
    }
    // Cleared first, so a schedule reused from an earlier read does not keep an old day count when
    // the day field is now empty.
    schedule.days.reset();
    if (!m_days->text().trimmed().isEmpty()) {
        // Days must be a whole number from 0 to 1000000, so 0 is accepted. An empty result means
        // the input was refused, and read stops.
        schedule.days = CalculatorInput::wholeNumber(m_days, QStringLiteral("task_freqday"), 0, 1000000);
        if (!schedule.days)
            return false;
    }
    // An empty odometer field leaves the odometer interval empty. A typed number is taken, and
    // below it a negative one such as -5 is refused through Refusal::refuse, whose result read
    // returns.
    if (!CalculatorInput::optionalNumber(m_odometer, QStringLiteral("task_freqodo"), schedule.odometer))
        return false;
    if (schedule.odometer && *schedule.odometer < 0)
        return Refusal::refuse(m_odometer, Refusal::negative(tr_("task_freqodo"), m_odometer->text()));
    // The active flag is taken only once both intervals have passed.
    schedule.active = active();
    return true;
}
