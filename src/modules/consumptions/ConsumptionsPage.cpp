/*
 * Builds the Consumptions record page from a declaration, then adds the type filter, the cost
 * calculator, a chart and a total-average label. Choosing a type narrows the grid to that TYPE,
 * enables New, sorts by value and draws the figures as stored. Resetting the filter removes the
 * narrowing and disables New again. Saving or deleting a reading recomputes its type's figures
 * through ConsumptionReadings during the write, keeping the outcome and the saved ID, and a
 * rollback drops both. pageExtras then draws the kept outcome once, re-sorts, and clears the
 * filter if it hides the row just saved.
 */
#include "modules/consumptions/ConsumptionsPage.h"

#include "data/Config.h"
#include "modules/consumptions/store/ConsumptionReadings.h"
#include "data/DataModule.h"
#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "pages/record/ChartView.h"
#include "pages/record/PickCombo.h"
#include "rules/Arithmetic.h"
#include "shell/ConfigWrite.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"

#include <QLabel>
#include <QPushButton>

#include <utility>

namespace {

// The series name shared by chartDecl and the setPoints call in draw; the two must match for the
// points to reach the declared line.
const QString Series_ = QStringLiteral("lineseries1");
// Object name of the New button, enabled only while the filter holds a type.
const QString NewButton_ = QStringLiteral("btnNewConsumption");

RecordPageDecl consumptionsDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblConsumptions");
    d.table = QStringLiteral("CONSUMPTIONS");
    d.buttons = ButtonNames::standard(QStringLiteral("Consumption"), 50, 0, 0);
    d.grid = QStringLiteral("DBGrid74");
    d.gridColumns = {{"ID", "title_74_1"},    {"TYPE", "title_74_2"},    {"DATE", "title_74_3"},
                     {"VALUE", "title_74_4"}, {"AVERAGE", "title_74_5"}, {"CONSUMED", "title_74_6"}};
    d.fields = {
        // The type comes from the filter at New and the quantity from the recomputation:
        // neither is typed, and both are shown disabled.
        Field::readOnly("TYPE", "dbconsumptiontype", "cons_type").disable(),
        Field::date("DATE", "dbconsumptiondate", "cons_date").atNew(AtNew::today()),
        Field::number("VALUE", "dbconsumptionvalue", "cons_value").zeroAtNew(),
        Field::readOnly("CONSUMED", "dbconsumptionconsumed", "cons_consumed").disable(),
        Field::number("UNITPRICE", "dbconsumptionunitprice", "cons_unitprice"),
        Field::number("COST", "dbconsumptioncost", "cons_cost").withButton("btncalcconsumptioncost", "="),
        Field::pick("EQUIPMENT", "dbconsumptionequipment", "cons_equipment", 49).withAdd("btnadd109"),
        Field::date("REMINDER", "dbconsumptionreminder", "cons_reminder"),
        Field::memo("NOTE", "dbconsumptionnote", "cons_note"),
    };
    d.required = {"DATE", "VALUE"};
    d.keyField = QStringLiteral("VALUE");
    d.listLoader = QStringLiteral("LoadConsumptionLists");
    d.changeHandler = QStringLiteral("dbconsumptionvalueChange");
    d.tabs = {QStringLiteral("cons_tab_data"), QStringLiteral("cons_tab_chart")};
    // The type picker whose value filterType returns, so New, the grid predicate and the chart all
    // follow it.
    ToolDecl filter{QStringLiteral("consumptionfilter"), QStringLiteral("cons_filter"), ToolPlace::BeforeMain,
                    ToolKind::Picker};
    filter.list = 48;
    filter.addButton = QStringLiteral("btnadd108");
    d.tools = {filter, {QStringLiteral("btnResetConsumptionFilter"), QStringLiteral("cons_reset"), ToolPlace::BeforeMain}};
    return d;
}

ChartDecl chartDecl()
{
    ChartDecl d;
    d.objectName = QStringLiteral("Chart6");
    d.series = {ChartSeriesDecl::line(Series_).width(3).withPoints()};
    return d;
}

QString dateFormat()
{
    return DisplayFormats::current().shortDateFormat;
}

} // namespace

