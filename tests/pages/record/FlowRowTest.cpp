// A row of tool controls that wraps: side by side while the width allows, onto further rows
// when it does not, in the order given, never wider than its width (so a page's tool bar never
// makes the page wider than the window), as narrow as its widest control.
#include "pages/record/FlowRow.h"

#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

class FlowRowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        row = new FlowRow(host.get());
        row->setSpacing(10);
        for (int i = 0; i < 5; ++i) {
            auto* b = new QPushButton(host.get());
            b->setObjectName(QStringLiteral("b%1").arg(i));
            b->setFixedSize(i == 2 ? 150 : 100, 30);
            row->addWidget(b);
            buttons << b;
        }
    }
    QRect placed(int width)
    {
        host->resize(width, row->heightForWidth(width));
        row->setGeometry(QRect(0, 0, width, row->heightForWidth(width)));
        return QRect(0, 0, width, row->heightForWidth(width));
    }

    std::unique_ptr<QWidget> host;
    FlowRow* row = nullptr;
    QList<QPushButton*> buttons;
};

TEST_F(FlowRowTest, RowsFollowTheWidth)
{
    const struct {
        int width;
        QList<int> rowOf; // the row each button lands in
    } cases[] = {
        {700, {0, 0, 0, 0, 0}}, // 100+100+150+100+100 and four gaps of 10 is 590
        {590, {0, 0, 0, 0, 0}}, // exactly enough
        {589, {0, 0, 0, 0, 1}},
        {380, {0, 0, 0, 1, 1}},
        {260, {0, 0, 1, 1, 2}},
        {120, {0, 1, 2, 3, 4}}, // one each; the wide one overhangs no narrower width than its own
    };
    for (const auto& c : cases) {
        const QRect area = placed(c.width);
        int expectedRows = 0;
        for (int i = 0; i < buttons.size(); ++i) {
            const QRect g = buttons[i]->geometry();
            EXPECT_EQ(g.y(), c.rowOf[i] * 40) << c.width << " b" << i;
            // In order: after the one before in its row, or first in a new row.
            const bool follows = i > 0 && c.rowOf[i] == c.rowOf[i - 1];
            EXPECT_EQ(g.x(), follows ? buttons[i - 1]->geometry().right() + 11 : 0) << c.width << " b" << i;
            if (g.width() <= c.width) {
                EXPECT_LE(g.right(), area.right()) << c.width << " b" << i;
            }
            expectedRows = c.rowOf[i] + 1;
        }
        EXPECT_EQ(row->heightForWidth(c.width), expectedRows * 40 - 10) << c.width;
    }
}

TEST_F(FlowRowTest, OneRowWideAtMostAndItsWidestControlAtLeast)
{
    EXPECT_EQ(row->sizeHint(), QSize(590, 30));
    EXPECT_EQ(row->minimumSize().width(), 150);
    buttons[4]->hide(); // a hidden control takes no place
    row->invalidate();
    EXPECT_EQ(row->sizeHint().width(), 480);
    placed(480);
    EXPECT_EQ(buttons[3]->geometry().y(), 0);
}

TEST_F(FlowRowTest, AnInsertedControlTakesItsPlaceInTheOrder)
{
    auto* inserted = new QPushButton;
    inserted->setFixedSize(50, 30);
    row->insertWidget(1, inserted);
    EXPECT_EQ(inserted->parentWidget(), host.get());
    EXPECT_EQ(row->indexOf(inserted), 1);
    placed(1000);
    EXPECT_EQ(inserted->geometry().x(), 110);
    EXPECT_EQ(buttons[1]->geometry().x(), 170);
    row->insertWidget(99, new QPushButton); // past the end: appended
    EXPECT_EQ(row->count(), 7);
}

TEST_F(FlowRowTest, ACaptionWrapsWithItsControl)
{
    auto* caption = new QPushButton;
    caption->setFixedSize(60, 20);
    auto* picker = new QPushButton;
    picker->setFixedSize(120, 30);
    row->insertWidget(row->count(), caption, true);
    row->insertWidget(row->count(), picker);
    // 590 for the five; the caption alone would still fit at 660, its picker would not.
    placed(700);
    EXPECT_EQ(picker->geometry().y(), 40);
    EXPECT_EQ(caption->geometry().center().y(), picker->geometry().center().y());
    EXPECT_EQ(caption->geometry().x(), 0);
    EXPECT_EQ(picker->geometry().x(), 70);
    // Side by side, the caption sits on the middle line of the row.
    placed(800);
    EXPECT_EQ(caption->geometry().x(), 600);
    EXPECT_EQ(picker->geometry().x(), 670);
    EXPECT_EQ(caption->geometry().center().y(), buttons[0]->geometry().center().y());
}

} // namespace
