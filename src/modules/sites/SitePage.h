#pragma once
// The Sites page: the places and depots (SITE through tblSite, not bound to a vehicle) to which
// vehicles, people, partners, catalogue items, stock batches and orders may belong. The Main
// page's site picker lists the active ones and follows every committed change of SITE; a site
// that other records still name cannot be deleted, and the user is told which records.
//
// The page of the module "site", registered in app/ModulePages.cpp.
#include "pages/record/RecordPage.h"

class SitePage : public RecordPage {
    Q_OBJECT
public:
    explicit SitePage(DataModule& dataModule, QWidget* parent = nullptr);
};
