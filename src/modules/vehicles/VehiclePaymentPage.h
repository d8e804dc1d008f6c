#pragma once
// The vehicle page's "Payment" tab: instalments of the page vehicle's purchase price, leasing
// fees and insurance premiums, each written at once as a closed expense of the common cost
// ledger (MID 1, 2 or 3 by the kind chosen, SID = the vehicle's ID) through OriginExpense, and
// the page vehicle's payments of the chosen kind listed below (DBGrid22). Choosing a kind, or
// another vehicle, puts the kind's word into the name and the vehicle's amount for that kind
// into the amount (the purchase and leasing amounts of the vehicle, the premium of the
// insurance shown on the Insurance tab).
//
// "Payment" checks the create and the save right, reads the amount before anything is written
// and writes the row in its own transaction, around the Expense page's rows, so that an edit
// pending there is neither stored nor lost. Afterwards the amount is cleared, so that a second
// click cannot write the same instalment twice; the other inputs keep their values.
#include "pages/record/RecordPage.h"

class QLineEdit;
class RadioGroup;
struct OriginExpense;

class VehiclePaymentPage : public RecordPage {
    Q_OBJECT
public:
    explicit VehiclePaymentPage(DataModule& dataModule, QWidget* parent = nullptr);

    // The kind chosen: 1 purchase, 2 leasing, 3 insurance (the MID of its rows).
    int kind() const;

public slots:
    void btnVehiclePaymentClick();
    void paymentpurchaseChange();
    void paymentleasingChange();
    void paymentinsuranceChange();

protected:
    void onRowClick(int row) override;

private:
    RadioGroup* kinds() const;
    // The kind's word and the vehicle's amount for it, and the kind's rows.
    void kindChosen(int kind, const char* procedure);
    // Another page vehicle: its purchase payments, as a vehicle opens on them.
    void pageVehicleChanged();
    // The inputs as the row they make; false after telling the user what is missing or wrong.
    bool collect(OriginExpense& payment) const;

    QString m_pageVehicle; // the owner key the tab was last set up for
};
