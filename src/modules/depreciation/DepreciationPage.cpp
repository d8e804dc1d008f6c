/*
 * Builds a two-tab depreciation tool. The calculation tab holds the new/used choice, prices, ages,
 * model, six result figures and a results table; the management tab holds a model combo and a rate
 * editor. The radio buttons switch which inputs are enabled. The calculate tool checks the input,
 * reads the price, loads the chosen model's rates and asks Depreciation for a new- or used-vehicle
 * table, then fills the figures and results. prepare() reloads the model names into both combos,
 * and the new-model button adds a model.
 */
#include "modules/depreciation/DepreciationPage.h"

#include "data/DataModule.h"
#include "modules/depreciation/store/DepreciationModels.h"
#include "pages/record/CalculatorInput.h"
#include "pages/record/NumberDisplay.h"
#include "pages/record/NumberFormat.h"
#include "pages/record/PickCombo.h"
#include "modules/depreciation/DepreciationRates.h"
#include "modules/depreciation/DepreciationResults.h"
#include "pages/record/RecordChecks.h"
#include "rules/Depreciation.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/Session.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Keys of the row groups; each tab lists the groups it shows, and the calculate tool belongs to
// the Vehicle_ group.
const QString Vehicle_ = QStringLiteral("depr_vehicle");
const QString Results_ = QStringLiteral("depr_results");
const QString Figures_ = QStringLiteral("depr_figures");
const QString Models_ = QStringLiteral("depr_models");
// The price captions also go to CalculatorInput, so a refused price is reported under its own
// caption.
const QString NewPriceCaption_ = QStringLiteral("depr_newprice");
const QString ActualPriceCaption_ = QStringLiteral("depr_actualprice");

ToolPageDecl depreciationDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome34");
    // The calculate button sits at the foot of the Vehicle_ rows on the calculation tab.
    d.tools = {PageTool::button(QStringLiteral("btnCalcDepreciation"), QStringLiteral("calc_calculate"))
                   .inGroup(Vehicle_)
                   .atFoot()};
    d.tabsName = QStringLiteral("deprpages");
    d.tabs = {{QStringLiteral("deprcalculation"), QStringLiteral("depr_tab_calc"), {Vehicle_, Figures_, Results_}, 1},
              {QStringLiteral("deprmanage"), QStringLiteral("depr_tab_manage"), {Models_}, 1}};
    return d;
}

QStringList yearList()
{
    QStringList years;
    for (int y = 1; y <= Depreciation::modelYears; ++y)
        years << QString::number(y);
    return years;
}

} // namespace

