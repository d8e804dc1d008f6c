/*
 * Builds the alcoholmeter tab's controls, hands them to the calculator page through a Place, and
 * runs the tab's four tools. Add Drink checks the drink's three inputs, gets its alcohol from
 * Alcoholmeter and inserts a row at the top of the drink list. Calculate reads the list back from
 * its cells' text, puts the rows in drinking order, gets an estimate, writes each row's BAC in
 * cumulative mode and fills the report from AlcoholReport. The list's cell texts are the only
 * record of the drinks, so they are the state that Add, Clear and Calculate share. Save exports
 * the report text as it stands.
 */
#include "modules/analysis/AlcoholmeterTab.h"

#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "modules/analysis/AlcoholReport.h"
#include "modules/analysis/CalculatorTab.h"
#include "pages/record/CalculatorInput.h"
#include "pages/record/CaptionedItems.h"
#include "pages/record/NumberFormat.h"
#include "pages/record/RadioGroup.h"
#include "pages/record/TextFileExport.h"
#include "pages/record/NumberDisplay.h"
#include "rules/Alcoholmeter.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

using NumberDisplay::numberEdit;

// Group ids of the tab. tab() declares them and the constructor places controls into them, so the
// two must use the same names.
const QString Drink_ = QStringLiteral("alc_drink");
const QString Person_ = QStringLiteral("alc_person");
const QString List_ = QStringLiteral("alc_list");
const QString Report_ = QStringLiteral("alc_report");

// Caption ids of the inputs. They are also the names passed to CalculatorInput when these edits
// are read or refused.
const QString QuantityCaption_ = QStringLiteral("alc_quantity");
const QString PercentCaption_ = QStringLiteral("alc_percent");
const QString VolumeCaption_ = QStringLiteral("alc_volume");
const QString WeightCaption_ = QStringLiteral("alc_weight");
const QString LimitCaption_ = QStringLiteral("alc_legallimit");

// The drink list's columns.
enum Column { Quantity, Percent, Volume, Ounces, Millilitres, Hours, Bac, Columns };

// The Maximum horizontal policy keeps the combo no wider than its items need, so it stays beside
// its edit instead of stretching.
QComboBox* unitList(const QString& name, const QStringList& units)
{
    auto* combo = new QComboBox;
    combo->setObjectName(name);
    combo->addItems(units);
    combo->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return combo;
}

// An edit with its unit list beside it.
QWidget* withUnit(QLineEdit* edit, QComboBox* unit)
{
    // Zero margins let the pair line up with single-control rows. The trailing stretch keeps the
    // edit and its unit together at the left.
    auto* pair = new QWidget;
    auto* row = new QHBoxLayout(pair);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit);
    row->addWidget(unit);
    row->addStretch(1);
    return pair;
}

} // namespace

// The group list names the four groups that the constructor places into. tools() puts its buttons
// into Drink_ and Person_.
PageTabDecl AlcoholmeterTab::tab()
{
    return PageTabDecl{QStringLiteral("TabSheet62"), QStringLiteral("calc_tab_alcohol"),
                       {Drink_, Person_, List_, Report_}, 2};
}

// Add and Clear sit at the foot of the drink group, and Calculate and Save at the foot of the
// person group. These names must match the ones CalculatorPage passes to onTool.
QList<PageToolDecl> AlcoholmeterTab::tools()
{
    return {
        PageTool::button(QStringLiteral("btnAlcoholAddDrink"), QStringLiteral("alc_add")).inGroup(Drink_).atFoot(),
        PageTool::button(QStringLiteral("btnAlcoholClearDrink"), QStringLiteral("alc_clear")).inGroup(Drink_).atFoot(),
        PageTool::button(QStringLiteral("btnAlcoholCalculate"), QStringLiteral("calc_calculate")).inGroup(Person_).atFoot(),
        PageTool::button(QStringLiteral("btnAlcoholSave"), QStringLiteral("alc_save")).inGroup(Person_).atFoot(),
    };
}

