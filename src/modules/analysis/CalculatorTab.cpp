#include "modules/analysis/CalculatorTab.h"

#include <QLineEdit>

namespace CalculatorTab {

QLineEdit* numberEdit(const QString& objectName, bool readOnly)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setAlignment(Qt::AlignRight);
    edit->setReadOnly(readOnly);
    return edit;
}

} // namespace CalculatorTab
