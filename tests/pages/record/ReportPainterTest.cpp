// A report painted on a printer of high resolution, as the print preview does: the lists drawn
// on screen afterwards draw their texts as high as they did before the print; and the lines of
// a report keep the width the template gives them on paper.
#include "pages/record/ReportPainter.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString sampleTemplate = QStringLiteral(TROVADEX_SOURCE_DIR "/reports/travelorder.lrf");

// The height of the text drawn in a row of a new drop-down list that cannot be typed into, its
// list open: the rows of pixels clearly darker than the row's background (the second row, as
// the first one is marked current).
int listTextHeight()
{
    QComboBox combo;
    combo.addItems({QStringLiteral("admin"), QStringLiteral("driver")});
    combo.show();
    combo.showPopup();
    QAbstractItemView* view = combo.view();
    const QRect row = view->visualRect(view->model()->index(1, 0));
    const QImage image = view->viewport()->grab().toImage();
    combo.hidePopup();
    const int background = qGray(image.pixel(row.left() + 1, row.top() + 1));
    int top = -1;
    int bottom = -1;
    for (int y = row.top(); y <= row.bottom() && y < image.height(); ++y)
        for (int x = row.left(); x <= row.right() && x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < background - 80) {
                top = top < 0 ? y : top;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

TEST(ReportPainter, ListsOnScreenKeepTheirTextHeightAfterAPrintAt1200Dpi)
{
    const int before = listTextHeight();
    ASSERT_GT(before, 4);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ReportTemplate report = ReportTemplate::load(sampleTemplate);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(dir.path()).filePath(QStringLiteral("report.pdf")));
    printer.setResolution(1200);
    ReportPainter::applyLayout(report, printer);
    ASSERT_TRUE(ReportPainter::paint(report, printer));

    EXPECT_EQ(listTextHeight(), before);
}

// A line across a page without margins, as wide as the case gives it (1/96 inch units),
// alone or after a framed text.
QByteArray lineForm(double width, bool textFirst)
{
    const QByteArray memo = R"(<Object1><ClassName Value="TfrMemoView"/><Name Value="Memo1"/>
        <Size><Left Value="10"/><Top Value="10"/><Width Value="100"/><Height Value="20"/></Size>
        <Frames><FrameBorders Value="frbLeft,frbTop,frbRight,frbBottom"/><FrameWidth Value="1"/></Frames>
        <Data><Memo><Text Value="Text"/></Memo></Data></Object1>)";
    return QByteArray(R"(<?xml version="1.0"?><LazReport><Pages><Page1>
        <Width Value="100"/><Height Value="50"/>
        <Margins><Left Value="0"/><Top Value="0"/><Right Value="0"/><Bottom Value="0"/></Margins>)")
           + (textFirst ? memo : QByteArray())
           + QByteArray(R"(<Object2><ClassName Value="TfrLineView"/><Name Value="Line1"/>
        <Size><Left Value="10"/><Top Value="100"/><Width Value="300"/><Height Value="0"/></Size>
        <Frames><FrameWidth Value=")") + QByteArray::number(width) + QByteArray(R"("/></Frames></Object2>
        </Page1></Pages></LazReport>)");
}

// How many rows of pixels the line takes where it crosses column x of the page drawn at 288 dpi
// (three pixels to a template unit).
int lineRows(const QString& pdf, int x)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    EXPECT_FALSE(pdftoppm.isEmpty()) << "pdftoppm (poppler-utils) is needed";
    const QString base = pdf + QStringLiteral(".page");
    QProcess draw;
    draw.start(pdftoppm, {QStringLiteral("-r"), QStringLiteral("288"), QStringLiteral("-gray"), QStringLiteral("-singlefile"),
                          pdf, base});
    EXPECT_TRUE(draw.waitForFinished(30000));
    const QImage page(base + QStringLiteral(".pgm"));
    EXPECT_FALSE(page.isNull());
    int rows = 0;
    for (int y = 0; y < page.height(); ++y)
        rows += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    return rows;
}

TEST(ReportPainter, ALineKeepsItsWidthOnPaper)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        double width;
        bool textFirst;
    } cases[] = {{1, false}, {1, true}, {2, false}, {2, true}};
    for (const auto& c : cases) {
        const QString pdf = QDir(dir.path()).filePath(QStringLiteral("line%1%2.pdf").arg(c.width).arg(c.textFirst));
        ASSERT_TRUE(ReportPainter::writePdf(ReportTemplate::parse(lineForm(c.width, c.textFirst)), pdf));
        // Column 600 (200 units from the left) crosses the line and nothing else.
        EXPECT_NEAR(lineRows(pdf, 600), 3 * c.width, 1) << c.width << (c.textFirst ? " after a text" : " alone");
    }
}

} // namespace
