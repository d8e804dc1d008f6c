#include "modules/depreciation/DepreciationRates.h"

#include <QPushButton>

namespace {

// The rates of DEPRECIATION edited in the grid, one model at a time; the page's own New makes
// models, so the record page's New and Delete are left out.
RecordPageDecl ratesDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblDepreciation");
    d.table = QStringLiteral("DEPRECIATION");
    d.buttons.save = QStringLiteral("btnSaveDepreciation");
    d.buttons.cancel = QStringLiteral("btnCancelDepreciation");
    d.grid = QStringLiteral("DBGrid52");
    d.gridColumns = {{"ID", "title_52_1"}, {"MODELID", "title_52_2"}, {"YEAR", "title_52_3"},
                     {"DEPRATE", "title_52_4"}, {"NOTE", "title_52_5"}};
    d.fields = {Field::text("MODELID", QString(), "title_52_2"), Field::number("YEAR", QString(), "title_52_3"),
                Field::number("DEPRATE", QString(), "title_52_4"), Field::text("NOTE", QString(), "title_52_5")};
    d.arrangement = Arrangement::EditedInGrid;
    d.tools = {{"btnNewDepreciation", "rec_new"}};
    return d;
}

} // namespace

DepreciationRates::DepreciationRates(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, ratesDecl(), parent)
{
}

void DepreciationRates::showModel(const QString& model)
{
    setExtraFilter([model](const Dataset::RowView& row) { return row.value(QStringLiteral("MODELID")).toString() == model; });
}

bool DepreciationRates::mayDropEdits()
{
    return unsavedDataGuard(false);
}

void DepreciationRates::onRowClick(int row)
{
    // DBGrid52CellClick: a click into the grid lets Save and Cancel act.
    (void)row;
    for (const QString& name : {decl().buttons.save, decl().buttons.cancel})
        button(name)->setEnabled(true);
}