AlcoholmeterTab::AlcoholmeterTab(const CalculatorTab::Place& place)
{
    place(Drink_, QuantityCaption_, m_quantity = numberEdit(QStringLiteral("alcoholquantity")));
    place(Drink_, PercentCaption_, m_percent = numberEdit(QStringLiteral("alcoholpercent")));
    m_volume = numberEdit(QStringLiteral("alcoholvolume"));
    // currentIndex is cast straight to Alcoholmeter::VolumeUnit, so these items must keep that
    // enum's order.
    m_volumeUnit = unitList(QStringLiteral("qunit"), {QStringLiteral("ml"), QStringLiteral("dl"), QStringLiteral("L"),
                                                      QStringLiteral("fl oz")});
    place(Drink_, VolumeCaption_, withUnit(m_volume, m_volumeUnit));
    // Gives 25 items, "0" to "24". The Hours column stores the chosen text, and Calculate parses
    // it back as a number.
    QStringList hours;
    for (int h = 0; h <= 24; ++h)
        hours << QString::number(h);
    place(Drink_, QStringLiteral("alc_hours"), m_hours = unitList(QStringLiteral("hours"), hours));

    m_sex = new RadioGroup(QStringLiteral("male"), QStringLiteral("alc_sex"),
                           {QStringLiteral("alc_male"), QStringLiteral("alc_female")});
    // Male is the default. Calculate maps index 1 to female and any other index to male.
    m_sex->setIndex(0);
    place(Person_, QString(), m_sex);
    m_weight = numberEdit(QStringLiteral("alcoholweight"));
    m_weightUnit = new QComboBox;
    m_weightUnit->setObjectName(QStringLiteral("wunit"));
    // Like the volume units, the index is cast to Alcoholmeter::WeightUnit, so the item order must
    // follow that enum.
    CaptionedItems::add(m_weightUnit, {QStringLiteral("alc_kg"), QStringLiteral("alc_pound")});
    place(Person_, WeightCaption_, withUnit(m_weight, m_weightUnit));
    m_legalLimit = numberEdit(QStringLiteral("legallimit"));
    // Starting at "0" means Calculate's emptiness check passes unless the user clears the field.
    m_legalLimit->setText(QStringLiteral("0"));
    place(Person_, LimitCaption_, m_legalLimit);
    m_metabolism = new RadioGroup(QStringLiteral("rbmetabolism"), QStringLiteral("alc_metabolism"),
                                  {QStringLiteral("alc_slow"), QStringLiteral("alc_normal"),
                                   QStringLiteral("alc_fast")});
    // The initial index comes from the enum value, and Calculate casts the index back, so the
    // radio order must match Alcoholmeter::Metabolism.
    m_metabolism->setIndex(int(Alcoholmeter::Metabolism::Normal));
    place(Person_, QString(), m_metabolism);
    m_cumulative = new QCheckBox;
    m_cumulative->setObjectName(QStringLiteral("cbcumulative"));
    CaptionRegistry::instance().addProperty(m_cumulative, "text", QStringLiteral("alc_cumulative"));
    place(Person_, QString(), m_cumulative);

    // The table has Columns (seven) columns and user editing is off, so cells change only through
    // setCell and reorderDrinks.
    m_drinks = new QTableWidget(0, Columns);
    m_drinks->setObjectName(QStringLiteral("drinklist"));
    m_drinks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_drinks->verticalHeader()->hide();
    m_drinks->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_drinks->setMinimumHeight(110);
    // Indexed by Column, so this array needs one entry per column, in enum order.
    const char* titles[] = {"alc_col_quantity", "alc_col_percent", "alc_col_volume", "alc_col_oz",
                            "alc_col_ml", "alc_col_elapsed", "alc_col_bac"};
    for (int column = 0; column < Columns; ++column)
        CaptionRegistry::instance().addHeader(m_drinks, column, QString::fromLatin1(titles[column]));
    place(List_, QString(), m_drinks);

    m_report = new QPlainTextEdit;
    m_report->setObjectName(QStringLiteral("notes"));
    m_report->setReadOnly(true);
    m_report->setMinimumHeight(110);
    place(Report_, QString(), m_report);
}

