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

    PickCombo* accessoryList() const { return m_list; }
    QLineEdit* accessoryNote() const { return m_note; }

public slots:
    void btnAddAccessoryClick();

protected:
    void onRowClick(int row) override;
    void loadLists() override;

private:
    PickCombo* m_list = nullptr;
    QLineEdit* m_note = nullptr;
};
