#pragma once
// The base of the page tests: a logged-in database (LoggedInDatabase), the page under test (any
// module page: a record page, a tool page) opened by the steps the main window runs
// (filterByVehicle for a record page of the current vehicle, readIfChangedElsewhere, rowClick,
// prepare), its widgets worked by their object names, and "today" fixed where a test needs it
// (the clock is released afterwards).
//
//   class NotePageTest : public PageTest<NotePage> {};
//   TEST_F(NotePageTest, ...) { openPage(); click("btnNewNote"); type("dbnotename", "Oil"); ... }
#include "app/NavigationTable.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/RecordPage.h"
#include "shell/Clock.h"
#include "shell/Session.h"
#include "support/Builders.h"
#include "support/LoggedInDatabase.h"
#include "support/UserInput.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSize>

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

template <class Page>
class PageTest : public LoggedInDatabase {
protected:
    void TearDown() override
    {
        page.reset();
        Clock::reset();
        LoggedInDatabase::TearDown();
    }

    // The page, built once the test's rows are in the database (given the data module when it
    // takes one), shown and opened.
    template <class... Args>
    Page& openPage(Args&&... args)
    {
        if constexpr (std::is_constructible_v<Page, DataModule&, Args&&...>)
            showPage(std::make_unique<Page>(dm, std::forward<Args>(args)...));
        else
            showPage(std::make_unique<Page>(std::forward<Args>(args)...));
        open(*page);
        return *page;
    }

    // A page shown without the opening steps (a tab of another page).
    template <class Built>
    Built& showPage(std::unique_ptr<Built> built)
    {
        Built& p = *built;
        page = std::move(built);
        page->resize(pageSize);
        page->show();
        return p;
    }

    // What the main window runs when the page's module opens.
    void open(ModulePage& p)
    {
        if (const auto* record = dynamic_cast<const RecordPage*>(&p); (record && record->decl().owner.vehicleBound()) || moduleBound())
            p.filterByVehicle(Session::instance().currentVehicle());
        p.readIfChangedElsewhere();
        p.rowClick();
        p.prepare();
    }

    // "Today" for the pages from now on: noon of the day.
    void fixToday(const QDate& day) { Clock::setFixed(QDateTime(day, QTime(12, 0))); }

    template <class W = QWidget>
    W* widget(const QString& name) const
    {
        W* w = page->template findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    QPushButton* button(const QString& name) const { return widget<QPushButton>(name); }
    bool enabled(const QString& name) const { return widget<QWidget>(name)->isEnabled(); }
    QString text(const QString& name) const { return widget<QLineEdit>(name)->text(); }
    void click(const QString& name) { UserInput::click(page.get(), name); }
    void type(const QString& editName, const QString& typed) { UserInput::type(page.get(), editName, typed); }
    void pick(const QString& comboName, const QString& value) { UserInput::pick(page.get(), comboName, value); }
    void clearPick(const QString& comboName) { UserInput::clearPick(page.get(), comboName); }
    void clickRow(qint64 id) { UserInput::clickRow(page->grid(), id); }
    qint64 currentId() const { return page->dataset().id(page->dataset().currentRow()); }

    // The module the page stands for (NavigationTable's key): a module bound to the current
    // vehicle has its page filtered to it at opening, whatever the page declares.
    QString moduleKey;
    bool moduleBound() const
    {
        for (const ModuleEntry& entry : NavigationTable::entries())
            if (!moduleKey.isEmpty() && entry.moduleKey == moduleKey)
                return entry.vehicleBound;
        return false;
    }

    QSize pageSize{1000, 760};
    std::unique_ptr<Page> page;
};