// A cell with no item reads as an empty string, which Calculate's parsing turns into 0.
QString AlcoholmeterTab::cell(int row, int column) const
{
    const QTableWidgetItem* item = m_drinks->item(row, column);
    return item ? item->text() : QString();
}

// Each call makes a new item, and setItem replaces whatever item was there. Numbers are
// right-aligned; Volume holds text with a unit, so it stays left-aligned.
void AlcoholmeterTab::setCell(int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    if (column != Volume)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_drinks->setItem(row, column, item);
}

void AlcoholmeterTab::btnAlcoholAddDrinkClick()
{
    // Any change to the list makes an earlier report stale, so the report is cleared even when the
    // drink is then rejected.
    m_report->clear();
    // All three fields are required. An empty one gets the general error message before any
    // parsing takes place.
    if (m_volume->text().trimmed().isEmpty() || m_quantity->text().trimmed().isEmpty()
        || m_percent->text().trimmed().isEmpty()) {
        Dialogs::instance().error(tr_("msg_1"), tr_("msg_37"));
        return;
    }
    // The inputs are parsed in order and the handler stops at the first failure, so no row is
    // added.
    const std::optional<double> quantity = CalculatorInput::number(m_quantity, QuantityCaption_);
    if (!quantity)
        return;
    const std::optional<double> percent = CalculatorInput::number(m_percent, PercentCaption_);
    if (!percent)
        return;
    const std::optional<double> volume = CalculatorInput::number(m_volume, VolumeCaption_);
    if (!volume)
        return;
    const Alcoholmeter::DrinkAlcohol alcohol = Alcoholmeter::alcohol(
        *volume, Alcoholmeter::VolumeUnit(m_volumeUnit->currentIndex()), *quantity, *percent);
    // A non-finite amount, for example from an overflowing volume, is refused on the volume edit
    // and nothing is added.
    if (!std::isfinite(alcohol.millilitres)) {
        CalculatorInput::refuse(m_volume, VolumeCaption_, Calc::Fault::OutOfRange);
        return;
    }
    const NumberFormat three = NumberFormat::decimals(3);
    // Row 0 makes the newest drink appear on top. Calculate later sorts the rows into drinking
    // order.
    m_drinks->insertRow(0);
    // The texts are stored exactly as typed, so the list and the report repeat what the user
    // entered.
    setCell(0, Quantity, m_quantity->text());
    setCell(0, Percent, m_percent->text());
    setCell(0, Volume, m_volume->text() + QLatin1Char(' ') + m_volumeUnit->currentText());
    // Three decimals. Calculate parses this text back, so the estimate uses the rounded figure:
    // for example, 0.33333 oz is shown and later read as 0.333.
    setCell(0, Ounces, three.text(alcohol.ounces));
    setCell(0, Millilitres, three.text(alcohol.millilitres));
    setCell(0, Hours, m_hours->currentText());
    // BAC stays blank until Calculate fills it in.
    setCell(0, Bac, QString());
}

void AlcoholmeterTab::btnAlcoholClearDrinkClick()
{
    // Removes every drink but leaves the report as it was.
    m_drinks->setRowCount(0);
}

// Expects order to hold each current row index once. All items are taken out first and put back
// afterwards, so no row is overwritten before it has been read. For example, with order {2,0,1}
// the old row 2 becomes row 0.
void AlcoholmeterTab::reorderDrinks(const std::vector<int>& order)
{
    std::vector<QList<QTableWidgetItem*>> rows;
    for (int row : order) {
        QList<QTableWidgetItem*> items;
        for (int column = 0; column < Columns; ++column)
            items << m_drinks->takeItem(row, column);
        rows.push_back(items);
    }
    for (int row = 0; row < int(rows.size()); ++row)
        for (int column = 0; column < Columns; ++column)
            m_drinks->setItem(row, column, rows[std::size_t(row)].at(column));
}

