#pragma once
// The tabs of the calculator page with logic of their own (the route calculator, the
// alcoholmeter) are classes of their own: each declares its tab, groups and tools, makes its
// controls and hands each to the page through a Place, and the page places it in the named
// group with its caption and runs the tab's tools in the error guard. The calculators' number
// edits all look alike (NumberDisplay::numberEdit).
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace CalculatorTab {

// Places a control in a group of the tab with its caption left of it (no caption: across).
using Place = std::function<void(const QString& group, const QString& captionId, QWidget* control)>;

// Whether nothing but blanks is typed into the edit.
bool isEmpty(const QLineEdit* edit);

} // namespace CalculatorTab
