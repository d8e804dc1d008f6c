#pragma once
// The Document page: documents of vehicles and people (DOCUMENT through tblDocument) with their
// type, identification, issuer, issue and expiry dates, and the document's file kept in the
// row (AttachedFile: Attach File and Delete File on the panel, Open File and Save File on the
// tool bar). The page belongs to no vehicle; two check boxes narrow the list to the Main
// page's current vehicle ("Filtered for Active Vehicle") and to active documents ("Only active
// documents"). Rows colour by their expiry date.
//
// The page of the module "document", registered in app/ModulePages.cpp.
#include "pages/record/RecordPage.h"

class AttachedFile;
class QCheckBox;

class DocumentPage : public RecordPage {
    Q_OBJECT
public:
    explicit DocumentPage(DataModule& dataModule, QWidget* parent = nullptr);

    // Opening the module: every document (both boxes cleared), then the lists.
    bool prepare() override;

public slots:
    // Either box changed: the filter they ask for, then the row click.
    void docfilterChange();

protected:
    // "Only active documents" is cleared and off while a new document is in progress.
    void beforeNew() override;
    void onNew(int row) override;
    void pageExtras() override;
    void onRowClick(int row) override;
    bool liftOwnFilter() override;

private:
    QCheckBox* m_vehicleOnly = nullptr;
    QCheckBox* m_activeOnly = nullptr;
    AttachedFile* m_file = nullptr;
};