void AlcoholmeterTab::btnAlcoholCalculateClick()
{
    Dialogs& dialogs = Dialogs::instance();
    // Required fields come first, then a non-empty list, then the numbers are parsed.
    if (m_weight->text().trimmed().isEmpty() || m_legalLimit->text().trimmed().isEmpty()) {
        dialogs.error(tr_("msg_1"), tr_("msg_37"));
        return;
    }
    if (m_drinks->rowCount() == 0) {
        dialogs.error(tr_("msg_1"), tr_("msg_198"));
        return;
    }
    const std::optional<double> weight = CalculatorInput::number(m_weight, WeightCaption_);
    if (!weight)
        return;
    const std::optional<double> legalLimit = CalculatorInput::number(m_legalLimit, LimitCaption_);
    if (!legalLimit)
        return;

    // The drinks in the order drunk, read as the list shows them.
    const QChar separator = DisplayFormats::current().decimalSeparator;
    // Parses with the current decimal separator. Text that cannot be read counts as 0.
    const auto listed = [&](int row, int column) {
        return StoredFormat::parseNumber(cell(row, column), separator).value_or(0.0);
    };
    // hours is indexed by the row's current position, before any reordering.
    std::vector<double> hours;
    for (int row = 0; row < m_drinks->rowCount(); ++row)
        hours.push_back(listed(row, Hours));
    // The order holds row indices, and drinks[i] comes from row order[i].
    const std::vector<int> order = Alcoholmeter::drinkingOrder(hours);
    std::vector<Alcoholmeter::Drink> drinks;
    for (int row : order)
        drinks.push_back({listed(row, Ounces), hours[std::size_t(row)]});

    Alcoholmeter::Person person;
    // std::max turns a -1 index (no selection) into the first unit.
    person.pounds = Alcoholmeter::pounds(*weight, Alcoholmeter::WeightUnit(std::max(0, m_weightUnit->currentIndex())));
    person.sex = m_sex->index() == 1 ? Alcoholmeter::Sex::Female : Alcoholmeter::Sex::Male;
    person.metabolism = Alcoholmeter::Metabolism(std::max(0, m_metabolism->index()));
    const bool cumulative = m_cumulative->isChecked();
    // A refusal from the estimate is reported on the weight edit, and the list stays as it was.
    const auto result = Alcoholmeter::estimate(drinks, person, *legalLimit, cumulative);
    if (!result) {
        CalculatorInput::refuse(m_weight, WeightCaption_, result.refused().fault);
        return;
    }
    const Alcoholmeter::Estimate& e = *result;

    // Rows are reordered only after the estimate succeeds. From then on row i matches drinks[i]
    // and e.steps[i].
    reorderDrinks(order);
    const NumberFormat three = NumberFormat::decimals(3);
    for (int row = 0; row < m_drinks->rowCount(); ++row) {
        QString bac;
        // In simple mode the BAC column is emptied. A clipped step is shown as "0".
        if (cumulative) {
            const Alcoholmeter::Estimate::Step& step = e.steps[std::size_t(row)];
            bac = step.clipped ? QStringLiteral("0") : three.text(step.bac);
        }
        setCell(row, Bac, bac);
    }

    // Built from the reordered rows, so the report lists the drinks in the estimate's order.
    std::vector<AlcoholReport::ListedDrink> shown;
    for (int row = 0; row < m_drinks->rowCount(); ++row)
        shown.push_back({cell(row, Quantity), cell(row, Percent), cell(row, Volume)});
    const QStringList lines = AlcoholReport::lines(e, shown, person.pounds, *legalLimit, cumulative, Clock::now());
    m_report->setPlainText(lines.join(QLatin1Char('\n')));
}

void AlcoholmeterTab::btnAlcoholSaveClick()
{
    // Splitting on newlines undoes the join Calculate used when it wrote the report.
    ExportToTextFile(m_report->toPlainText().split(QLatin1Char('\n')));
}
