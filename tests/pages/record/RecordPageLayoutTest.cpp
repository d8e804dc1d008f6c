// The screen a record page builds from its declaration: fields in their framed groups, tabs
// inside another tab, a button beside a field, a hidden field still bound to its column, the
// figures, the page's own tools at their places, and typed access to the editors.
#include "pages/record/RecordPageFixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabWidget>

namespace {

// Starts from the accident declaration and replaces its layout: four tabs by index 0 to 3, some
// fields placed in named group boxes, and innerTabs putting tabs 2 and 3 into a second tab control
// hosted by tab 1, so the outer control keeps only tabs 0 and 1.
RecordPageDecl layoutDecl()
{
    RecordPageDecl d = testAccidentDecl();
    d.pageControl = QStringLiteral("PageControl18");
    d.tabs = {QStringLiteral("t_main"), QStringLiteral("t_more"), QStringLiteral("t_inner1"), QStringLiteral("t_inner2")};
    d.fields = {
        Field::date("DATE", "dbaccidentdate", "").atNew(AtNew::today()).inGroup("grpWhen"),
        Field::role("DRIVER", "dbaccidentdriver", "", RoleSource::people({"DRIVER"})).inGroup("grpWhen"),
        Field::text("LOCATION", "dbaccidentlocation", "").inGroup("grpPlace"),
        Field::number("ODOMETER", "dbaccidentodometer", "").inGroup("grpPlace").withButton("btnodometercalc", "="),
        Field::check("CLOSED", "dbaccidentclosed", "").inGroup("grpPlace").hide(),
        Field::number("COST", "dbaccidentcost", "").onTab(1),
        Field::memo("NOTE", "dbaccidentnote", "").onTab(2),
        Field::date("DATEREPAIRED", "dbaccidentrepaired", "").onTab(3),
    };
    d.innerTabs = {{QStringLiteral("PageControl18b"), 1, {2, 3}}};
    d.figures = {{QStringLiteral("accidentcount"), QString()}};
    // btnaccidentown goes after Refresh, and the check box onlymine goes before Main; the figure
    // accidentcount is a read-only box above the grid.
    d.tools = {{"btnaccidentown", "", ToolPlace::AfterRefresh},
               {"onlymine", "", ToolPlace::BeforeMain, ToolKind::CheckBox}};
    return d;
}

// Uses the plain RecordPage, as layoutDecl is handed to openPage in SetUp.
class DeclaredLayout : public PageTest<RecordPage> {
protected:
    void SetUp() override
    {
        PageTest::SetUp();
        Session::instance().setCurrentVehicle(QStringLiteral("CAR1"));
        Builders::insertRow(conn(), "VEHICLE", {{"IDNAME", "CAR1"}, {"ACTIVE", 1}});
        Builders::insertRow(conn(), "PEOPLE", {{"FULLNAME", "Anna Driver"}, {"DRIVER", 1}, {"ACTIVE", 1}});
        // A closed row, so the hidden CLOSED check box can be shown to still follow its column.
        closedId = Builders::insertRow(
            conn(), "ACCIDENT", {{"DATE", "2024-03-01"}, {"VEHICLEID", "CAR1"}, {"DRIVER", "Anna Driver"}, {"CLOSED", 1}});
        openPage(layoutDecl());
    }

    QWidget* editorNamed(const char* name) const { return widget<QWidget>(QLatin1String(name)); }
    // Left edge of the named widget in page coordinates, for comparing places along a row of
    // widgets.
    int x(const char* name) const { return widget<QWidget>(QLatin1String(name))->mapTo(page.get(), QPoint()).x(); }