DepreciationPage::DepreciationPage(DataModule& dataModule, QWidget* parent)
    : ToolPage(depreciationDecl(), parent), m_dataModule(dataModule)
{
    setObjectName(QStringLiteral("tab34"));

    // Both radio buttons share the parent kinds, so Qt's auto-exclusivity unchecks one when the
    // other is checked; the handlers below ignore the toggled(false) that follows.
    auto* kinds = new QWidget;
    auto* kindsLayout = new QHBoxLayout(kinds);
    kindsLayout->setContentsMargins(0, 0, 0, 0);
    m_new = new QRadioButton(kinds);
    m_new->setObjectName(QStringLiteral("deprnew"));
    CaptionRegistry::instance().addProperty(m_new, "text", QStringLiteral("depr_new"));
    m_used = new QRadioButton(kinds);
    m_used->setObjectName(QStringLiteral("deprused"));
    CaptionRegistry::instance().addProperty(m_used, "text", QStringLiteral("depr_used"));
    kindsLayout->addWidget(m_new);
    kindsLayout->addWidget(m_used);
    kindsLayout->addStretch(1);
    addRow(Vehicle_, QString(), kinds);
    addRow(Vehicle_, NewPriceCaption_, m_newPrice = NumberDisplay::numberEdit(QStringLiteral("deprnewprice")));
    addRow(Vehicle_, ActualPriceCaption_, m_actualPrice = NumberDisplay::numberEdit(QStringLiteral("depractualprice")));
    addRow(Vehicle_, QStringLiteral("depr_caryear"), m_carYear = PickCombo::named(QStringLiteral("deprcaryear"), yearList()));
    addRow(Vehicle_, QStringLiteral("depr_ownyear"), m_ownYear = PickCombo::named(QStringLiteral("deprcarownyear"), yearList()));
    m_model = PickCombo::named(QStringLiteral("deprmodel"));
    addRow(Vehicle_, QStringLiteral("depr_model"), m_model);

    // Six figures, dst1 to dst6; btnCalcDepreciationClick fills them by index 0 to 5 in this
    // order.
    for (int i = 1; i <= 6; ++i) {
        auto* figure = NumberDisplay::numberEdit(QStringLiteral("dst%1").arg(i), true);
        m_figures << figure;
        addRow(Figures_, QStringLiteral("depr_dst%1").arg(i), figure);
    }

    // DepreciationResults adds its own controls through this callback, each as a captionless row
    // of the Results_ group.
    m_results = std::make_unique<DepreciationResults>(
        [this](QWidget* control) { addRow(Results_, QString(), control); }, this);

    m_manageModel = PickCombo::named(QStringLiteral("deprmodelmanage"));
    addRow(Models_, QStringLiteral("depr_modelmanage"), m_manageModel);
    m_rates = new DepreciationRates(dataModule, this);
    addRow(Models_, QString(), m_rates);

    // Only the button that turns on runs its handler, so one switch runs one handler.
    connect(m_new, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            guarded("deprnewChange", [this] { deprnewChange(); });
    });
    connect(m_used, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            guarded("deprusedChange", [this] { deprusedChange(); });
    });
    connect(m_manageModel, &PickCombo::edited, this,
            [this] { guarded("deprmodelmanageChange", [this] { deprmodelmanageChange(); }); });
    connect(m_rates->button(QStringLiteral("btnNewDepreciation")), &QPushButton::clicked, this,
            [this] { guarded("btnNewDepreciationClick", [this] { btnNewDepreciationClick(); }); });
    onTool(QStringLiteral("btnCalcDepreciation"), [this] { btnCalcDepreciationClick(); });

    // Checked only after the connections exist, so toggled(true) runs deprnewChange and the page
    // opens in the new-vehicle state.
    m_new->setChecked(true);
}

DepreciationPage::~DepreciationPage() = default;

RecordPage* DepreciationPage::rateEditor() const
{
    return m_rates;
}

// Reloads the names on every call; the calculation model is cleared so that one must be picked,
// and the management combo shows the first model, or an empty value when there are none.
bool DepreciationPage::prepare()
{
    const QStringList models = DepreciationModels::names(m_dataModule.connection());
    m_model->setItems(models);
    m_model->setValue(QString());
    m_manageModel->setItems(models);
    m_manageModel->setValue(models.value(0));
    showModelRates(models.value(0));
    return true;
}

// A new vehicle needs only the new price; the car year is fixed at "0" and disabled, and the
// actual price is cleared.
void DepreciationPage::deprnewChange()
{
    m_newPrice->setEnabled(true);
    m_newPrice->clear();
    m_actualPrice->setEnabled(false);
    m_actualPrice->clear();
    m_carYear->setEnabled(false);
    m_carYear->setValue(QStringLiteral("0"));
}

// A used vehicle is priced by its actual price and starts at car year 1; the new price is disabled
// and later receives the computed value.
void DepreciationPage::deprusedChange()
{
    m_newPrice->setEnabled(false);
    m_newPrice->clear();
    m_actualPrice->setEnabled(true);
    m_actualPrice->clear();
    m_carYear->setEnabled(true);
    m_carYear->setValue(QStringLiteral("1"));
}

// Blank or whitespace-only fields count as missing; the car year and actual price are required
// only for a used vehicle, and the new price only for a new one.
bool DepreciationPage::missingInput() const
{
    const bool used = m_used->isChecked();
    const QStringList needed = used ? QStringList{m_actualPrice->text(), m_carYear->value(), m_ownYear->value(), m_model->value()}
                                    : QStringList{m_newPrice->text(), m_ownYear->value(), m_model->value()};
    for (const QString& text : needed)
        if (text.trimmed().isEmpty())
            return true;
    return false;
}

