#pragma once
// The purchase orders placed with suppliers: the order with its costs, the catalogue items
// that may be ordered (first tab) and the order's lines with their book-in into stock (second
// tab). An order and its lines are linked by the order's code (POID); the lines follow a
// changed code in the same Save and go with the order's Delete.
#include "pages/record/RecordPage.h"

class PurchaseLinePage;

class PurchaseOrderPage : public RecordPage {
    Q_OBJECT
public:
    explicit PurchaseOrderPage(DataModule& dataModule, QWidget* parent = nullptr);

    RecordPage* available() const { return m_available; }
    PurchaseLinePage* lines() const { return m_lines; }
    // Opening the page lists the items of the chosen radio (the list is shared with other pages).
    bool prepare() override;

public slots:
    void btnLoadPartsClick();
    void btnAddtoPOClick();
    void btnPOCostCalcClick();

protected:
    void writeBeforeRow(Connection& connection, int row) override;
    void onRowClick(int row) override;
    void pageExtras() override;

private:
    qint64 orderId() const;
    void enableAdd();
    void showTotal();
    void frameOrderFromSupplier();
    void loadAvailable();

    RecordPage* m_available = nullptr;
    PurchaseLinePage* m_lines = nullptr;
};
