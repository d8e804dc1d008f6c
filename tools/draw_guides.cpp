// Draws the two guide pictures that the Settings page opens: how the consumption is computed
// from full tank to full tank (with a partial and a missed fill-up), and what the odometer
// offset does to the figures. The figures in them are computed by the program's own rules
// (FuelAverageRule, Calculators), and every word is the catalogue's, so the pictures say what
// the Fuel and Settings pages show. They are drawn in English into the doc folder, and in each
// language named after it from "<languages>/<code>.po" into "<doc>/<code>/", each with the
// numbers written in its language's separators ("1,010 km" in English, "1.010 km" in German).
// With --texts it
// also lists every text it draws, one line each: the picture's file, a TAB and the text (a line
// break inside a text written as "\n").
//
//   draw_guides [--texts] <doc folder> <languages folder> [<code>...]
#include "rules/Calculators.h"
#include "rules/ConsumptionMethod.h"
#include "rules/FuelAverageRule.h"
#include "rules/NumberMask.h"
#include "strings/Catalogue.h"
#include "strings/PoFile.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int Width = 1280;

const QColor Ink(0x20, 0x2a, 0x36);
const QColor Muted(0x5b, 0x66, 0x73);
const QColor Accent(0x00, 0x73, 0xaa); // the colour of the program's selected rows
const QColor Good(0x2e, 0x8b, 0x57);
const QColor Partial(0xe0, 0x9a, 0x1b);
const QColor Missed(0xc0, 0x39, 0x2b);
const QColor Paper(0xfb, 0xfc, 0xfd);
const QColor Band(0xea, 0xf2, 0xf8);

// Where the drawn texts are listed; none unless asked for.
QTextStream* listing = nullptr;

// The language whose pictures are drawn: its numbers take its separators ("1.010 km" and
// "1,01" in German).
QLocale& numbers()
{
    static QLocale locale(QLocale::English);
    return locale;
}

QChar decimalPoint()
{
    return numbers().decimalPoint().front();
}

QString number(double value, int decimals = 2)
{
    return NumberMask(decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, u'0'))
        .format(value, decimalPoint());
}

// Thousands grouped, as odometer values are easier to read.
QString odometer(double value)
{
    return numbers().toString(qint64(value));
}

QFont font(int pixelSize, bool bold = false)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

class Picture {
public:
    explicit Picture(int height) : m_image(Width, height, QImage::Format_RGB32), m_painter(&m_image)
    {
        m_image.fill(Paper);
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
    }

    QPainter& p() { return m_painter; }

    // Every text goes onto the picture through here, so that a listing names them all.
    void write(const QRect& box, int flags, const QString& text, QRect* used = nullptr)
    {
        m_texts.append(text);
        m_painter.drawText(box, flags, text, used);
    }
    void write(const QRectF& box, int flags, const QString& text)
    {
        m_texts.append(text);
        m_painter.drawText(box, flags, text);
    }
    const QStringList& texts() const { return m_texts; }

    void title(const QString& text, const QString& subtitle)
    {
        m_painter.fillRect(0, 0, Width, 86, Accent);
        m_painter.setPen(Qt::white);
        m_painter.setFont(font(30, true));
        write(QRect(40, 10, Width - 80, 44), Qt::AlignLeft | Qt::AlignVCenter, text);
        m_painter.setFont(font(17));
        write(QRect(40, 50, Width - 80, 28), Qt::AlignLeft | Qt::AlignVCenter, subtitle);
    }

    // Text in a box, wrapped; returns the height it took.
    int text(const QRect& box, const QString& text, int size = 16, const QColor& colour = Ink, bool bold = false,
             int flags = Qt::AlignLeft | Qt::AlignTop)
    {
        m_painter.setPen(colour);
        m_painter.setFont(font(size, bold));
        QRect used;
        write(box, flags | Qt::TextWordWrap, text, &used);
        return used.height();
    }

    // A list of points with round bullets; returns the y below it.
    int bullets(int x, int y, int width, const QStringList& points, int size = 16)
    {
        for (const QString& point : points) {
            m_painter.setPen(Qt::NoPen);
            m_painter.setBrush(Accent);
            m_painter.drawEllipse(QPointF(x + 5, y + size * 0.65), 4, 4);
            y += text(QRect(x + 18, y, width - 18, 200), point, size) + 8;
        }
        return y;
    }

