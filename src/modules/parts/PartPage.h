#pragma once
// The part page (module "partlist"): the catalogue of items that can be stocked, ordered and
// used (PART through tblPart, not bound to a vehicle): parts, materials, fluids, fuels and
// kits. An item is global (USEUP "*") or belongs to one vehicle (USEUP its IDNAME). The figures
// above the grid show the item's total in stock and still on order. The two "=" buttons work
// out the tax and the unit price from the price parts typed; nothing is stored until Save.
// The page follows the site chosen on the Main page; its vehicle picker lists the vehicles of
// that site and those without one.
//
//
// Below the form, the kits (active catalogue items flagged PARTKIT) and the components of the
// selected kit; "Add Part to Kit" in the catalogue grid's menu adds the selected item to the
// selected kit with a quantity per kit above 0, and marks the item as a kit component.
//
// The page of the module "partlist", registered in app/ModulePages.cpp.
#include "pages/record/RecordPage.h"

class QAction;

class PartPage : public RecordPage {
    Q_OBJECT
public:
    explicit PartPage(DataModule& dataModule, QWidget* parent = nullptr);

public slots:
    // The "=" beside the tax: TAX := NET * TAXPERCENT / 100 when both are filled. True unless
    // a typed text was no number.
    bool btnPartTaxCalcClick();
    // The "=" beside the unit price: the tax first, then NET + TAX - DISCOUNT + FREIGHT of the
    // filled terms.
    void btnPartPriceCalcClick();
    // "Add Part to Kit": the selected item as a component of the selected kit.
    void btnPartKitNewClick();
    // "Put in stock": a batch of the selected item (a kit as one batch) in the stock.
    void btnPutPartClick();

    RecordPage& kitList() const { return *m_kits; }
    RecordPage& kitComponents() const { return *m_components; }

protected:
    bool checkSave(int row) override;
    void writeBeforeRow(Connection& connection, int row) override;
    void onRowClick(int row) override;
    void pageExtras() override;

private:
    bool calcTax();
    // The stock and on-order figures of the current item ("0" without one).
    void showFigures();
    // "Add Part to Kit" is on for a stored, active item while a stored kit is selected.
    void enableAddToKit();

    RecordPage* m_kits = nullptr;
    RecordPage* m_components = nullptr;
    QAction* m_addToKit = nullptr;
};
