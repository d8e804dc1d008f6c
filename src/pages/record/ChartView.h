#pragma once
// A chart of the pages (Qt Charts) that shows one of the series a page declares at a time:
// a line, bars or a pie over a list of points (rules/ChartPoint: X, Y and a label).
//
// A line stands its points at their X values and writes each point's label under the bottom
// axis at its X; bars stand one bar per point in their order, each labelled under it; a pie
// has no axes and makes one slice per point, named by its label. The value marks are texts
// this class makes in the series' number format (the fixed formats of the pages, which Qt's
// point labels cannot take) and draws above each point, or as the slices' labels; one switch
// shows and hides them.
//
//   ChartDecl d;
//   d.objectName = QStringLiteral("Chart4");
//   d.series = {ChartSeriesDecl::line(QStringLiteral("ChartFuelConsumption")).colour(0x3E3EFF),
//               ChartSeriesDecl::pie(QStringLiteral("ChartExpenseDistribution"))
//                   .marks(MarkFormat::significant(9).withLabel())};
//   auto* chart = new ChartView(d, parent);
//   chart->setPoints(QStringLiteral("ChartFuelConsumption"), {{1, 5.1, "2024-03-01"}, {3, 6.2, "2024-03-20"}});
//   chart->setTitle(tr_("qr_type_0"));
//   chart->setMarksVisible(box->isChecked());
//   chart->clearPoints(); // nothing drawn until the next setPoints
//
// A picture of the chart as it stands on screen is the widget's grab().
#include "rules/ChartPoint.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtCharts/QChartView>

class QGraphicsSimpleTextItem;

// How a value mark reads: the value with a number of significant digits ("%.9g": 1/3 reads
// "0.333333333") or of decimals ("0.00"), with the configured decimal separator, after the
// point's label and a blank when withLabel ("A 80.00").
struct MarkFormat {
    enum class Digits { Significant, Decimals };
    Digits digits = Digits::Significant;
    int precision = 9;
    bool label = false;

    static MarkFormat significant(int digits) { return {Digits::Significant, digits, false}; }
    static MarkFormat decimals(int decimals) { return {Digits::Decimals, decimals, false}; }
    MarkFormat withLabel() const
    {
        MarkFormat f = *this;
        f.label = true;
        return f;
    }
    // The mark of a point with the given decimal separator.
    QString text(const ChartPoint& point, QChar decimalSeparator) const;
};

enum class ChartKind { Line, Bar, Pie };

struct ChartSeriesDecl {
    QString name; // the series' object name ("ChartFuelConsumption")
    ChartKind kind = ChartKind::Line;
    int lineWidth = 2;
    quint32 bgr = 0;       // its colour, $BBGGRR
    bool hasColour = false; // false: the chart's own colours
    bool pointsVisible = false;
    MarkFormat markFormat = MarkFormat::significant(9);

    static ChartSeriesDecl line(const QString& name) { return {name, ChartKind::Line}; }
    static ChartSeriesDecl bar(const QString& name) { return {name, ChartKind::Bar}; }
    static ChartSeriesDecl pie(const QString& name) { return {name, ChartKind::Pie}; }
    ChartSeriesDecl& width(int pixels)
    {
        lineWidth = pixels;
        return *this;
    }
    ChartSeriesDecl& colour(quint32 colourBgr)
    {
        bgr = colourBgr;
        hasColour = true;
        return *this;
    }
    ChartSeriesDecl& withPoints()
    {
        pointsVisible = true;
        return *this;
    }
    ChartSeriesDecl& marks(const MarkFormat& format)
    {
        markFormat = format;
        return *this;
    }
};

struct ChartDecl {
    QString objectName; // "Chart4"
    QList<ChartSeriesDecl> series;
    int titlePointSize = 0; // 0: the chart's own
    bool legend = false;    // at the bottom, showing the series' title
};

class ChartView : public QChartView {
    Q_OBJECT
public:
    explicit ChartView(ChartDecl decl, QWidget* parent = nullptr);
    ~ChartView() override;

    // The points on the named series, which becomes the one shown; the points of before go.
    // Throws AppError for a series the chart does not declare.
    void setPoints(const QString& series, QList<ChartPoint> points);
    // The points go and nothing is drawn (the series stays chosen).
    void clearPoints();
    // The chart's title; empty hides it.
    void setTitle(const QString& title);
    // The value marks of every series shown or hidden.
    void setMarksVisible(bool on);
    // The legend, and the title the series carry in it.
    void setLegendVisible(bool on);
    void setSeriesTitle(const QString& title);

    // What the chart holds and shows.
    const QString& activeSeries() const { return m_active; }
    const QList<ChartPoint>& points() const { return m_points; }
    QString title() const;
    // The marks made for the points, in their order, and those on screen now.
    QStringList markTexts() const;
    QStringList shownMarkTexts() const;
    // The labels written under the bottom axis, in the points' order (none for a pie).
    QStringList axisLabels() const;

private:
    const ChartSeriesDecl& seriesDecl(const QString& name) const;
    void rebuild();
    void buildXY(const ChartSeriesDecl& decl);
    void buildPie(const ChartSeriesDecl& decl);
    // Our texts beside the points and under the axis follow the plot area.
    void placeTexts();
    void dropTexts();

    ChartDecl m_decl;
    QString m_active;
    QList<ChartPoint> m_points;
    QString m_seriesTitle;
    bool m_marksVisible = true;
    QAbstractSeries* m_series = nullptr;
    QList<QGraphicsSimpleTextItem*> m_marks;
    QList<QGraphicsSimpleTextItem*> m_axisLabels;
};
