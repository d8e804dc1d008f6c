#pragma once
// The Partner page: the businesses and places the records name (PARTNER through tblPartner,
// not bound to a vehicle), with the role flags that decide in which pickers of the other pages
// a partner is offered, its contact data, and the six extra costs that the Income page adds
// when the partner is an income's customer (an amount per cost part, a percentage of the part
// when its "%" is ticked).
//
// PARTNER has no CLOSED column, so no closed-record lock applies to its Save or Delete. A
// partner that other records still name cannot be deleted: the user is told which records.
//
// The page of the module "partners", registered in app/ModulePages.cpp.
#include "pages/record/RecordPage.h"

class PartnerPage : public RecordPage {
    Q_OBJECT
public:
    explicit PartnerPage(DataModule& dataModule, QWidget* parent = nullptr);

protected:
    // Refresh reads the partners again, not the pickers' lists.
    void refreshLists() override {}
};
