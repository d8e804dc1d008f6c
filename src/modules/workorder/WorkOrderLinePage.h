#pragma once
// The task lines of the current work order (WOITEMS, by SID = the order's ID): Delete only,
// refused while the order is closed; a line already sent is announced before its Delete
// (its service stays).
#include "pages/record/RecordPage.h"

class WorkOrderLinePage : public RecordPage {
    Q_OBJECT
public:
    explicit WorkOrderLinePage(DataModule& dataModule, QWidget* parent = nullptr);

protected:
    bool checkDelete(int row) override;
    quint32 rowColour(int row) const override;
};
