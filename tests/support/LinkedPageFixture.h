#pragma once
// Pages that start records on other pages (an accident's expense, a trip's fill-up) offscreen:
// a van and another car, a driver, today fixed, and a stand-in for the main window whose
// openNew starts the prefilled record on a real page of the module.
#include "pages/record/ModuleOpener.h"
#include "support/PageTest.h"

#include <QHash>

namespace LinkedPages {

inline const QString van = QStringLiteral("Van 1");
inline const QString otherCar = QStringLiteral("Other car");
inline const QString driver = QStringLiteral("Anna Driver");
inline const QDate today(2024, 6, 15);

// Opens the pages added to it, as the main window opens a module's page for openNew.
class PageOpener : public ModuleOpener {
public:
    void add(const QString& module, RecordPage* page) { m_pages.insert(module, page); }
    bool openModule(const QString&) override { return false; }
    bool openNew(const QString& module, const QVariantMap& values) override
    {
        ++opened;
        lastModule = module;
        RecordPage* page = m_pages.value(module);
        if (!page)
            return false;
        page->resize(1000, 700);
        page->show();
        page->filterByVehicle(Session::instance().currentVehicle());
        page->readIfChangedElsewhere();
        page->prepare();
        return page->newWith(values);
    }
    bool LeaveModules() override { return true; }
    bool LeaveAllowed() const override { return true; }
    QString CurrentModule() const override { return lastModule; }
    void showMainPage() override {}
    QWidget* modulePage(const QString& module) const override { return m_pages.value(module); }

    int opened = 0;
    QString lastModule;

private:
    QHash<QString, RecordPage*> m_pages;
};

template <class Page>
class Fixture : public PageTest<Page> {
protected:
    void SetUp() override
    {
        PageTest<Page>::SetUp();
        Session::instance().setCurrentVehicle(van);
        Builders::addVehicle(this->conn(), {.idName = van});
        Builders::addVehicle(this->conn(), {.idName = otherCar});
        Builders::insertRow(this->conn(), QStringLiteral("PEOPLE"), {{"FULLNAME", driver}, {"DRIVER", 1}, {"ACTIVE", 1}});
        this->fixToday(today);
    }
    void TearDown() override
    {
        Session::instance().setModuleOpener(nullptr);
        Session::instance().setClosedFrozen(false);
        PageTest<Page>::TearDown();
    }
};

} // namespace LinkedPages
