// The work area's scroll area around a page taller than the work area: it brings into view the
// control the keyboard moves the focus to, and stays where it is when the control that had the
// focus is disabled or hidden and the focus passes on by itself.
#include "app/WorkArea.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct FocusMove {
    const char* name;
    std::function<void(QPushButton& focused)> move;
    bool followed; // the area scrolls to the control at the page's foot
};

void PrintTo(const FocusMove& c, std::ostream* out)
{
    *out << c.name;
}

class WorkAreaFocusTest : public ::testing::TestWithParam<FocusMove> {};

TEST_P(WorkAreaFocusTest, TheAreaFollowsTheKeyboardOnly)
{
    const FocusMove& c = GetParam();
    WorkArea area;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tallpage"));
    auto* layout = new QVBoxLayout(page);
    auto* top = new QPushButton(QStringLiteral("Backup"), page);
    layout->addWidget(top);
    layout->addSpacing(2000);
    auto* foot = new QCheckBox(QStringLiteral("Auto Login"), page);
    layout->addWidget(foot);
    area.place(0, page);
    area.showPage(0);
    area.resize(600, 400);
    area.show();
    QApplication::setActiveWindow(&area);
    top->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(top->hasFocus());
    auto* scroller = area.findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_GT(scroller->verticalScrollBar()->maximum(), 0);
    ASSERT_EQ(scroller->verticalScrollBar()->value(), 0);

    c.move(*top);

    EXPECT_EQ(area.focusWidget(), foot) << "the focus passes on to the next control";
    EXPECT_EQ(scroller->verticalScrollBar()->value() > 0, c.followed) << scroller->verticalScrollBar()->value();
}

INSTANTIATE_TEST_SUITE_P(
    Moves, WorkAreaFocusTest,
    ::testing::Values(FocusMove{"Disabled", [](QPushButton& b) { b.setEnabled(false); }, false},
                      FocusMove{"Hidden", [](QPushButton& b) { b.hide(); }, false},
                      // A dialog has just closed: the window is not active again yet.
                      FocusMove{"DisabledInAnInactiveWindow",
                                [](QPushButton& b) {
                                    QApplication::setActiveWindow(nullptr);
                                    b.setEnabled(false);
                                },
                                false},
                      FocusMove{"Tab", [](QPushButton& b) { QTest::keyClick(&b, Qt::Key_Tab); }, true}),
    [](const ::testing::TestParamInfo<FocusMove>& info) { return std::string(info.param.name); });

} // namespace
