#pragma once
// The vehicle page or the odometer page on a fresh database copy, with a logged-in user whose
// rights a test may change, scripted dialogs, and helpers that work the real widgets by their
// object names.
#include "data/Config.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "pages/record/DateEdit.h"
#include "pages/record/OdometerHooks.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/Session.h"
#include "support/Builders.h"
#include "support/ScriptedDialogs.h"
#include "support/TempDatabase.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

template <class Page>
class VehiclePagesFixture : public ::testing::Test {
protected:
    using Kind = Dialogs::Kind;
    using Answer = Dialogs::Answer;

    void SetUp() override
    {
        m_savedFormats = DisplayFormats::current();
        setDecimalSeparator(QLatin1Char('.'));
        dm.open(db.path());
        dm.openDatasets();
        Session& s = Session::instance();
        s.reset();
        s.setRights(QString(), QString(), false);
        s.setCurrentUser(QStringLiteral("admin"));
        OdometerHooks::installCalcOdo([this] { ++calcOdoRuns; });
    }

    void TearDown() override
    {
        page.reset();
        OdometerHooks::installCalcOdo(nullptr);
        Session::instance().reset();
        for (const ConfigKeyInfo* key : m_configChanged)
            Config::instance().remove(*key);
        DisplayFormats::setCurrent(m_savedFormats);
        dm.close();
    }

    void setDecimalSeparator(QChar separator)
    {
        DisplayFormats formats = DisplayFormats::current();
        formats.decimalSeparator = separator;
        formats.shortDateFormat = QStringLiteral("yyyy-MM-dd");
        DisplayFormats::setCurrent(formats);
    }

    template <class Key, class Value>
    void setConfig(Key key, const Value& value)
    {
        Config::instance().write(key, value);
        m_configChanged.push_back(&key.info());
    }

    Connection& conn() { return dm.connection(); }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) { return conn().scalar(sql, params); }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(sql, params).toInt(); }

    // The page, built once the test's rows are in the database, opened the way the ribbon does.
    Page& openPage()
    {
        page = std::make_unique<Page>(dm);
        page->resize(1200, 900);
        page->show();
        page->filterByVehicle(Session::instance().currentVehicle());
        page->rowClick();
        page->prepare();
        return *page;
    }

    template <class W = QWidget>
    W* widget(const QString& name) const
    {
        W* w = page->template findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }
    bool enabled(const QString& name) const { return widget<QPushButton>(name)->isEnabled(); }
    void click(const QString& name) { widget<QPushButton>(name)->click(); }

    // Types into a line edit (or the line edit of a date edit) as a user does.
    void type(const QString& editName, const QString& text)
    {
        QLineEdit* line = page->template findChild<QLineEdit*>(editName);
        if (!line)
            line = widget<DateEdit>(editName)->lineEdit();
        line->setFocus();
        line->selectAll();
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClicks(line, text);
    }

    void pick(const QString& comboName, const QString& value)
    {
        auto* combo = widget<PickCombo>(comboName);
        const int index = combo->findText(value);
        ASSERT_GE(index, 0) << value.toStdString();
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }

    // Empties a picker with the Delete key, as a user does.
    void clearPick(const QString& comboName) { QTest::keyClick(widget<PickCombo>(comboName), Qt::Key_Delete); }

    void clickRow(qint64 id)
    {
        RecordGrid* grid = page->grid();
        const int row = page->dataset().findId(id);
        ASSERT_GE(row, 0);
        const int column = grid->horizontalHeader()->logicalIndex(0);
        const QRect rect = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    }

    TempDatabase db;
    DataModule dm;
    ScriptedDialogs dialogs;
    std::unique_ptr<Page> page;
    int calcOdoRuns = 0;

private:
    DisplayFormats m_savedFormats;
    std::vector<const ConfigKeyInfo*> m_configChanged;
};
