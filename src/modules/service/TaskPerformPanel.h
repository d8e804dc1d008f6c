#pragma once
// The panel of the Tasks page where a task is performed once for the current vehicle: the day
// (may be empty), the odometer, whether the work is closed, the task type as the task says
// (shown, not chosen) and OK and Cancel. The page opens it, reads it and closes it.
#include "modules/service/store/TaskPerformance.h"

#include <QDate>
#include <QGroupBox>

#include <optional>

class DateEdit;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TaskPerformPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit TaskPerformPanel(QWidget* parent = nullptr);

    // Shown with the day and the vehicle's last odometer (text) filled in.
    void open(const QDate& day, const QString& odometer);

    DateEdit* date() const { return m_date; }
    QLineEdit* odometer() const { return m_odometer; }
    bool closedTask() const;
    QRadioButton* serviceType() const { return m_service; }
    QRadioButton* expenseType() const { return m_expense; }
    QPushButton* ok() const { return m_ok; }
    QPushButton* cancel() const { return m_cancel; }

    // The day typed: empty (or "NULL") is no day; absent for a text that is no date.
    std::optional<QDate> day() const;
    // The day, odometer and closed flag into the performance; false after telling the user
    // what cannot be taken (no day and no odometer, a day or odometer that is none).
    bool read(TaskPerformance::Performance& performance) const;

private:
    DateEdit* m_date;
    QLineEdit* m_odometer;
    QCheckBox* m_closed;
    QRadioButton* m_service;
    QRadioButton* m_expense;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
