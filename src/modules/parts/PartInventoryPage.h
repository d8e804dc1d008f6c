#pragma once
// The Part Inventory page: the stock batches (PARTINVENTORY through tblPartInventory) of the
// site chosen on the Main page and of none. Batches are booked by "Put in stock" and by order
// book-ins and lowered by withdrawals only, so the page has no New and no Delete; Save writes
// where a batch is stored (location, bin, row, aisle). Its dataset finds a row by ID alone and
// writes only changed columns, so a stock change by another installation meanwhile is kept.
// Rows are coloured by the sign of the stock. A saved batch that the zero-stock box hides now
// (another installation emptied it) clears the box (msg_228); one that the site hides is
// announced (msg_229).
#include "pages/record/RecordPage.h"

class PartInventoryPage : public RecordPage {
    Q_OBJECT
public:
    explicit PartInventoryPage(DataModule& dataModule, QWidget* parent = nullptr);

public slots:
    // "0 stock is excluded": the batches with no stock are left out, or shown again.
    void cbZeroStockClick(bool excluded);

protected:
    quint32 rowColour(int row) const override;
    bool liftOwnFilter() override;
};
