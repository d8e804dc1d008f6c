// The wheel over a picker or spin box without focus scrolls the form around it and leaves the
// value alone; once the user has clicked into it, the wheel changes the value as usual.
#include "shell/WheelGuard.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

class WheelGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qApp->installEventFilter(&guard);
        auto* form = new QWidget;
        auto* layout = new QVBoxLayout(form);
        combo = new QComboBox;
        combo->addItems({QStringLiteral("Open"), QStringLiteral("Ordered"), QStringLiteral("Cancelled")});
        spin = new QSpinBox;
        spin->setValue(5);
        edit = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(combo);
        layout->addWidget(spin);
        layout->addSpacing(2000);
        area.setWidgetResizable(true);
        area.setWidget(form);
        area.resize(300, 200);
        area.show();
        area.activateWindow();
        edit->setFocus(); // the focus is elsewhere, as after typing into another field
        QApplication::processEvents();
    }
    void TearDown() override { qApp->removeEventFilter(&guard); }

    // One notch down over the widget.
    static void turnDown(QWidget* widget)
    {
        const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
        QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }

    WheelGuard guard;
    QScrollArea area;
    QLineEdit* edit = nullptr;
    QComboBox* combo = nullptr;
    QSpinBox* spin = nullptr;
};

TEST_F(WheelGuardTest, WithoutFocusTheFormScrollsAndTheValuesStay)
{
    turnDown(combo);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_GT(area.verticalScrollBar()->value(), 0);
    const int scrolled = area.verticalScrollBar()->value();
    turnDown(spin);
    EXPECT_EQ(spin->value(), 5);
    EXPECT_GT(area.verticalScrollBar()->value(), scrolled);
}

TEST_F(WheelGuardTest, AFocusedPickerTakesTheWheel)
{
    combo->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(combo->hasFocus());
    turnDown(combo);
    EXPECT_EQ(combo->currentIndex(), 1);
}

TEST_F(WheelGuardTest, PickersNoLongerTakeTheFocusByWheel)
{
    EXPECT_EQ(combo->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(spin->focusPolicy(), Qt::StrongFocus);
}

} // namespace
