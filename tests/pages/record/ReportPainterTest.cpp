// A report painted on a printer of high resolution, as the print preview does: the lists drawn
// on screen afterwards keep the row height they had before the print.
#include "pages/record/ReportPainter.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString sampleTemplate = QStringLiteral(TROVADEX_SOURCE_DIR "/reports/travelorder.lrf");

// The height of the first row of a new drop-down list that cannot be typed into, its list open.
int listRowHeight()
{
    QComboBox combo;
    combo.addItems({QStringLiteral("admin"), QStringLiteral("driver")});
    combo.show();
    combo.showPopup();
    const QAbstractItemView* view = combo.view();
    const int height = view->visualRect(view->model()->index(0, 0)).height();
    combo.hidePopup();
    return height;
}

TEST(ReportPainter, ListsOnScreenKeepTheirRowHeightAfterAPrintAt1200Dpi)
{
    const int before = listRowHeight();
    ASSERT_GT(before, 0);

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ReportTemplate report = ReportTemplate::load(sampleTemplate);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(dir.path()).filePath(QStringLiteral("report.pdf")));
    printer.setResolution(1200);
    ReportPainter::applyLayout(report, printer);
    ASSERT_TRUE(ReportPainter::paint(report, printer));

    EXPECT_EQ(listRowHeight(), before);
}

} // namespace
