#pragma once
// The items of a list whose texts come from the catalogue and follow the language.
#include <QStringList>

class QComboBox;

namespace CaptionedItems {

// Appends one item per caption id; the list keeps its current item when the language changes.
void add(QComboBox* combo, const QStringList& captionIds);

} // namespace CaptionedItems
