#include "modules/analysis/CalculatorTab.h"

#include "pages/record/NumberDisplay.h"

#include <QLineEdit>

namespace CalculatorTab {

QLineEdit* numberEdit(const QString& objectName, bool readOnly)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    NumberDisplay::shapeEditor(FieldKind::Number, edit);
    edit->setReadOnly(readOnly);
    return edit;
}

bool isEmpty(const QLineEdit* edit)
{
    return edit->text().trimmed().isEmpty();
}

} // namespace CalculatorTab