ConsumptionsPage::ConsumptionsPage(DataModule& dataModule, QWidget* parent)
    : RecordPage(dataModule, consumptionsDecl(), parent)
{
    m_filter = qobject_cast<PickCombo*>(tool(QStringLiteral("consumptionfilter")));
    connect(m_filter, &PickCombo::edited, this, &ConsumptionsPage::consumptionfilterChange);
    connect(button(QStringLiteral("btnResetConsumptionFilter")), &QPushButton::clicked, this,
            &ConsumptionsPage::btnResetConsumptionFilterClick);
    connect(button(QStringLiteral("btncalcconsumptioncost")), &QPushButton::clicked, this,
            &ConsumptionsPage::btncalcconsumptioncostClick);

    m_chart = new ChartView(chartDecl());
    m_chart->setMinimumHeight(260);
    m_chart->setMarksVisible(false);
    addPanelRow(1, QString(), m_chart);
    m_totalAverage = new QLabel;
    m_totalAverage->setObjectName(QStringLiteral("lbtotalavg"));
    m_totalAverage->setText(tr_("cons_totalavg"));
    addPanelRow(1, QString(), m_totalAverage);
    // Stays hidden until draw receives an outcome with a total average.
    m_totalAverage->hide();
    // No type is chosen yet at construction, so New starts disabled; newAllowed applies the same
    // rule.
    button(NewButton_)->setEnabled(false);
}

QString ConsumptionsPage::filterType() const
{
    return m_filter->value();
}

void ConsumptionsPage::consumptionfilterChange()
{
    guarded("consumptionfilterChange", [&] {
        const QString type = filterType();
        // An emptied picker only disables New; the previous predicate and chart stay as they were.
        if (type.isEmpty()) {
            button(NewButton_)->setEnabled(false);
            return;
        }
        // The lambda copies type by value, so the predicate stays valid after this handler
        // returns.
        setExtraFilter([type](const Dataset::RowView& row) { return row.value(QStringLiteral("TYPE")).toString() == type; });
        // ComparisonChart: the type's chart from its stored figures.
        sortByValue();
        // Reads the type's rows straight from the connection, not from the grid, and draws their
        // stored AVERAGE and CONSUMED without writing anything.
        draw(MeterConsumption::fromStored(ConsumptionReadings::ofType(dataModule().connection(), type), dateFormat()));
        button(NewButton_)->setEnabled(true);
    });
}

void ConsumptionsPage::btnResetConsumptionFilterClick()
{
    guarded("btnResetConsumptionFilterClick", [&] {
        // A null predicate removes the type narrowing, so the grid shows readings of every type.
        setExtraFilter(nullptr);
        m_filter->setValue(QString());
        button(NewButton_)->setEnabled(false);
    });
}

std::optional<double> ConsumptionsPage::cost(int row) const
{
    const Dataset& ds = dataset();
    // A negative row means there is no current row, and no cost is given.
    if (row < 0)
        return std::nullopt;
    // Both cells are read as stored and passed on as optionals. For example, a unit price of 0.2
    // and 15 consumed give 3.0, which the configured mask then rounds.
    const std::optional<double> product = Arithmetic::product(StoredFormat::toNumber(ds.value(row, QStringLiteral("UNITPRICE"))),
                                                              StoredFormat::toNumber(ds.value(row, QStringLiteral("CONSUMED"))));
    if (!product)
        return std::nullopt;
    return DecimalMask::fromConfig().round(*product);
}

void ConsumptionsPage::btncalcconsumptioncostClick()
{
    guarded("btncalcconsumptioncostClick", [&] {
        // The result goes into the COST editor, like typed text, rather than into the dataset;
        // nothing changes when cost has no result.
        if (const std::optional<double> c = cost(dataset().currentRow()))
            setEditorText(QStringLiteral("COST"),
                          DecimalMask::fromConfig().format(*c, DisplayFormats::current().decimalSeparator));
    });
}

bool ConsumptionsPage::newAllowed() const
{
    // A reading belongs to the type chosen in the filter; without one there is nothing to add to.
    return !filterType().isEmpty();
}

void ConsumptionsPage::onNew(int row)
{
    // TYPE is written to the dataset directly because its field is read-only and disabled, while
    // the unit price goes through the editor.
    RecordPage::onNew(row);
    const QString type = filterType();
    dataset().setValue(row, QStringLiteral("TYPE"), type);
    // The last unit price saved for the type, as if typed.
    setEditorText(QStringLiteral("UNITPRICE"), Config::instance().consumptionPrice(type));
}

bool ConsumptionsPage::checkSave(int row)
{
    // A failed base check stops the save before any price is remembered.
    if (!RecordPage::checkSave(row))
        return false;
    // The unit price is remembered for the type before the reading is stored, whatever the
    // rest of the save does.
    const QString price = editorText(QStringLiteral("UNITPRICE"));
    const QString type = dataset().value(row, QStringLiteral("TYPE")).toString();
    // An empty price or an empty type leaves the stored price for the type untouched, so clearing
    // the field does not erase it.
    if (!price.isEmpty() && !type.isEmpty())
        writeConfiguration("btnSaveConsumptionClick", [&] { Config::instance().setConsumptionPrice(type, price); });
    return true;
}

