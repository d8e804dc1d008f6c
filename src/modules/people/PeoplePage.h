#pragma once
// The People page: every person the records name (PEOPLE through tblPeople, not bound to a
// vehicle), with the role flags that decide in which pickers of the other pages a person is
// offered, company data, documents with a picture, and contact data. Below it, the selected
// person's trainings and penalties (TrainingPage and PenaltyPage declarations), linked by
// PERSON = the person's stored FULLNAME; a rename takes them along (the database cascades it)
// and the lists follow the new name.
//
// Main and Refresh ask one question when the person, a training or a penalty holds unsaved
// edits; moving to another person while a training or penalty is unsaved asks first.
//
// The page of the module "people", registered in app/ModulePages.cpp.
#include "pages/record/RecordPage.h"

class PeoplePage : public RecordPage {
    Q_OBJECT
public:
    explicit PeoplePage(DataModule& dataModule, QWidget* parent = nullptr);

    RecordPage* trainings() const { return m_trainings; }
    RecordPage* penalties() const { return m_penalties; }

private:
    RecordPage* m_trainings = nullptr;
    RecordPage* m_penalties = nullptr;
};

namespace PeopleDecls {
RecordPageDecl people();
RecordPageDecl training();
RecordPageDecl penalty();
} // namespace PeopleDecls
