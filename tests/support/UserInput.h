#pragma once
// What a user does to the widgets of a page, found by their object names below a root widget:
// typing into an edit, picking or clearing a picker's value, clicking a button or a grid row.
// A widget that is not there fails the test.
//
//   UserInput::type(page, "dbfuelodometer", "12500");
//   UserInput::pick(page, "dbvehiclefueltype1", "Diesel");
#include <QString>

#include <QtGlobal>

class QWidget;
class RecordGrid;

namespace UserInput {

// Types into a line edit (or the line edit of a date edit), replacing what it held.
void type(QWidget* root, const QString& editName, const QString& text);
// Picks a value of a picker's list.
void pick(QWidget* root, const QString& comboName, const QString& value);
// Empties a picker with the Delete key.
void clearPick(QWidget* root, const QString& comboName);
// Clicks a push button.
void click(QWidget* root, const QString& buttonName);
// Clicks the grid row of the record with this ID.
void clickRow(RecordGrid* grid, qint64 id);

} // namespace UserInput