    // A table with a shaded head row: each column as wide as its widest text, the room left
    // shared out evenly. Where the columns would not fit, the head's titles wrap at their spaces
    // onto a taller head row, and a table still too wide takes a smaller font. Returns the y
    // below the table.
    int table(const QRect& area, const QStringList& head, const std::vector<QStringList>& rows,
              const std::vector<QColor>& rowMarks)
    {
        const int rowHeight = 30;
        const int pad = 8;
        const int columns = int(head.size());
        bool wrapHead = false;
        int size = 14;
        std::vector<int> widths;
        for (;;) {
            widths = columnWidths(head, rows, size, wrapHead);
            int used = 0;
            for (int& w : widths)
                used += (w += 2 * pad);
            if (used <= area.width() || size <= 9)
                break;
            if (wrapHead)
                --size;
            wrapHead = true;
        }
        int used = 0;
        for (int w : widths)
            used += w;
        const int spare = std::max(0, area.width() - used) / columns;
        std::vector<int> lefts(columns);
        for (int c = 0, x = area.left(); c < columns; ++c) {
            widths[c] += spare;
            lefts[c] = x;
            x += widths[c];
        }
        const int headHeight = wrapHead ? rowHeight + QFontMetrics(font(size, true)).lineSpacing() : rowHeight;
        const auto cell = [&](int c, int top, int height) {
            return QRect(lefts[c] + pad, top, widths[c] - 2 * pad, height);
        };
        m_painter.fillRect(QRect(area.left(), area.top(), area.width(), headHeight), Band);
        m_painter.setFont(font(size, true));
        m_painter.setPen(Ink);
        for (int c = 0; c < columns; ++c)
            write(cell(c, area.top(), headHeight), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextWordWrap,
                               head.at(c));
        m_painter.setFont(font(size));
        int top = area.top() + headHeight;
        for (std::size_t r = 0; r < rows.size(); ++r, top += rowHeight) {
            m_painter.setPen(QPen(QColor(0xd5, 0xdd, 0xe5), 1));
            m_painter.drawLine(area.left(), top, area.right(), top);
            m_painter.fillRect(QRect(area.left(), top + 6, 4, rowHeight - 12), rowMarks.at(r));
            m_painter.setPen(Ink);
            for (int c = 0; c < columns; ++c)
                write(cell(c, top, rowHeight), Qt::AlignVCenter | Qt::AlignLeft, rows[r].value(c));
        }
        return top;
    }

    // A fuel pump mark: a round head in the fill-up's colour with its letter.
    void pumpMark(QPointF centre, const QColor& colour, const QString& letter)
    {
        m_painter.setPen(QPen(Qt::white, 3));
        m_painter.setBrush(colour);
        m_painter.drawEllipse(centre, 17, 17);
        m_painter.setPen(Qt::white);
        m_painter.setFont(font(16, true));
        write(QRectF(centre.x() - 17, centre.y() - 17, 34, 34), Qt::AlignCenter, letter);
    }

    // A bracket under a stretch of road with its caption below.
    void bracket(double left, double right, int y, const QColor& colour, const QStringList& lines, bool dashed = false)
    {
        QPen pen(colour, 3);
        if (dashed)
            pen.setStyle(Qt::DashLine);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        QPainterPath path;
        path.moveTo(left, y - 10);
        path.lineTo(left, y);
        path.lineTo(right, y);
        path.lineTo(right, y - 10);
        m_painter.drawPath(path);
        int lineY = y + 8;
        for (int i = 0; i < lines.size(); ++i) {
            m_painter.setPen(i == 0 ? colour : Ink);
            m_painter.setFont(font(i == 0 ? 16 : 15, i == 0));
            write(QRectF(left - 40, lineY, right - left + 80, 22), Qt::AlignHCenter | Qt::AlignTop,
                               lines.at(i));
            lineY += 22;
        }
    }

    bool save(const QString& path)
    {
        m_painter.end();
        if (listing)
            for (const QString& text : m_texts)
                *listing << path << '\t' << QString(text).replace(u'\n', QStringLiteral("\\n")) << '\n';
        return m_image.save(path, "PNG");
    }

private:
    // The widths of the columns' texts at the font size: the head's titles whole, or their
    // longest word when they wrap.
    static std::vector<int> columnWidths(const QStringList& head, const std::vector<QStringList>& rows, int size,
                                         bool wrapHead)
    {
        const QFontMetrics bold(font(size, true));
        const QFontMetrics plain(font(size));
        std::vector<int> widths;
        for (int c = 0; c < int(head.size()); ++c) {
            int width = 0;
            for (const QString& part : wrapHead ? head.at(c).split(u' ') : QStringList{head.at(c)})
                width = std::max(width, bold.horizontalAdvance(part));
            for (const QStringList& row : rows)
                width = std::max(width, plain.horizontalAdvance(row.value(c)));
            widths.push_back(width);
        }
        return widths;
    }

