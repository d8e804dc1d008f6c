/*
 * Simulates a user's input on widgets found by object name under a root widget, through QTest key
 * and mouse events or the widgets' own signals. find reports a missing widget with a non-fatal
 * expectation, and the action then does nothing.
 */
#include "support/UserInput.h"

#include "data/Dataset.h"
#include "pages/record/DateEdit.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordGrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace UserInput {

namespace {

template <class W>
W* find(QWidget* root, const QString& name)
{
    // EXPECT is used rather than ASSERT, so the missing name is reported while the caller still
    // gets null back to check.
    W* w = root->findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name.toStdString();
    return w;
}

} // namespace

void type(QWidget* root, const QString& editName, const QString& text)
{
    // The plain line edit is looked up without find, so its absence is reported only when the
    // DateEdit fallback is missing too.
    QLineEdit* line = root->findChild<QLineEdit*>(editName);
    if (!line) {
        auto* date = find<DateEdit>(root, editName);
        if (!date)
            return;
        line = date->lineEdit();
    }
    line->setFocus();
    // Selecting everything and pressing Backspace empties the edit through key events before the
    // new text is typed key by key.
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    QTest::keyClicks(line, text);
}

void pick(QWidget* root, const QString& comboName, const QString& value)
{
    auto* combo = find<PickCombo>(root, comboName);
    if (!combo)
        return;
    const int index = combo->findText(value);
    ASSERT_GE(index, 0) << value.toStdString();
    combo->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice. It is
    // emitted here so the page reacts as it does to a pick.
    emit combo->activated(index);
}

void clearPick(QWidget* root, const QString& comboName)
{
    if (auto* combo = find<PickCombo>(root, comboName))
        QTest::keyClick(combo, Qt::Key_Delete);
}

void click(QWidget* root, const QString& buttonName)
{
    if (auto* b = find<QPushButton>(root, buttonName))
        b->click();
}

void clickRow(RecordGrid* grid, qint64 id)
{
    const int row = grid->dataset().findId(id);
    ASSERT_GE(row, 0) << "no row with ID " << id;
    // logicalIndex(0) is the column shown leftmost even after columns are moved, so the click
    // lands on a visible cell of the row.
    const int column = grid->horizontalHeader()->logicalIndex(0);
    const QRect rect = grid->visualRect(grid->model()->index(row, column));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
}

} // namespace UserInput
