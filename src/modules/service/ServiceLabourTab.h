#pragma once
// The service's "Available Labor Tasks" tab: the active labour tasks of the task catalogue,
// loaded by their button; "Add labor task to the Service" adds the selected task as a line of
// the labour-lines page after a question, under its owner's rules (a closed service takes none).
#include "pages/record/RecordPage.h"

class ServiceLabourTab : public RecordPage {
    Q_OBJECT
public:
    ServiceLabourTab(DataModule& dataModule, RecordPage& labourLines, QWidget* parent = nullptr);

public slots:
    void btnLoadLaborTasksClick();
    void btnAddLaborTaskClick();

private:
    RecordPage& m_labourLines;
};