    QImage m_image;
    QPainter m_painter;
    QStringList m_texts;
};

struct Sample {
    double odometer;
    double quantity;
    bool full;
    bool missed;
};

// Five fill-ups of one vehicle: a start, a partial one, the full one that closes the first
// segment, a full one after a fill-up that was not recorded, and the full one that closes the
// second segment.
const Sample fillUps[] = {
    {10000, 40, true, false}, {10300, 15, false, false}, {10650, 30, true, false},
    {11500, 42, true, true},  {12100, 38, true, false},
};

std::vector<FillUp> computed(double offset, FuelAverageOutcome* outcome = nullptr)
{
    std::vector<FillUp> rows;
    qint64 id = 1;
    for (const Sample& s : fillUps)
        rows.push_back({id++, QStringLiteral("Diesel"), s.odometer, QString(), s.quantity, s.full, s.missed, {}, {}, {}});
    FuelAverageSettings settings;
    settings.offset = offset;
    settings.decimalSeparator = decimalPoint();
    settings.fuelType1 = QStringLiteral("Diesel");
    const FuelAverageOutcome result = FuelAverageRule::compute(rows, settings);
    if (outcome)
        *outcome = result;
    return rows;
}

bool drawFuelCalculation(const QString& path)
{
    FuelAverageOutcome outcome;
    const std::vector<FillUp> rows = computed(1.0, &outcome);
    const QString unit = ConsumptionMethod::unit(ConsumptionMethod::defaultMethod, QString(), QString());

    Picture pic(800);
    pic.title(tr_("set_btnFuelCalculation"), tr_("guide_fuel_subtitle").arg(unit));

    // The road: the odometer from the first to the last fill-up.
    const double left = 190, right = Width - 110, road = 230;
    const double first = fillUps[0].odometer, last = fillUps[std::size(fillUps) - 1].odometer;
    const auto x = [&](double odo) { return left + (odo - first) / (last - first) * (right - left); };
    QPainter& p = pic.p();
    p.setPen(QPen(QColor(0x9a, 0xa5, 0xb1), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(left - 30, road), QPointF(right + 30, road));
    p.setPen(QPen(Qt::white, 2, Qt::DashLine));
    p.drawLine(QPointF(left - 30, road), QPointF(right + 30, road));
    pic.text(QRect(20, int(road) + 12, 145, 22), tr_("fuel_odometer"), 15, Muted, true);
    pic.text(QRect(20, int(road) - 96, 145, 22), tr_("fuel_quantity"), 15, Muted, true);

    for (std::size_t i = 0; i < std::size(fillUps); ++i) {
        const Sample& s = fillUps[i];
        const QColor colour = s.missed ? Missed : s.full ? Good : Partial;
        const QString kind = s.missed ? tr_("fuel_missed") + QStringLiteral(" + ") + tr_("fuel_full")
                             : s.full ? tr_("fuel_full")
                                      : tr_("guide_fuel_partial").arg(tr_("fuel_full"));
        const QPointF at(x(s.odometer), road - 50);
        p.setPen(QPen(colour, 2));
        p.drawLine(at + QPointF(0, 17), QPointF(at.x(), road - 6));
        pic.pumpMark(at, colour, QString::number(i + 1));
        // Room for the kind on up to two lines above the quantity, below the title.
        pic.text(QRect(int(at.x()) - 110, int(road) - 140, 220, 66), kind + QStringLiteral("\n") + number(s.quantity) + QStringLiteral(" l"),
                 15, colour, true, Qt::AlignHCenter | Qt::AlignBottom);
        pic.text(QRect(int(at.x()) - 70, int(road) + 12, 140, 22), odometer(s.odometer), 15, Ink, false, Qt::AlignHCenter);
    }

    // The segments, with the figures the rule gave the fill-ups that close them.
    const FillUp& closeFirst = rows[2];
    const FillUp& closeSecond = rows[4];
    pic.bracket(x(fillUps[0].odometer), x(fillUps[2].odometer), int(road) + 58, Good,
                {tr_("guide_fuel_segment").arg(QStringLiteral("1"), odometer(fillUps[0].odometer), odometer(fillUps[2].odometer)),
                 QStringLiteral("%1 km, %2 l + %3 l = %4 l").arg(odometer(fillUps[2].odometer - fillUps[0].odometer),
                                                                  number(fillUps[1].quantity), number(fillUps[2].quantity),
                                                                  number(fillUps[1].quantity + fillUps[2].quantity)),
                 QStringLiteral("%1 / %2 × 100 = %3 %4")
                     .arg(number(fillUps[1].quantity + fillUps[2].quantity),
                          odometer(fillUps[2].odometer - fillUps[0].odometer), number(closeFirst.consumption.value_or(0)), unit)});
    pic.bracket(x(fillUps[2].odometer), x(fillUps[3].odometer), int(road) + 58, Missed,
                {tr_("guide_fuel_notcounted"), tr_("guide_fuel_notrecorded"),
                 tr_("guide_fuel_neither").arg(number(fillUps[3].quantity))},
                true);
    pic.bracket(x(fillUps[3].odometer), x(fillUps[4].odometer), int(road) + 58, Good,
                {tr_("guide_fuel_segment").arg(QStringLiteral("2"), odometer(fillUps[3].odometer), odometer(fillUps[4].odometer)),
                 QStringLiteral("%1 km, %2 l").arg(odometer(fillUps[4].odometer - fillUps[3].odometer), number(fillUps[4].quantity)),
                 QStringLiteral("%1 / %2 × 100 = %3 %4")
                     .arg(number(fillUps[4].quantity), odometer(fillUps[4].odometer - fillUps[3].odometer),
                          number(closeSecond.consumption.value_or(0)), unit)});

    // How each kind of fill-up counts.
    int y = 410;
    y = pic.bullets(60, y, 560,
                    {tr_("guide_fuel_point1"), tr_("guide_fuel_point2").arg(tr_("fuel_full")), tr_("guide_fuel_point3"),
                     tr_("guide_fuel_point4").arg(tr_("fuel_missed")),
                     tr_("guide_fuel_point5").arg(tr_("set_tab_odometer"))},
                    15);

    // The Fuel page's columns for these fill-ups, as the program computes them.
    std::vector<QStringList> table;
    std::vector<QColor> marks;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FillUp& r = rows[i];
        table.push_back({QString::number(i + 1), odometer(*r.odometer), number(r.quantity),
                         r.full ? QStringLiteral("✓") : QString(), r.missed ? QStringLiteral("✓") : QString(),
                         number(r.mileage.value_or(0)), number(r.consumption.value_or(0))});
        marks.push_back(fillUps[i].missed ? Missed : fillUps[i].full ? Good : Partial);
    }
    const int tableEnd = pic.table(QRect(650, 410, 580, 30 * 6), {QStringLiteral("#"), tr_("title_2_2"), tr_("title_2_8"), tr_("fuel_full"),
                                             tr_("fuel_missed"), tr_("title_2_10"), tr_("title_2_12")},
              table, marks);
    pic.text(QRect(650, tableEnd + 10, 580, 120),
             tr_("guide_fuel_totals")
                 .arg(tr_("fuel_usedquantity"), outcome.type1.usedQuantity, tr_("fuel_avgconsumption"),
                      outcome.type1.average, unit, odometer(first), odometer(last)),
             15, Ink);
    pic.text(QRect(60, 756, Width - 120, 30),
             tr_("guide_fuel_foot"), 14, Muted);
    return pic.save(path);
}

