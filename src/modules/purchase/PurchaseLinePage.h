#pragma once
// The lines of the current purchase order: only their unit and total prices are edited here;
// "Book-in" books a delivered quantity of the current line into stock.
#include "pages/record/RecordPage.h"

class PurchaseLinePage : public RecordPage {
    Q_OBJECT
public:
    explicit PurchaseLinePage(DataModule& dataModule, QWidget* parent = nullptr);

public slots:
    void btnBookinPOPartClick();

protected:
    void onRowClick(int row) override;

private:
    void enableBookIn();
};
