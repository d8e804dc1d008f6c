#include "pages/record/ReportPainter.h"

#include <QFont>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Template units are 1/96 inch from the paper's top left corner.
constexpr double TemplateDpi = 96.0;

int alignment(ReportTemplate::Align align)
{
    switch (align) {
    case ReportTemplate::Align::Centre:
        return Qt::AlignHCenter;
    case ReportTemplate::Align::Right:
        return Qt::AlignRight;
    case ReportTemplate::Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

// The text is laid out in device pixels at its real point size, its box taken from template
// units to the device; only the frame is drawn in template units. A font shrunk to fit a
// scaled painter would reach Qt's shared font cache at a size no screen text should get.
void paintText(QPainter& painter, const ReportTemplate::Object& o)
{
    QFont font(o.font.family);
    font.setPointSizeF(o.font.pointSize);
    font.setBold(o.font.bold);
    font.setItalic(o.font.italic);
    font.setUnderline(o.font.underline);
    const QRectF box = o.box;
    const QRectF textBox = painter.transform().mapRect(box.adjusted(2, 1, -2, -1));
    painter.save();
    painter.resetTransform();
    painter.setFont(font);
    painter.drawText(textBox, alignment(o.align) | Qt::AlignVCenter | Qt::TextWordWrap, o.text);
    painter.restore();
    QPen pen(Qt::black);
    pen.setWidthF(o.frame.width);
    painter.setPen(pen);
    if (o.frame.left)
        painter.drawLine(box.topLeft(), box.bottomLeft());
    if (o.frame.top)
        painter.drawLine(box.topLeft(), box.topRight());
    if (o.frame.right)
        painter.drawLine(box.topRight(), box.bottomRight());
    if (o.frame.bottom)
        painter.drawLine(box.bottomLeft(), box.bottomRight());
}

} // namespace

namespace ReportPainter {

void applyLayout(const ReportTemplate& report, QPagedPaintDevice& device)
{
    const QPageSize size(report.pageSize(), QPageSize::Millimeter);
    device.setPageLayout(QPageLayout(size, report.landscape() ? QPageLayout::Landscape : QPageLayout::Portrait,
                                     report.margins(), QPageLayout::Millimeter));
}

bool paint(const ReportTemplate& report, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Qt's PDF output starts with a hairline pen of its own and is never told of a pen equal to
    // the painter's default one (black, one unit wide), so the frames would come out as
    // hairlines: the pen is handed over once before anything is drawn.
    painter.setPen(Qt::NoPen);
    painter.setPen(QPen(Qt::black));
    // The objects are placed on the paper, the printable area's offset taken back.
    const QRectF paper = device.pageLayout().fullRectPixels(device.logicalDpiX());
    const QRectF printable = device.pageLayout().paintRectPixels(device.logicalDpiX());
    painter.translate(paper.topLeft() - printable.topLeft());
    painter.scale(device.logicalDpiX() / TemplateDpi, device.logicalDpiY() / TemplateDpi);
    for (const ReportTemplate::Object& o : report.objects()) {
        painter.setPen(Qt::black);
        if (o.kind == ReportTemplate::Object::Kind::Line) {
            QPen pen(Qt::black);
            pen.setWidthF(o.frame.width);
            painter.setPen(pen);
            painter.drawLine(o.box.topLeft(), o.box.bottomRight());
        } else {
            paintText(painter, o);
        }
    }
    return painter.end();
}

bool writePdf(const ReportTemplate& report, const QString& path)
{
    QPdfWriter writer(path);
    writer.setResolution(300);
    applyLayout(report, writer);
    return paint(report, writer);
}

} // namespace ReportPainter