bool drawOdometerAccuracy(const QString& path)
{
    const double actual = 1010, shown = 1000;
    const auto offset = Calculators::odometerOffset(actual, shown);
    if (!offset)
        return false;
    const double o = *offset;
    const std::vector<FillUp> plain = computed(1.0);
    const std::vector<FillUp> corrected = computed(o);
    const QString unit = ConsumptionMethod::unit(ConsumptionMethod::defaultMethod, QString(), QString());

    Picture pic(700);
    pic.title(tr_("set_btnOdoAccuracy"), tr_("guide_odo_subtitle"));
    QPainter& p = pic.p();

    // The measured stretch: what was travelled and what the trip odometer showed.
    const double left = 110, right = Width - 110;
    const double shownRight = left + (right - left) * shown / actual;
    p.setPen(QPen(QColor(0x9a, 0xa5, 0xb1), 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(left, 190), QPointF(right, 190));
    p.setPen(QPen(Qt::white, 2, Qt::DashLine));
    p.drawLine(QPointF(left, 190), QPointF(right, 190));
    pic.pumpMark(QPointF(left, 150), Accent, QStringLiteral("A"));
    pic.pumpMark(QPointF(right, 150), Accent, QStringLiteral("B"));
    pic.bracket(left, right, 240, Good,
                {tr_("set_aval") + QStringLiteral(" = %1 km").arg(odometer(actual)),
                 tr_("guide_odo_actualhow")});
    pic.bracket(left, shownRight, 320, Partial,
                {tr_("set_tval") + QStringLiteral(" = %1 km").arg(odometer(shown)),
                 tr_("guide_odo_triphow")});
    // The part the odometer did not count, too short to read at scale: marked and named at the
    // end of the stretch.
    p.setPen(QPen(Missed, 3));
    p.drawLine(QPointF(shownRight, 320), QPointF(right, 320));
    // Above the short red stretch, clear of the captions of both brackets.
    pic.text(QRect(int(right) - 420, 296, 480, 22),
             tr_("guide_odo_uncounted").arg(odometer(actual - shown)), 14, Missed, true,
             Qt::AlignRight);

    pic.text(QRect(60, 395, Width - 120, 34),
             tr_("set_res") + QStringLiteral(" = %1 / %2 = %3").arg(odometer(actual), odometer(shown), number(o)), 22,
             Accent, true);
    pic.bullets(60, 455, 560,
                {tr_("guide_odo_point1").arg(tr_("set_tab_odometer"), tr_("set_btnCalcOffset"), tr_("set_btnApplyOffset")),
                 tr_("guide_odo_point2"), tr_("guide_odo_point3").arg(tr_("title_2_10")), tr_("guide_odo_point4")},
                15);

    // One segment of the fuel guide's fill-ups, with and without the offset.
    const FillUp& before = plain[2];
    const FillUp& after = corrected[2];
    const int heading = pic.text(QRect(660, 452, 560, 60), tr_("guide_odo_samefillups"), 16, Ink, true);
    const int comparisonEnd = pic.table(QRect(660, std::max(488, 452 + heading + 12), 560, 30 * 3), {QString(), tr_("title_2_10"), tr_("title_2_12")},
              {{QStringLiteral("O = %1").arg(number(1.0)),
                number(plain[1].mileage.value_or(0) + before.mileage.value_or(0)) + QStringLiteral(" km"),
                number(before.consumption.value_or(0)) + QStringLiteral(" ") + unit},
               {QStringLiteral("O = %1").arg(number(o)),
                number(corrected[1].mileage.value_or(0) + after.mileage.value_or(0)) + QStringLiteral(" km"),
                number(after.consumption.value_or(0)) + QStringLiteral(" ") + unit}},
              {Partial, Good});
    pic.text(QRect(660, comparisonEnd + 12, 560, 100),
             tr_("guide_odo_result")
                 .arg(number((o - 1) * 100, 0), number(fillUps[1].quantity + fillUps[2].quantity),
                      number(corrected[1].mileage.value_or(0) + after.mileage.value_or(0)),
                      number(plain[1].mileage.value_or(0) + before.mileage.value_or(0)),
                      number(after.consumption.value_or(0)), unit, number(before.consumption.value_or(0))),
             15, Ink);
    return pic.save(path);
}

// Both pictures in the language the catalogue holds now, with the numbers of the language of
// that code (English for a code that names none), into the folder.
bool drawBoth(const QString& folder, const QString& code)
{
    const QLocale named(code);
    numbers() = named.language() == QLocale::C ? QLocale(QLocale::English) : named;
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral(".")))
        return false;
    return drawFuelCalculation(dir.filePath(QStringLiteral("fuelcalculation.png")))
           && drawOdometerAccuracy(dir.filePath(QStringLiteral("odometeraccuracy.png")));
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing into an image needs no screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int first = 1;
    QTextStream out(stdout);
    if (argc > 1 && QByteArray(argv[1]) == "--texts") {
        listing = &out;
        ++first;
    }
    if (argc - first < 2) {
        std::fprintf(stderr, "usage: draw_guides [--texts] <doc folder> <languages folder> [<code>...]\n");
        return 2;
    }
    const QString doc = QString::fromLocal8Bit(argv[first]);
    const QString languages = QString::fromLocal8Bit(argv[first + 1]);
    if (!drawBoth(doc, QStringLiteral("en"))) {
        std::fprintf(stderr, "draw_guides: the pictures could not be written into %s\n", argv[first]);
        return 1;
    }
    for (int i = first + 2; i < argc; ++i) {
        const QString code = QString::fromLocal8Bit(argv[i]);
        const std::vector<PoEntry> translation = PoFile::load(QDir(languages).filePath(code + QStringLiteral(".po")));
        if (translation.empty()) {
            std::fprintf(stderr, "draw_guides: no translation %s.po in %s\n", argv[i], argv[first + 1]);
            return 1;
        }
        Catalogue::setTranslation(translation);
        if (!drawBoth(QDir(doc).filePath(code), code)) {
            std::fprintf(stderr, "draw_guides: the pictures of %s could not be written\n", argv[i]);
            return 1;
        }
    }
    return 0;
}
