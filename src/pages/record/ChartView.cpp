/*
 * Builds and redraws a Qt chart from the declared series and the points set. setPoints and
 * clearPoints end in rebuild, which drops the previous series, axes and hand-made texts, then
 * builds a pie (slice labels as marks) or an XY series with a value Y axis, hidden X labels and
 * one mark and one axis label per point. placeTexts positions those texts from the plot area after
 * each rebuild and whenever the plot area changes. Title, legend, series title and marks are
 * changed in place without a rebuild.
 */
#include "pages/record/ChartView.h"

#include "data/AppError.h"
#include "data/DisplayFormats.h"
#include "pages/record/RowColouring.h"

#include <QFontMetrics>
#include <QGraphicsSimpleTextItem>
#include <QPen>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <utility>

namespace {

// The marks stand this far above their points, the axis labels this far under the plot area.
constexpr qreal markDistance = 5;
constexpr qreal labelDistance = 4;
// The least room between two labels under the axis; a label closer to the one before it
// is left out, so that the labels shown stay readable.
constexpr qreal labelGap = 6;

// A range that shows every value, never an empty one.
std::pair<qreal, qreal> spanOf(qreal low, qreal high)
{
    // Equal ends would give an axis with no width: all values 5 give 4 to 6.
    if (low == high)
        return {low - 1, high + 1};
    return {low, high};
}

} // namespace

QString MarkFormat::text(const ChartPoint& point, QChar decimalSeparator) const
{
    // 'g' counts significant digits and 'f' decimals, both written with a point, which the next
    // line swaps: 2.5 with two decimals and ',' reads "2,50".
    QString number = QString::number(point.y, digits == Digits::Significant ? 'g' : 'f', precision);
    if (decimalSeparator != QLatin1Char('.'))
        number.replace(QLatin1Char('.'), decimalSeparator);
    return label ? point.label + QLatin1Char(' ') + number : number;
}

ChartView::ChartView(ChartDecl decl, QWidget* parent) : QChartView(new QChart, parent), m_decl(std::move(decl))
{
    setObjectName(m_decl.objectName);
    setRenderHint(QPainter::Antialiasing);
    QChart* c = chart();
    c->legend()->setAlignment(Qt::AlignBottom);
    c->legend()->setVisible(m_decl.legend);
    if (m_decl.titlePointSize > 0) {
        QFont font = c->titleFont();
        font.setPointSize(m_decl.titlePointSize);
        c->setTitleFont(font);
    }
    // The marks and axis labels are scene items placed by hand, so a resize that moves the plot
    // area must place them again.
    connect(c, &QChart::plotAreaChanged, this, [this] { placeTexts(); });
}

ChartView::~ChartView() = default;

const ChartSeriesDecl& ChartView::seriesDecl(const QString& name) const
{
    for (const ChartSeriesDecl& s : m_decl.series)
        if (s.name == name)
            return s;
    throw AppError(ErrorClass::InvalidArgument, QStringLiteral("%1 has no series %2").arg(m_decl.objectName, name));
}

void ChartView::setPoints(const QString& series, QList<ChartPoint> points)
{
    // Called only for its throw: an undeclared series leaves m_active and the points as they were.
    seriesDecl(series);
    m_active = series;
    m_points = std::move(points);
    rebuild();
}

void ChartView::clearPoints()
{
    // m_active is kept, so rebuild draws nothing until setPoints brings points again.
    m_points.clear();
    rebuild();
}

void ChartView::setTitle(const QString& title)
{
    chart()->setTitle(title);
}

QString ChartView::title() const
{
    return chart()->title();
}

void ChartView::setLegendVisible(bool on)
{
    chart()->legend()->setVisible(on);
}

void ChartView::setSeriesTitle(const QString& title)
{
    m_seriesTitle = title;
    // Before any points there is no series; rebuild then names it from m_seriesTitle.
    if (m_series)
        m_series->setName(title);
    // The bar set carries its own label in the legend, so it is renamed too.
    if (auto* bars = qobject_cast<QBarSeries*>(m_series))
        for (QBarSet* set : bars->barSets())
            set->setLabel(title);
}

