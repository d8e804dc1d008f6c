// Where the calendar of a date field opens: below the field, above it where the room below on
// the screen is too short, and never off the screen's available area (a table of the placing),
// and the calendar of a real field at the foot of the screen opened by its button.
#include "pages/record/DateEdit.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct Placing {
    const char* name;
    QRect field;
    QSize popup;
    QPoint expected;
    bool fieldClear = true; // false: too tall for either side, the popup covers the field
};

void PrintTo(const Placing& c, std::ostream* out)
{
    *out << c.name;
}

class DateEditPlacingTest : public ::testing::TestWithParam<Placing> {};

// A screen of 1280 x 768 whose panel takes the top 30 pixels.
const QRect Screen(0, 30, 1280, 738);

TEST_P(DateEditPlacingTest, ThePopupStaysOnTheScreen)
{
    const Placing& c = GetParam();
    const QPoint at = DateEdit::popupPosition(c.field, c.popup, Screen);
    EXPECT_EQ(at, c.expected);
    const QRect popup(at, c.popup);
    if (c.popup.height() <= Screen.height() && c.popup.width() <= Screen.width()) {
        EXPECT_TRUE(Screen.contains(popup)) << popup.y() << " " << popup.bottom();
    }
    EXPECT_EQ(!popup.intersects(c.field), c.fieldClear);
}

INSTANTIATE_TEST_SUITE_P(
    Places, DateEditPlacingTest,
    ::testing::Values(
        Placing{"BelowWhereThereIsRoom", QRect(100, 200, 150, 24), QSize(250, 200), QPoint(100, 224)},
        Placing{"JustFitsBelow", QRect(100, 544, 150, 24), QSize(250, 200), QPoint(100, 568)},
        Placing{"AboveAtTheFoot", QRect(100, 700, 150, 24), QSize(250, 200), QPoint(100, 500)},
        Placing{"AboveOnePixelShortBelow", QRect(100, 545, 150, 24), QSize(250, 200), QPoint(100, 345)},
        Placing{"LeftAtTheRightEdge", QRect(1200, 200, 150, 24), QSize(250, 200), QPoint(1030, 224)},
        Placing{"RightAtTheLeftEdge", QRect(-40, 200, 150, 24), QSize(250, 200), QPoint(0, 224)},
        Placing{"BelowTheTopPanel", QRect(100, 10, 150, 24), QSize(250, 200), QPoint(100, 34)},
        // Too short both ways: the larger room, below, then clamped to the screen's foot.
        Placing{"ClampedWhereNeitherFits", QRect(100, 300, 150, 24), QSize(250, 500), QPoint(100, 268), false},
        Placing{"TallerThanTheScreenFromItsTop", QRect(100, 300, 150, 24), QSize(250, 900), QPoint(100, 30), false}),
    [](const ::testing::TestParamInfo<Placing>& info) { return std::string(info.param.name); });

// A date field at the foot of the screen: its calendar opens above it, whole on the screen.
TEST(DateEditPopupTest, TheCalendarOfAFieldAtTheFootOpensAboveIt)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* edit = new DateEdit(DateEdit::Mode::Date, &window);
    layout->addWidget(edit);
    window.resize(300, edit->sizeHint().height() + 20);
    const QRect screen = window.screen()->availableGeometry();
    window.move(screen.left() + 100, screen.bottom() - window.height() - 10);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QRect shown;
    QTimer look;
    look.setSingleShot(true);
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            shown = popup->frameGeometry();
            popup->close();
        }
    });
    look.start(0);
    QTest::mouseClick(edit->findChild<QToolButton*>(), Qt::LeftButton);
    ASSERT_TRUE(shown.isValid()) << "no calendar opened";
    const QRect field(edit->mapToGlobal(QPoint(0, 0)), edit->size());
    EXPECT_TRUE(screen.contains(shown)) << "calendar " << shown.top() << ".." << shown.bottom() << ", screen "
                                         << screen.top() << ".." << screen.bottom();
    EXPECT_LE(shown.bottom(), field.top()) << "the calendar is not above the field";
}

} // namespace
