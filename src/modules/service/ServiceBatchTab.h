#pragma once
// The service's "Available Parts" tab: the stock batches the current service may take (parts
// or kits, loaded by their buttons, for every vehicle or the service's own, of the chosen site
// or of none, never fuel). "Add part" takes the typed quantity of the selected batch for the
// service: a line of the part-lines page (under its owner's rules), the batch lowered by one
// guarded statement and the movements, in one transaction.
#include "pages/record/RecordPage.h"

class ServiceBatchTab : public RecordPage {
    Q_OBJECT
public:
    ServiceBatchTab(DataModule& dataModule, RecordPage& partLines, QWidget* parent = nullptr);

public slots:
    void btnLoadPartsClick();
    void btnLoadKitsClick();
    void btnAddPartClick();

private:
    void load(bool kits);

    RecordPage& m_partLines;
};
