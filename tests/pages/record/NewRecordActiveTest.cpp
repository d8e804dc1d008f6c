// New records start active: New ticks "Active" on every page whose table has an ACTIVE column
// (the schema gives most of them no default, and a record saved inactive is missing from every
// list of active ones: a new vehicle from the Main page, a new reminder from the reminder lists,
// a new list value from every picker). The user may untick it before Save.
#include "modules/variables/VariablesPage.h"
#include "modules/vehicles/LicencePage.h"
#include "modules/vehicles/VehiclePage.h"
#include "modules/vehicles/VehicleReminderPage.h"
#include "modules/vehicles/VehicleSubPageFixture.h"
#include "pages/record/RecordPage.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include <functional>
#include <vector>

namespace {

using Typed = std::vector<std::pair<QString, QString>>;

struct ActiveCase {
    const char* name;
    std::function<std::unique_ptr<RecordPage>(DataModule&)> make;
    bool ofPageVehicle; // a tab of the vehicle page, shown on its vehicle
    const char* table;
    const char* active;  // the "Active" check box
    Typed typed;         // what the user types besides; the first is the record's name
    Typed picked;
};
void PrintTo(const ActiveCase& c, std::ostream* out)
{
    *out << c.name;
}

template <class Page>
std::unique_ptr<RecordPage> builtPage(DataModule& dm)
{
    return std::make_unique<Page>(dm);
}

// A page of a table with an ACTIVE column and nothing else to fill, as a module declares one.
std::function<std::unique_ptr<RecordPage>(DataModule&)> plainPage(const char* dataset, const char* table)
{
    return [=](DataModule& dm) {
        RecordPageDecl d;
        d.dataset = QLatin1String(dataset);
        d.table = QLatin1String(table);
        d.buttons = ButtonNames::standard(QStringLiteral("Plain"), 0, 0, 0);
        d.grid = QStringLiteral("DBGridPlain");
        d.gridColumns = {{"ID", ""}, {"ACTIVE", ""}};
        d.fields = {Field::check("ACTIVE", "dbplainactive", "")};
        return std::make_unique<RecordPage>(dm, d);
    };
}

std::vector<ActiveCase> activeCases()
{
    std::vector<ActiveCase> cases = {
        {"Vehicle", builtPage<VehiclePage>, false, "VEHICLE", "dbvehicleactive", {{"dbvehiclename", "Work van"}},
         {{"dbvehiclefueltype1", "Petrol"}}},
        {"VehicleReminder", builtPage<VehicleReminderPage>, true, "REMINDER", "dbreminderactive",
         {{"dbremindername", "Inspection"}, {"dbreminderstartdate", "2024-01-01"}, {"dbreminderenddate", "2024-12-31"}},
         {}},
        {"Licence", builtPage<LicencePage>, true, "LICENCE", "dblicenseactive", {{"dblicensename", "Road permit"}}, {}},
    };
    // Every other table with an ACTIVE column, whichever page it gets.
    for (const auto& [dataset, table] : std::vector<std::pair<const char*, const char*>>{
             {"tblPeople", "PEOPLE"},
             {"tblPartner", "PARTNER"},
             {"tblSite", "SITE"},
             {"tblPart", "PART"},
             {"tblDocument", "DOCUMENT"},
             {"tblMaintenance", "MAINTENANCE"},
             {"tblServiceItem", "SERVICEITEM"},
             {"tblPicture", "PICTURE"},
             {"tblAccessory", "ACCESSORY"},
         })
        cases.push_back({table, plainPage(dataset, table), false, table, "dbplainactive", {}, {}});
    return cases;
}

class NewRecordActive : public VehicleSubPageFixture, public ::testing::WithParamInterface<ActiveCase> {
protected:
    void openCase(const ActiveCase& c)
    {
        if (c.ofPageVehicle) {
            show(c.make(dm));
        } else {
            showPage(c.make(dm));
            open(*page);
        }
    }
    int rows(const ActiveCase& c, const char* condition)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(QLatin1String(c.table), QLatin1String(condition)));
    }
};

TEST_P(NewRecordActive, NewTicksActiveAndSaveStoresIt)
{
    const ActiveCase& c = GetParam();
    openCase(c);
    const int active = rows(c, "ACTIVE = 1");
    const int inactive = rows(c, "ACTIVE IS NULL OR ACTIVE <> 1");
    const auto fill = [&](const QString& suffix) {
        for (std::size_t i = 0; i < c.typed.size(); ++i)
            type(c.typed[i].first, i == 0 ? c.typed[i].second + suffix : c.typed[i].second);
        for (const auto& [combo, value] : c.picked)
            pick(combo, value);
    };
    click(page->decl().buttons.newButton);
    EXPECT_TRUE(widget<QCheckBox>(QLatin1String(c.active))->isChecked());
    fill(QString());
    click(page->decl().buttons.save);
    EXPECT_EQ(rows(c, "ACTIVE = 1"), active + 1);
    EXPECT_EQ(rows(c, "ACTIVE IS NULL OR ACTIVE <> 1"), inactive);

    // Unticked by the user, it is stored inactive.
    click(page->decl().buttons.newButton);
    widget<QCheckBox>(QLatin1String(c.active))->click();
    fill(QStringLiteral(" 2"));
    click(page->decl().buttons.save);
    EXPECT_EQ(rows(c, "ACTIVE = 1"), active + 1);
    EXPECT_EQ(rows(c, "ACTIVE IS NULL OR ACTIVE <> 1"), inactive + 1);
}

INSTANTIATE_TEST_SUITE_P(Pages, NewRecordActive, ::testing::ValuesIn(activeCases()),
                         [](const ::testing::TestParamInfo<ActiveCase>& info) { return std::string(info.param.name); });

// The Variables page's new list value is active before the user ticks anything.
class NewListValueActive : public VehicleSubPageFixture {};

TEST_F(NewListValueActive, NewTicksActiveAndSaveStoresIt)
{
    VariablesPage variables(dm);
    variables.show();
    variables.prepare();
    variables.listTypes()->setCurrentRow(16); // "Fuel Brand"
    RecordPage* lists = variables.listEditor();
    variables.findChild<QPushButton*>("btnNewListItem")->click();
    Dataset& ds = lists->dataset();
    const int row = ds.currentRow();
    ASSERT_GE(row, 0);
    QAbstractItemModel* model = lists->grid()->model();
    EXPECT_EQ(model->index(row, ds.columnIndex("ACTIVE")).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    ASSERT_TRUE(model->setData(model->index(row, ds.columnIndex("VALUE")), QStringLiteral("Fresh Fuel")));
    variables.findChild<QPushButton*>("btnSaveListItem")->click();
    EXPECT_EQ(scalar("SELECT TYPE || '/' || ACTIVE FROM LIST WHERE VALUE = 'Fresh Fuel'").toString(), "17/1");
}

} // namespace