    qint64 closedId = 0;
};

TEST_F(DeclaredLayout, FieldsSitInTheirDeclaredGroups)
{
    const auto* when = widget<QGroupBox>("grpWhen");
    const auto* place = widget<QGroupBox>("grpPlace");
    ASSERT_TRUE(when && place);
    for (const char* name : {"dbaccidentdate", "dbaccidentdriver"}) {
        EXPECT_TRUE(when->isAncestorOf(editorNamed(name))) << name;
        EXPECT_FALSE(place->isAncestorOf(editorNamed(name))) << name;
    }
    for (const char* name : {"dbaccidentlocation", "dbaccidentodometer", "dbaccidentclosed"})
        EXPECT_TRUE(place->isAncestorOf(editorNamed(name))) << name;
    // The groups of one tab stand side by side.
    EXPECT_NE(when->mapTo(page.get(), QPoint()).x(), place->mapTo(page.get(), QPoint()).x());
}

TEST_F(DeclaredLayout, AHiddenFieldStaysBoundButIsNotShown)
{
    QWidget* closed = editorNamed("dbaccidentclosed");
    EXPECT_FALSE(closed->isVisible());
    EXPECT_FALSE(page->fieldLabel(QStringLiteral("CLOSED"))->isVisible());
    EXPECT_TRUE(editorNamed("dbaccidentlocation")->isVisible());
    // The check box is filled only once the closed row is current.
    ASSERT_TRUE(page->dataset().locateId(closedId));
    EXPECT_TRUE(page->editor<QCheckBox>(QStringLiteral("CLOSED"))->isChecked());
}

TEST_F(DeclaredLayout, AButtonSitsRightOfItsField)
{
    QWidget* odometer = editorNamed("dbaccidentodometer");
    QWidget* calc = widget<QPushButton>("btnodometercalc");
    EXPECT_EQ(calc->parentWidget(), odometer->parentWidget());
    // x + width - 1 is the editor's last pixel column, so the button must start right of it.
    EXPECT_GT(x("btnodometercalc"), x("dbaccidentodometer") + odometer->width() - 1);
    // Dividing by 10 compares the tops within bands of 10 pixels: tops 103 and 108 both give 10,
    // so small alignment offsets pass.
    EXPECT_EQ(calc->mapTo(page.get(), QPoint()).y() / 10, odometer->mapTo(page.get(), QPoint()).y() / 10);
}

TEST_F(DeclaredLayout, InnerTabsSitInTheirHostTab)
{
    auto* outer = widget<QTabWidget>("PageControl18");
    auto* inner = widget<QTabWidget>("PageControl18b");
    ASSERT_TRUE(outer && inner);
    EXPECT_EQ(outer->count(), 2);
    EXPECT_EQ(inner->count(), 2);
    EXPECT_TRUE(outer->widget(1)->isAncestorOf(inner));
    EXPECT_TRUE(inner->widget(0)->isAncestorOf(editorNamed("dbaccidentnote")));
    EXPECT_TRUE(inner->widget(1)->isAncestorOf(editorNamed("dbaccidentrepaired")));
    page->showTab(3);
    EXPECT_EQ(outer->currentIndex(), 0); // an inner tab is not one of the outer ones
    page->showTab(1);
    EXPECT_EQ(page->currentTab(), 1);
}

TEST_F(DeclaredLayout, ToolsAndFiguresSitAtTheirPlaces)
{
    // New, Save, Delete, Cancel, Refresh, the AfterRefresh tool, First, Last, Export, the
    // BeforeMain tool, then Main on the right.
    EXPECT_LT(x("btnRefreshAccident"), x("btnaccidentown"));
    EXPECT_LT(x("btnaccidentown"), x("btnFirst11"));
    EXPECT_LT(x("btnExport11"), x("onlymine"));
    EXPECT_LT(x("onlymine"), x("btnHome15"));
    // inherits answers whether the tool is a QCheckBox or derived from one, which is what
    // ToolKind::CheckBox asks for.
    EXPECT_NE(page->tool(QStringLiteral("onlymine"))->inherits("QCheckBox"), false);
    QLineEdit* figure = page->figure(QStringLiteral("accidentcount"));
    ASSERT_NE(figure, nullptr);
    EXPECT_TRUE(figure->isReadOnly());
    EXPECT_LT(figure->mapTo(page.get(), QPoint()).y(), page->grid()->mapTo(page.get(), QPoint()).y());
}

// A widget of the wrong kind is thrown as an AppError of class EInvalidCast naming the column; an
// unknown column throws an AppError too.
TEST_F(DeclaredLayout, TypedEditorAccessNamesTheColumnOfAWrongKind)
{
    EXPECT_NE(page->editor<QLineEdit>(QStringLiteral("LOCATION")), nullptr);
    try {
        page->editor<QCheckBox>(QStringLiteral("LOCATION"));
        FAIL() << "no exception";
    } catch (const AppError& e) {
        EXPECT_EQ(e.className(), "EInvalidCast");
        EXPECT_TRUE(e.message().contains("LOCATION")) << e.message().toStdString();
    }
    EXPECT_THROW(page->editor<QLineEdit>(QStringLiteral("NOSUCHCOLUMN")), AppError);
}

} // namespace
