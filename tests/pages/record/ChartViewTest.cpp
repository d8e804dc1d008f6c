// The shared chart: one declared series shown at a time, marks made in their number format,
// the points' labels under the axis, and the marks switch.
#include "pages/record/ChartView.h"

#include "data/AppError.h"
#include "data/DisplayFormats.h"
#include "support/ChartPointPrint.h"

#include <QApplication>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QtCharts/QAbstractSeries>
#include <QtCharts/QChart>

#include <gtest/gtest.h>

namespace {

// Builds a declaration with three series, one of each kind (line, bar, pie), under the names that
// setPoints takes. The line series declares no mark format, yet the tests below expect its marks
// as "5.1", "10" and "1". The bars round to two decimals. The pie puts each point's label before a
// nine-digit value.
ChartDecl decl()
{
    ChartDecl d;
    d.objectName = QStringLiteral("Chart9");
    // Only these three names are known to the view; any other name given to setPoints, such as
    // "area", throws AppError.
    d.series = {ChartSeriesDecl::line(QStringLiteral("line")).width(3).colour(0x3E3EFF).withPoints(),
                ChartSeriesDecl::bar(QStringLiteral("bars")).marks(MarkFormat::decimals(2)),
                ChartSeriesDecl::pie(QStringLiteral("pie")).marks(MarkFormat::significant(9).withLabel())};
    return d;
}

// The mark item of a text, among the chart's own items.
const QGraphicsSimpleTextItem* markItem(const ChartView& view, const QString& text)
{
    // Looks only at the chart's direct child items and returns the first simple text item whose
    // text matches exactly, or nullptr. Tests therefore give marks and labels texts that cannot
    // collide, such as "10" and "low".
    for (const QGraphicsItem* item : view.chart()->childItems())
        if (const auto* t = dynamic_cast<const QGraphicsSimpleTextItem*>(item); t && t->text() == text)
            return t;
    return nullptr;
}

// Each row runs one format against one point and one decimal separator without building a view, so
// the text rules are checked on their own.
TEST(ChartView, MarksInTheirNumberFormat)
{
    // 1/3 shows "0.333333333" under significant(9). 100 drops its trailing zeros to "100". The
    // 13-digit value, 1234567890123, goes past nine digits and switches to exponent form,
    // "1.23456789e+12".
    const ChartPoint third{1, 1.0 / 3, QStringLiteral("Fuel")};
    const ChartPoint hundred{2, 100, QStringLiteral("Tire")};
    const ChartPoint big{3, 1234567890123.0, QStringLiteral("Leasing")};
    const struct {
        MarkFormat format;
        const ChartPoint& point;
        QChar separator;
        const char* text;
    } cases[] = {
        {MarkFormat::significant(9), third, '.', "0.333333333"},
        {MarkFormat::significant(9), hundred, '.', "100"},
        {MarkFormat::significant(9), big, '.', "1.23456789e+12"},
        {MarkFormat::significant(9).withLabel(), hundred, '.', "Tire 100"},
        {MarkFormat::significant(9).withLabel(), third, ',', "Fuel 0,333333333"},
        {MarkFormat::decimals(2).withLabel(), ChartPoint{1, 80, QStringLiteral("A")}, '.', "A 80.00"},
        {MarkFormat::decimals(2), ChartPoint{1, 2.345, QString()}, ',', "2,35"},
    };
    // The expected text is streamed into the failure message, so a failing row can be told from
    // the others.
    for (const auto& c : cases)
        EXPECT_EQ(c.format.text(c.point, c.separator), QString::fromLatin1(c.text)) << c.text;
}

// Each setPoints replaces whatever series was shown before with the named one, so the chart never
// holds more than one.
TEST(ChartView, OneDeclaredSeriesAtATime)
{
    ChartView view(decl());
    EXPECT_EQ(view.objectName(), "Chart9");
    // Both points share one label, which shows that axis labels are kept per point and not made
    // unique.
    view.setPoints(QStringLiteral("line"), {{1, 5.1, "2024-01-05"}, {3, 6.2, "2024-01-05"}});
    EXPECT_EQ(view.activeSeries(), "line");
    // ASSERT and not EXPECT, because first() on an empty series list must not be reached.
    ASSERT_EQ(view.chart()->series().size(), 1);
    EXPECT_EQ(view.chart()->series().first()->objectName(), "line");
    EXPECT_EQ(view.chart()->series().first()->type(), QAbstractSeries::SeriesTypeLine);
    EXPECT_EQ(view.markTexts(), (QStringList{"5.1", "6.2"}));
    // Labels may repeat: two fill-ups of one day.
    EXPECT_EQ(view.axisLabels(), (QStringList{"2024-01-05", "2024-01-05"}));

    // The bars use decimals(2): 2 becomes "2.00" and 3.456 rounds to "3.46".
    view.setPoints(QStringLiteral("bars"), {{1, 2, "x"}, {2, 3.456, "y"}});
    ASSERT_EQ(view.chart()->series().size(), 1);
    EXPECT_EQ(view.chart()->series().first()->type(), QAbstractSeries::SeriesTypeBar);
    EXPECT_EQ(view.markTexts(), (QStringList{"2.00", "3.46"}));
    EXPECT_EQ(view.axisLabels(), (QStringList{"x", "y"}));

    // The pie uses significant(9).withLabel(): 20 with label "Fuel" gives "Fuel 20". A pie has no
    // axis, so it has no axis labels and the chart keeps no axes.
    view.setPoints(QStringLiteral("pie"), {{1, 20, "Fuel"}, {2, 80, "Tire"}});
    ASSERT_EQ(view.chart()->series().size(), 1);
    EXPECT_EQ(view.chart()->series().first()->type(), QAbstractSeries::SeriesTypePie);
    EXPECT_EQ(view.markTexts(), (QStringList{"Fuel 20", "Tire 80"}));
    EXPECT_TRUE(view.axisLabels().isEmpty());
    EXPECT_TRUE(view.chart()->axes().isEmpty());

    // clearPoints empties the points, the chart's series and the marks together.
    view.clearPoints();
    EXPECT_TRUE(view.points().isEmpty());
    EXPECT_TRUE(view.chart()->series().isEmpty());
    EXPECT_TRUE(view.markTexts().isEmpty());

    EXPECT_THROW(view.setPoints(QStringLiteral("area"), {{1, 1, "a"}}), AppError);
}

// The switch is a view-wide state and not a per-series one: set before any points exist, it still
// governs the series added later.
TEST(ChartView, TheMarksSwitchHidesAndShowsThemOnEverySeries)
{
    ChartView view(decl());
    view.setMarksVisible(false);
    view.setPoints(QStringLiteral("line"), {{1, 1, "a"}, {2, 2, "b"}});
    // shownMarkTexts holds only visible marks, while markTexts holds every mark made.
    EXPECT_TRUE(view.shownMarkTexts().isEmpty());
    view.setMarksVisible(true);
    EXPECT_EQ(view.shownMarkTexts(), (QStringList{"1", "2"}));
    // A new series made while marks are on shows its marks at once.
    view.setPoints(QStringLiteral("pie"), {{1, 1, "a"}});
    EXPECT_EQ(view.shownMarkTexts(), (QStringList{"a 1"}));
    view.setMarksVisible(false);
    EXPECT_TRUE(view.shownMarkTexts().isEmpty());
    // Hiding keeps the marks; they stay listed and are only made invisible.
    EXPECT_EQ(view.markTexts(), (QStringList{"a 1"}));
}

TEST(ChartView, MarksStandAboveTheirPointsAndLabelsUnderTheAxis)
{
    ChartView view(decl());
    // The view is sized, shown and given an event turn before measuring, so that the layout has
    // run and plotArea and mapToPosition give screen positions.
    view.resize(600, 400);
    view.show();
    view.setPoints(QStringLiteral("line"), {{1, 10, "low"}, {2, 90, "high"}});
    QApplication::processEvents();
    const QGraphicsSimpleTextItem* low = markItem(view, QStringLiteral("10"));
    const QGraphicsSimpleTextItem* high = markItem(view, QStringLiteral("90"));
    const QGraphicsSimpleTextItem* lowLabel = markItem(view, QStringLiteral("low"));
    ASSERT_TRUE(low && high && lowLabel);
    const QRectF plot = view.chart()->plotArea();
    const QPointF lowPoint = view.chart()->mapToPosition(QPointF(1, 10), view.chart()->series().first());
    // Scene y grows downward, so the mark's bottom edge having a smaller y than the point means
    // the mark stands wholly above it.
    EXPECT_LT(low->pos().y() + low->boundingRect().height(), lowPoint.y());
    // The mark is centred on its point to within one pixel.
    EXPECT_NEAR(low->pos().x() + low->boundingRect().width() / 2, lowPoint.x(), 1);
    // 90 maps higher on screen than 10, so its mark has the smaller y.
    EXPECT_LT(high->pos().y(), low->pos().y());
    EXPECT_LT(low->pos().x(), high->pos().x());
    // A label whose y lies past the plot area's bottom stands under the axis.
    EXPECT_GT(lowLabel->pos().y(), plot.bottom());
    EXPECT_TRUE(lowLabel->isVisible());
}

// The texts of the value axis that stand on screen (Qt's own axis labels).
QStringList shownAxisTexts(const ChartView& view)
{
    // Searches the whole scene for rich text items that are visible. The marks and labels are
    // simple text items, so they never show up here; only the axis texts do.
    QStringList texts;
    for (const QGraphicsItem* item : view.scene()->items())
        if (const auto* t = dynamic_cast<const QGraphicsTextItem*>(item); t && t->isVisible())
            texts << t->toPlainText();
    return texts;
}

TEST(ChartView, APieAfterALineShowsNoAxes)
{
    ChartView view(decl());
    view.resize(600, 400);
    view.show();
    view.setPoints(QStringLiteral("line"), {{1, 10, "low"}, {2, 80, "high"}});
    QApplication::processEvents();
    // "0.0" is expected among the value axis texts for the values 10 and 80. On failure the
    // message lists every visible text.
    ASSERT_TRUE(shownAxisTexts(view).contains(QStringLiteral("0.0"))) << shownAxisTexts(view).join(' ').toStdString();
    view.setPoints(QStringLiteral("pie"), {{1, 20, "Fuel"}, {2, 80, "Tire"}});
    QApplication::processEvents();
    EXPECT_TRUE(view.chart()->axes().isEmpty());
    // Leaving the axes list empty is not enough: the line's old axis texts must also be gone from
    // the screen.
    EXPECT_FALSE(shownAxisTexts(view).contains(QStringLiteral("0.0"))) << shownAxisTexts(view).join(' ').toStdString();
    // Emptied, and then a line again: its axes come back.
    view.clearPoints();
    // After clearPoints, a new line series must bring its axes back.
    view.setPoints(QStringLiteral("line"), {{1, 10, "low"}, {2, 80, "high"}});
    QApplication::processEvents();
    EXPECT_TRUE(shownAxisTexts(view).contains(QStringLiteral("0.0")));
}

TEST(ChartView, TheConfiguredDecimalSeparator)
{
    // The formats in force are saved so they can be put back for the tests that follow.
    const DisplayFormats saved = DisplayFormats::current();
    DisplayFormats comma = saved;
    comma.decimalSeparator = QLatin1Char(',');
    DisplayFormats::setCurrent(comma);
    ChartView view(decl());
    view.setPoints(QStringLiteral("line"), {{1, 2.5, "a"}});
    // The separator is restored before the check, yet the mark still reads "2,5". This shows that
    // mark texts are fixed when setPoints runs, not when they are read.
    DisplayFormats::setCurrent(saved);
    EXPECT_EQ(view.markTexts(), (QStringList{"2,5"}));
}

} // namespace
