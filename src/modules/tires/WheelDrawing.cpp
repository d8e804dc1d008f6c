#include "modules/tires/WheelDrawing.h"

#include <QPainter>

namespace {

// Each axle's row holds its positions' numbers and, under them, its wheels, so that no wheel
// covers the number of the position behind it.
constexpr int LabelHeight = 12;
constexpr int WheelTop = LabelHeight + 1; // from the row's top
constexpr int WheelWidth = 16;
constexpr int WheelHeight = WheelDrawing::RowHeight - WheelTop - 2;
constexpr int InnerGap = 28;  // from an outer wheel to the inner one beside it
constexpr int SideGap = 144;  // from the left outer wheel to the right outer one
constexpr int Left = 20;

// The x of a position's wheel within its row: left outer, left inner, right inner, right outer.
int wheelX(int position)
{
    switch (position % 4) {
    case 1:
        return Left;
    case 2:
        return Left + InnerGap;
    case 3:
        return Left + SideGap - InnerGap;
    default:
        return Left + SideGap;
    }
}

} // namespace

WheelDrawing::WheelDrawing(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tireconfigdrawing"));
    setFixedSize(sizeHint());
}

void WheelDrawing::setConfiguration(const MountPosition::Configuration& configuration)
{
    m_configuration = configuration;
    update();
}

void WheelDrawing::setMark(int position)
{
    m_mark = position;
    update();
}

QSize WheelDrawing::sizeHint() const
{
    return {2 * Left + SideGap + WheelWidth, MountPosition::Axles * RowHeight};
}

QRect WheelDrawing::wheelRect(int position)
{
    const int row = (MountPosition::axleOf(position) - 1) * RowHeight;
    return {wheelX(position), row + WheelTop, WheelWidth, WheelHeight};
}

QRect WheelDrawing::labelRect(int position)
{
    const int row = (MountPosition::axleOf(position) - 1) * RowHeight;
    return {wheelX(position) - 6, row, WheelWidth + 12, LabelHeight};
}

void WheelDrawing::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (int k = 1; k <= MountPosition::Axles; ++k) {
        const MountPosition::Axle& axle = m_configuration[std::size_t(k - 1)];
        const int middle = wheelRect(MountPosition::leftOuter(k)).center().y();
        const int barLeft = Left + WheelWidth;
        const int barWidth = SideGap - WheelWidth;
        if (axle.enabled)
            p.fillRect(barLeft, middle - 2, barWidth, 4, Qt::black);
        if (axle.drive)
            p.fillRect(barLeft + barWidth / 2 - 20, middle - 9, 40, 5, QColor(0, 160, 0));
        if (axle.steer)
            p.fillRect(barLeft + barWidth / 2 - 20, middle + 5, 40, 5, QColor(220, 0, 0));
        for (int n = MountPosition::leftOuter(k); n <= MountPosition::rightOuter(k); ++n) {
            const QRect wheel = wheelRect(n);
            p.setPen(Qt::darkGray);
            p.drawText(labelRect(n), Qt::AlignCenter, QString::number(n));
            p.setPen(Qt::NoPen);
            if (MountPosition::wheelShown(m_configuration, n)) {
                p.setBrush(QColor(0x80, 0x80, 0x80));
                p.drawRoundedRect(wheel, 4, 4);
            }
            if (n == m_mark) {
                p.setBrush(QColor(230, 0, 0));
                p.drawEllipse(QPoint(wheel.center().x(), middle), 6, 6);
            }
        }
    }
}
