#pragma once
// The data-version dot of the status bar: grey until the first check, green while no other
// connection has written to the database since the program's own last write, red when one has.
#include <QColor>
#include <QWidget>

class StatusDot : public QWidget {
    Q_OBJECT
public:
    enum class State { Unknown, Unchanged, ChangedElsewhere };

    explicit StatusDot(QWidget* parent = nullptr);

    State state() const { return m_state; }
    void setState(State state);
    QColor colour() const;

    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showHint();
    State m_state = State::Unknown;
    QString m_changedHint;
};