void DepreciationPage::btnCalcDepreciationClick()
{
    if (missingInput()) {
        Dialogs::instance().error(tr_("msg_1"), tr_("msg_39"));
        return;
    }
    const bool used = m_used->isChecked();
    QLineEdit* priceEdit = used ? m_actualPrice : m_newPrice;
    const QString& priceCaption = used ? ActualPriceCaption_ : NewPriceCaption_;
    // The edit read here is the one the radio choice enabled; an empty result stops the
    // calculation.
    const std::optional<double> price = CalculatorInput::number(priceEdit, priceCaption);
    if (!price)
        return;
    const int age = m_carYear->value().toInt();
    const int endAge = m_ownYear->value().toInt();

    WaitCursor wait;
    const Depreciation::Rates rates = DepreciationModels::rates(m_dataModule.connection(), m_model->value());
    // A new vehicle's table uses only the owned years; the car year is passed only for a used
    // vehicle.
    const auto table = used ? Depreciation::usedVehicle(*price, age, endAge, rates)
                            : Depreciation::newVehicle(*price, endAge, rates);
    if (!table) {
        // A refusal names the input at fault: a price refusal goes back to its edit, while Age and
        // EndAge each show their own error message.
        switch (table.refused().field) {
        case Depreciation::Field::Price:
            CalculatorInput::refuse(priceEdit, priceCaption, table.refused().fault);
            break;
        case Depreciation::Field::Age:
            Dialogs::instance().error(tr_("msg_1"), tr_("depr_msg_ratesfull"));
            break;
        case Depreciation::Field::EndAge:
            Dialogs::instance().error(tr_("msg_1"), tr_("depr_msg_endage"));
            break;
        }
        return;
    }

    const NumberFormat masked = NumberFormat::defaultDecimal();
    // For a used vehicle, the computed new price is shown in the disabled new-price edit.
    if (used)
        m_newPrice->setText(masked.text(table->priceNew));
    m_results->show(table->rows);
    const QString percent = QStringLiteral(" %");
    m_figures[0]->setText(masked.text(table->totalCost));
    m_figures[1]->setText(masked.text(table->totalPercent) + percent);
    m_figures[2]->setText(masked.text(table->annualCost));
    m_figures[3]->setText(masked.text(table->annualPercent) + percent);
    // The final age is written as a whole number, unlike the masked amounts and percentages.
    m_figures[4]->setText(QString::number(table->finalAge));
    m_figures[5]->setText(masked.text(table->finalValue));
}

void DepreciationPage::deprmodelmanageChange()
{
    showModelRates(m_manageModel->value());
}

void DepreciationPage::showModelRates(const QString& model)
{
    m_rates->showModel(model);
}

// Stops when creation is not allowed, pending rate edits are kept, the input is cancelled or
// empty, or the name is already in the management combo.
void DepreciationPage::btnNewDepreciationClick()
{
    if (!RecordChecks::operationAllowed(Rights::Operation::Create))
        return;
    if (!m_rates->mayDropEdits())
        return;
    const std::optional<QString> answer = Dialogs::instance().input(tr_("msg_142"), tr_("msg_143"), QString());
    if (!answer || answer->isEmpty() || m_manageModel->items().contains(*answer))
        return;
    const QString name = *answer;
    // Only Done goes on; InOtherList warns with the name, while Empty and Exists end without a
    // message.
    switch (DepreciationModels::create(m_dataModule.connection(), name, Session::instance().currentUser(), Clock::now())) {
    case DepreciationModels::Created::Done:
        break;
    case DepreciationModels::Created::InOtherList:
        Dialogs::instance().warning(tr_("msg_142"), tr_("depr_msg_inlist").arg(name));
        return;
    case DepreciationModels::Created::Empty:
    case DepreciationModels::Created::Exists:
        return;
    }
    // The name is appended to the management combo only; the calculation combo gets it at the next
    // prepare().
    m_manageModel->setItems(m_manageModel->items() << name);
    m_manageModel->setValue(name);
    // The editor is refreshed before the new model's rates are shown.
    m_rates->refreshClick();
    Dialogs::instance().information(tr_("msg_142"), tr_("msg_144"));
    showModelRates(name);
}
