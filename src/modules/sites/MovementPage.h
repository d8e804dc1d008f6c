#pragma once
// The Movement page: the trail of stock movements (MOVEMENT through tblMovement, not bound to a
// vehicle), typed by hand or written by the stock bookings and withdrawals (MovementLog, born
// closed). Its item filter lists the rows whose ITEM is exactly the typed text; the reset lifts
// it. The "+" beside the site pickers add an active site of the typed name.
//
// The page of the module "transaction", registered in app/ModulePages.cpp.
#include "pages/record/RecordPage.h"

class QLineEdit;

class MovementPage : public RecordPage {
    Q_OBJECT
public:
    explicit MovementPage(DataModule& dataModule, QWidget* parent = nullptr);

public slots:
    void btnMovementFilterClick();
    void btnMovementFilterResetClick();

protected:
    bool liftOwnFilter() override;

private:
    QLineEdit* m_item = nullptr;
    bool m_filtered = false;
};
