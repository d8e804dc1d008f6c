#pragma once
// The odometer offset calculator of the Settings page: the actual reading and the one the
// odometer shows give the offset (two decimals). Calculate checks the two inputs and shows
// the offset; Apply writes the three texts to the configuration file and tells what it did;
// typing writes nothing.
// The edits start with the values the file holds.
#include <QObject>
#include <QString>

class QLineEdit;
class QWidget;

class OdometerOffsetCalculator : public QObject {
    Q_OBJECT
public:
    // The captions of the two inputs, which also name them in a refusal.
    static const QString ActualCaption;
    static const QString ShownCaption;
    static const QString OffsetCaption;

    // The edits are made with the page as their parent; the page places them.
    explicit OdometerOffsetCalculator(QWidget* page);

    QLineEdit* actual() const { return m_actual; }
    QLineEdit* shown() const { return m_shown; }
    QLineEdit* offset() const { return m_offset; }

    // Shows the offset of the two inputs, or refuses the input that cannot give one.
    void calculate();
    // Writes the three texts to the configuration file, then says so and when the fill-ups'
    // figures follow.
    void apply();

private:
    QLineEdit* m_actual = nullptr;
    QLineEdit* m_shown = nullptr;
    QLineEdit* m_offset = nullptr;
};
