#pragma once
// The Note page: notes and issues about the Main page's current vehicle (NOTE through tblNote):
// what was noticed, when and at which odometer (handed to the odometer readings with the source
// "Note"), who reported it, whether it is critical, its result and a reminder date. "Create
// Service" turns the selected open note into a service record of the vehicle at once, tagged
// with the note as its origin (MID 16, SID = the note's ID); the service is completed on the
// Service page, and the note stays as it is.
//
// The page of the module "note", registered in app/ModulePages.cpp.
#include "pages/record/RecordPage.h"

class NotePage : public RecordPage {
    Q_OBJECT
public:
    explicit NotePage(DataModule& dataModule, QWidget* parent = nullptr);

public slots:
    void btnCreateService2Click();

protected:
    void onNew(int row) override;
    void onRowClick(int row) override;
    void pageExtras() override;
};