void ChartView::setMarksVisible(bool on)
{
    m_marksVisible = on;
    // Stored for series built later; the marks on screen and a pie's slice labels change at once.
    for (QGraphicsSimpleTextItem* mark : std::as_const(m_marks))
        mark->setVisible(on);
    if (auto* pie = qobject_cast<QPieSeries*>(m_series))
        for (QPieSlice* slice : pie->slices())
            slice->setLabelVisible(on);
}

QStringList ChartView::markTexts() const
{
    QStringList texts;
    // A pie's marks are its slice labels; m_marks stays empty for a pie.
    if (const auto* pie = qobject_cast<const QPieSeries*>(m_series)) {
        for (const QPieSlice* slice : pie->slices())
            texts << slice->label();
        return texts;
    }
    for (const QGraphicsSimpleTextItem* mark : m_marks)
        texts << mark->text();
    return texts;
}

QStringList ChartView::shownMarkTexts() const
{
    QStringList texts;
    if (const auto* pie = qobject_cast<const QPieSeries*>(m_series)) {
        for (const QPieSlice* slice : pie->slices())
            if (slice->isLabelVisible())
                texts << slice->label();
        return texts;
    }
    for (const QGraphicsSimpleTextItem* mark : m_marks)
        if (mark->isVisible())
            texts << mark->text();
    return texts;
}

QStringList ChartView::axisLabels() const
{
    QStringList texts;
    for (const QGraphicsSimpleTextItem* label : m_axisLabels)
        texts << label->text();
    return texts;
}

void ChartView::dropTexts()
{
    // The texts are children of the chart and are deleted here before new ones are made; deleting
    // a graphics item also takes it off the scene.
    qDeleteAll(m_marks);
    m_marks.clear();
    qDeleteAll(m_axisLabels);
    m_axisLabels.clear();
}

void ChartView::rebuild()
{
    dropTexts();
    QChart* c = chart();
    c->removeAllSeries();
    // removeAllSeries deletes the series, so the pointer is cleared before anything reads it.
    m_series = nullptr;
    for (QAbstractAxis* axis : c->axes()) {
        // Hidden first: a removed axis' lines and labels otherwise stay drawn under a pie.
        axis->setVisible(false);
        // removeAxis only releases the axis from the chart; it is deleted on the next line.
        c->removeAxis(axis);
        delete axis;
    }
    // Plain margins; buildXY widens the bottom one for the axis labels, a pie keeps these.
    c->setMargins(QMargins(8, 8, 8, 8));
    if (m_active.isEmpty() || m_points.isEmpty())
        return;
    const ChartSeriesDecl& decl = seriesDecl(m_active);
    if (decl.kind == ChartKind::Pie)
        buildPie(decl);
    else
        buildXY(decl);
    // Both builders set m_series, so it is not null here.
    m_series->setObjectName(decl.name);
    m_series->setName(m_seriesTitle);
    placeTexts();
}

void ChartView::buildPie(const ChartSeriesDecl& decl)
{
    const QChar separator = DisplayFormats::current().decimalSeparator;
    auto* pie = new QPieSeries;
    for (const ChartPoint& p : std::as_const(m_points)) {
        // The slice label is the mark, with the same format and separator as the marks of a line
        // or bars.
        QPieSlice* slice = pie->append(decl.markFormat.text(p, separator), p.y);
        slice->setLabelPosition(QPieSlice::LabelOutside);
        slice->setLabelVisible(m_marksVisible);
    }
    m_series = pie;
    chart()->addSeries(pie);
}

