#pragma once
// What the part page declares: the catalogue (PART through tblPart) with its tabs, the two
// "=" calculators beside the tax and the unit price, the stock and on-order figures, "Add Part
// to Kit" on the grid's menu and "Put in stock"; and below it the kits (tblPartKit) and the
// components of the selected kit (tblPartKitItem, owned by the kit).
#include "pages/record/RecordPageDecl.h"

#include <QString>

namespace PartPageDecl {

enum Tab { General, Prices, Stock, Description };

inline const QString TaxCalc = QStringLiteral("btnPartTaxCalc");
inline const QString PriceCalc = QStringLiteral("btnPartPriceCalc");
inline const QString StockFigure = QStringLiteral("lblpartinstock");
inline const QString OrderFigure = QStringLiteral("lblpartonorder");

RecordPageDecl part();
// The kits: active catalogue items flagged PARTKIT, narrowed by the site filter too.
RecordPageDecl kitList();
// The components of the selected kit; they are added from the catalogue grid's menu.
RecordPageDecl kitComponents();

} // namespace PartPageDecl
