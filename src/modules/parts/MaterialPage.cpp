/*
 * A tool page whose grid shows the qryAdHoc dataset. Three buttons reopen that dataset with
 * UsedMaterial's statement for fluids, materials or parts of the session's current vehicle. Export
 * writes whatever the dataset holds to a spreadsheet.
 */
#include "modules/parts/MaterialPage.h"

#include "data/DataModule.h"
#include "modules/parts/store/UsedMaterial.h"
#include "data/export/SpreadsheetExporter.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/SpreadsheetExport.h"
#include "shell/Session.h"


namespace {

const QString List_ = QStringLiteral("qryAdHoc");

ToolPageDecl materialDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome27");
    d.tools = {PageTool::button(QStringLiteral("btnFluids"), QStringLiteral("mat_fluids")),
               PageTool::button(QStringLiteral("btnMaterial"), QStringLiteral("mat_materials")),
               PageTool::button(QStringLiteral("btnPart"), QStringLiteral("mat_parts")),
               PageTool::button(QStringLiteral("btnExport21"), QStringLiteral("rec_export"))};
    return d;
}

} // namespace

MaterialPage::MaterialPage(DataModule& dataModule, QWidget* parent)
    : ToolPage(materialDecl(), parent), m_dataModule(dataModule)
{
    // The grid has no parent here; addBody places it in the page with stretch 1.
    m_grid = new RecordGrid(dataModule.dataset(List_));
    m_grid->setObjectName(QStringLiteral("DBGridMaterial"));
    m_grid->setColumns({{"PARTNUMBER", "title_mat_1"}, {"SUPPLIERID", "title_mat_2"}, {"MANUFACTURER", "title_mat_3"},
                        {"DEALER", "title_mat_4"},     {"NAME", "title_mat_5"},       {"QUANTITY", "title_mat_6"},
                        {"UNITPRICE", "title_mat_7"},  {"TOTALPRICE", "title_mat_8"}, {"USEUP", "title_mat_9"},
                        {"SID", "title_mat_10"},       {"PID", "title_mat_11"},       {"PARTKIT", "title_mat_12"}});
    addBody(m_grid, 1);
    // The vehicle is read on each click, so after the session's vehicle changes, the next click
    // lists the new one. reopen replaces the previous kind's rows.
    const auto list = [this](UsedMaterial::Kind kind) {
        const auto st = UsedMaterial::statement(kind, Session::instance().currentVehicle());
        m_dataModule.reopen(List_, st.sql, st.params);
    };
    onTool(QStringLiteral("btnFluids"), [list] { list(UsedMaterial::Kind::Fluids); });
    onTool(QStringLiteral("btnMaterial"), [list] { list(UsedMaterial::Kind::Materials); });
    onTool(QStringLiteral("btnPart"), [list] { list(UsedMaterial::Kind::Parts); });
    // The list as it stands, through the export of every list; nothing before a kind is chosen.
    onTool(QStringLiteral("btnExport21"), [this] {
        const Dataset& rows = m_dataModule.dataset(List_);
        // The dataset stays closed until a kind is chosen, which is when export is skipped.
        if (rows.isOpen())
            ExportToSpreadsheet(Session::instance().jobs(), FPSExport1(), rows, window());
    });
}