void ConsumptionsPage::writeBeforeRow(Connection& connection, int row)
{
    // The cost goes into the dataset row rather than the editor, so it is stored with this write.
    // cost(row) reads CONSUMED as it stands before recompute runs in writeAfterRow.
    RecordPage::writeBeforeRow(connection, row);
    // A typed unit price without a cost: the cost calculator (a reading saved for the first
    // time has no quantity consumed yet, so it gets its cost at a later save).
    if (!editorText(QStringLiteral("UNITPRICE")).isEmpty() && editorText(QStringLiteral("COST")).isEmpty())
        if (const std::optional<double> c = cost(row))
            dataset().setValue(row, QStringLiteral("COST"), *c);
}

void ConsumptionsPage::writeAfterRow(Connection& connection, int row)
{
    RecordPage::writeAfterRow(connection, row);
    // Kept for pageExtras, which uses it to find the saved row. A rollback sets it back to 0 in
    // the handler registered by recompute.
    m_savedId = dataset().id(row);
    // Uses the row's own TYPE, not the filter's, so the figures of the saved reading's type are
    // recomputed.
    recompute(connection, dataset().value(row, QStringLiteral("TYPE")).toString());
}

void ConsumptionsPage::writeWithDelete(Connection& connection, int row)
{
    RecordPage::writeWithDelete(connection, row);
    // The type is taken while the row can still be read, because writeAfterDelete gets no row.
    m_deletedType = dataset().value(row, QStringLiteral("TYPE")).toString();
}

bool ConsumptionsPage::writeAfterDelete(Connection& connection)
{
    RecordPage::writeAfterDelete(connection);
    // std::exchange passes the type on and clears the member in one step, so a later delete cannot
    // reuse it.
    recompute(connection, std::exchange(m_deletedType, QString()));
    return true;
}

void ConsumptionsPage::recompute(Connection& connection, const QString& type)
{
    // The outcome is kept here and drawn later by pageExtras.
    m_recomputed = ConsumptionReadings::recompute(connection, type, DecimalMask::fromConfig(), dateFormat());
    // Nothing of a rolled-back operation is shown.
    connection.onTransactionEnd([this](bool committed) {
        // On commit both members are left for pageExtras; only a rollback clears them.
        if (!committed) {
            m_recomputed.reset();
            m_savedId = 0;
        }
    });
}

void ConsumptionsPage::draw(const MeterOutcome& outcome)
{
    m_chart->setTitle(tr_("cons_chart_title"));
    m_chart->setPoints(Series_, outcome.points);
    // Without a total average only the label hides; the chart keeps the points just set.
    if (!outcome.totalAverage) {
        m_totalAverage->hide();
        return;
    }
    m_totalAverage->setText(tr_("msg_254") + QLatin1Char(' ')
                            + DecimalMask::fromConfig().format(*outcome.totalAverage,
                                                               DisplayFormats::current().decimalSeparator));
    m_totalAverage->show();
}

void ConsumptionsPage::sortByValue()
{
    // DATE and then ID break ties among equal values, newest first. Two readings of 1200, for
    // example, appear with the later date on top.
    dataset().setSort({{QStringLiteral("VALUE"), Qt::DescendingOrder},
                       {QStringLiteral("DATE"), Qt::DescendingOrder},
                       {QStringLiteral("ID"), Qt::DescendingOrder}});
}

void ConsumptionsPage::pageExtras()
{
    RecordPage::pageExtras();
    // The outcome is reset after it is drawn, so later calls draw nothing until the next save or
    // delete recomputes.
    if (m_recomputed) {
        draw(*m_recomputed);
        m_recomputed.reset();
        sortByValue();
    }
    // The ID is taken and zeroed at once, so the check below runs only once per save.
    const qint64 saved = std::exchange(m_savedId, 0);
    // A saved reading that the type filter hides: the filter goes, the reading shows.
    if (saved > 0 && !filterType().isEmpty() && dataset().findId(saved) < 0) {
        // The reset slot clears the predicate and the picker and disables New before the message
        // is shown.
        btnResetConsumptionFilterClick();
        Dialogs::instance().information(tr_("msg_122"), tr_("msg_228"));
        // This runs after the filter is gone, so the saved row can be found in the grid.
        dataset().locateId(saved);
    }
}