void ChartView::buildXY(const ChartSeriesDecl& decl)
{
    QChart* c = chart();
    const QChar separator = DisplayFormats::current().decimalSeparator;
    const QColor colour = decl.hasColour ? RowColouring::toColor(decl.bgr) : QColor();
    // Starting at 0 keeps zero inside the Y range: points 3 and 7 give 0 to 7, points -2 and -5
    // give -5 to 0.
    qreal lowY = 0;
    qreal highY = 0;
    for (const ChartPoint& p : std::as_const(m_points)) {
        lowY = std::min(lowY, qreal(p.y));
        highY = std::max(highY, qreal(p.y));
    }

    QAbstractAxis* xAxis = nullptr;
    if (decl.kind == ChartKind::Line) {
        auto* line = new QLineSeries;
        QPen pen = line->pen();
        pen.setWidth(decl.lineWidth);
        if (colour.isValid())
            pen.setColor(colour);
        line->setPen(pen);
        line->setPointsVisible(decl.pointsVisible);
        // Safe because rebuild returns before building when there are no points.
        qreal lowX = m_points.first().x;
        qreal highX = lowX;
        for (const ChartPoint& p : std::as_const(m_points)) {
            line->append(p.x, p.y);
            lowX = std::min(lowX, qreal(p.x));
            highX = std::max(highX, qreal(p.x));
        }
        auto* axis = new QValueAxis;
        const auto [from, to] = spanOf(lowX, highX);
        // Room at both ends, so that the first and last labels and marks fit.
        const qreal pad = (to - from) * 0.04;
        axis->setRange(from - pad, to + pad);
        xAxis = axis;
        m_series = line;
    } else {
        auto* bars = new QBarSeries;
        auto* set = new QBarSet(m_seriesTitle);
        if (colour.isValid())
            set->setColor(colour);
        QStringList categories;
        for (const ChartPoint& p : std::as_const(m_points)) {
            *set << p.y;
            // The categories are only 1, 2, 3 and so on; the labels shown under the axis are the
            // points' own.
            categories << QString::number(categories.size() + 1);
        }
        bars->append(set);
        auto* axis = new QBarCategoryAxis;
        axis->append(categories);
        xAxis = axis;
        m_series = bars;
    }
    // The labels under the axis are ours (they may repeat, which Qt's category axes refuse).
    xAxis->setLabelsVisible(false);
    auto* yAxis = new QValueAxis;
    // With every value 0 spanOf gives -1 to 1; ten percent of the span is then added on top, so 0
    // to 7 becomes 0 to 7.7 before applyNiceNumbers rounds it to even ticks.
    const auto [from, to] = spanOf(lowY, highY);
    yAxis->setRange(from, to + (to - from) * 0.1); // room for the marks above the highest point
    yAxis->applyNiceNumbers();
    c->addSeries(m_series);
    c->addAxis(xAxis, Qt::AlignBottom);
    c->addAxis(yAxis, Qt::AlignLeft);
    // The series and both axes are on the chart before attachAxis links them.
    m_series->attachAxis(xAxis);
    m_series->attachAxis(yAxis);
    // The bottom margin leaves one line of the widget's font, plus room, under the plot for the
    // axis labels.
    c->setMargins(QMargins(8, 8, 8, QFontMetrics(font()).height() + 12));

    for (const ChartPoint& p : std::as_const(m_points)) {
        // One mark and one label per point, in point order, so index i of m_marks, m_axisLabels
        // and m_points is the same point; placeTexts relies on that.
        auto* mark = new QGraphicsSimpleTextItem(decl.markFormat.text(p, separator), c);
        mark->setVisible(m_marksVisible);
        m_marks << mark;
        m_axisLabels << new QGraphicsSimpleTextItem(p.label, c);
    }
}

void ChartView::placeTexts()
{
    // A pie has no marks of its own and stops here, as does an empty chart.
    if (!m_series || m_marks.isEmpty())
        return;
    QChart* c = chart();
    const QRectF plot = c->plotArea();
    const bool bars = qobject_cast<QBarSeries*>(m_series) != nullptr;
    // Far to the left, so the first label with text always has room.
    qreal lastRight = -1e300;
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const ChartPoint& p = m_points.at(i);
        // A bar stands at its index in category coordinates (0, 1, 2), a line point at its X.
        const QPointF at = c->mapToPosition(QPointF(bars ? qreal(i) : p.x, p.y), m_series);
        QGraphicsSimpleTextItem* mark = m_marks.at(i);
        const QRectF markRect = mark->boundingRect();
        mark->setPos(at.x() - markRect.width() / 2, at.y() - markRect.height() - markDistance);
        QGraphicsSimpleTextItem* label = m_axisLabels.at(i);
        const QRectF labelRect = label->boundingRect();
        const qreal left = at.x() - labelRect.width() / 2;
        label->setPos(left, plot.bottom() + labelDistance);
        // Labels are dropped from left to right: with a gap of 6, a label starting at 100 after a
        // shown one ending at 97 is hidden, and the next label is compared with that shown one,
        // since a hidden or empty label does not move lastRight.
        const bool room = left >= lastRight + labelGap;
        label->setVisible(room && !p.label.isEmpty());
        if (label->isVisible())
            lastRight = left + labelRect.width();
    }
}
