#pragma once
// The panel of the Tasks page where a task is scheduled as a recurring task of the current
// vehicle: its interval in days and in odometer units, whether it is active, OK and Cancel.
// The page opens it, reads it and closes it.
#include "modules/service/store/TaskPerformance.h"

#include <QGroupBox>

class QCheckBox;
class QLineEdit;
class QPushButton;

class RecurringTaskPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit RecurringTaskPanel(QWidget* parent = nullptr);

    // Shown with empty intervals, active.
    void open();

    QLineEdit* days() const { return m_days; }
    bool active() const;
    // The intervals and the active flag into the schedule; false after telling the user what
    // cannot be taken (both intervals empty, a day count that is no whole number, an
    // odometer interval that is no number).
    bool read(TaskPerformance::Schedule& schedule) const;
    QPushButton* ok() const { return m_ok; }
    QPushButton* cancel() const { return m_cancel; }

private:
    QLineEdit* m_days;
    QLineEdit* m_odometer;
    QCheckBox* m_active;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
