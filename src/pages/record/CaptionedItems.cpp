/*
 * Appends combo items with empty texts and lets the caption registry fill each one by its index.
 */
#include "pages/record/CaptionedItems.h"

#include "shell/CaptionRegistry.h"

#include <QComboBox>

namespace CaptionedItems {

void add(QComboBox* combo, const QStringList& captionIds)
{
    for (const QString& id : captionIds) {
        // Taken before addItem, so the callback renames this item by its position.
        const int index = combo->count();
        combo->addItem(QString());
        CaptionRegistry::instance().add(combo, id,
                                        [combo, index](const QString& text) { combo->setItemText(index, text); });
    }
}

} // namespace CaptionedItems
