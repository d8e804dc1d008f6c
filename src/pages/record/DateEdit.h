#pragma once
// A date (or date-time) edit that may be empty, which QDateEdit cannot be: a line edit in the
// configured short date format (plus the long time format for a date-time) with a calendar
// popup beside it. Empty text stands for NULL.
#include <QVariant>
#include <QWidget>

class QDateEdit;
class QLineEdit;
class QToolButton;

class DateEdit : public QWidget {
    Q_OBJECT
public:
    enum class Mode { Date, DateTime };

    explicit DateEdit(Mode mode = Mode::Date, QWidget* parent = nullptr);

    // Where the calendar popup of a field goes (global coordinates): below the field, its left
    // edge at the field's; above it when the room below on the screen is too short; moved back
    // onto the available screen where it would leave it at any side.
    static QPoint popupPosition(const QRect& field, const QSize& popup, const QRect& screen);

    // A QDateEdit (which always holds a date) of this object name with its calendar popup;
    // the calendar's month and day names follow the language, as this edit's calendar does.
    static QDateEdit* withCalendar(const QString& objectName, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QString text() const;
    // Sets the text without counting as an edit.
    void setText(const QString& text);

    // The display format now in force (Qt notation).
    QString displayFormat() const;
    // Shows a stored date ("yyyy-MM-dd") or date-time; NULL or empty shows nothing.
    void setStoredValue(const QVariant& stored);
    // The typed text as a stored value: NULL when empty, nothing when the text is not a date
    // in the display format.
    std::optional<QVariant> storedValue() const;

signals:
    // The user typed or picked a date.
    void edited();

private:
    void showCalendar();

    Mode m_mode;
    QLineEdit* m_edit;
    QToolButton* m_button;
};
