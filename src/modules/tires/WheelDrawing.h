#pragma once
// The vehicle seen from above: one row per axle from the front, its bar while it exists, its
// outer wheels while it exists and its inner wheels while it is dual, a green bar on a driven
// and a red bar on a steering axle, each position's number above its wheel, and a red circle
// on the wheel of the selected mounted tire.
#include "rules/MountPosition.h"

#include <QWidget>

class WheelDrawing : public QWidget {
    Q_OBJECT
public:
    static constexpr int RowHeight = 40;

    explicit WheelDrawing(QWidget* parent = nullptr);

    void setConfiguration(const MountPosition::Configuration& configuration);
    const MountPosition::Configuration& configuration() const { return m_configuration; }
    // The marked position; 0: none.
    void setMark(int position);
    int mark() const { return m_mark; }

    QSize sizeHint() const override;

    // Where a position's wheel and its number are drawn; each number sits in its axle's row
    // above its wheel, clear of every wheel.
    static QRect wheelRect(int position);
    static QRect labelRect(int position);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    MountPosition::Configuration m_configuration{};
    int m_mark = 0;
};
