/*
 * Holds the emptiness test shared by the calculator tabs' handlers.
 */
#include "modules/analysis/CalculatorTab.h"

#include <QLineEdit>

namespace CalculatorTab {

bool isEmpty(const QLineEdit* edit)
{
    return edit->text().trimmed().isEmpty();
}

} // namespace CalculatorTab
