#pragma once
// The vehicle page's accessories tab: the page vehicle's accessories (DBGrid25, read-only),
// added one at a time by "Add" from the accessory list (dbaccessorylist, LIST 25) and the
// note edit (dbaccessorynote), which are not bound to the rows.
#include "pages/record/RecordPage.h"

class PickCombo;
class QLineEdit;

class AccessoryPage : public RecordPage {
    Q_OBJECT
public:
    explicit AccessoryPage(DataModule& dataModule, QWidget* parent = nullptr);

    PickCombo* accessoryList() const;
    QLineEdit* accessoryNote() const;

public slots:
    void btnAddAccessoryClick();

protected:
    void onRowClick(int row) override;
};
