#pragma once
// The service's "Available Parts" tab: the stock batches the current service may take (parts
// or kits, loaded by their buttons, for every vehicle or the service's own, of the chosen site
// or of none, never fuel). "Add part" takes the typed quantity of the selected batch for the
// service: one guarded withdrawal with the part line and its movements in one transaction.
#include "pages/record/RecordPage.h"

class ServiceBatchTab : public RecordPage {
    Q_OBJECT
public:
    ServiceBatchTab(DataModule& dataModule, RecordPage& service, QWidget* parent = nullptr);

public slots:
    void btnLoadPartsClick();
    void btnLoadKitsClick();
    void btnAddPartClick();

private:
    void load(bool kits);

    RecordPage& m_service;
};
