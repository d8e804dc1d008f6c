/*
 * Builds a modal exchange dialog that converts an amount with a ratio stored in EXCHANGE. The
 * constructor creates, names and captions the widgets, then runs the opening step that fills the
 * paid-currency picker. A Convert click looks up the ratio for the picked paid currency and the
 * typed target currency, shows it, parses the paid amount and writes the formatted product; only a
 * successful conversion enables Use. Use passes the converted text to the callback and accepts,
 * and the static run overloads wrap that callback so they can report whether it happened.
 */
#include "pages/record/CurrencyConverter.h"

#include "data/Config.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/DecimalMask.h"
#include "data/DisplayFormats.h"
#include "data/StoredFormat.h"
#include "pages/record/Refusal.h"
#include "shell/CaptionRegistry.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

CurrencyConverter::CurrencyConverter(DataModule& dataModule, Use use, QWidget* parent)
    : QDialog(parent),
      m_dataModule(dataModule),
      m_use(std::move(use)),
      m_paidCost(new QLineEdit(this)),
      m_paidCurrency(new QComboBox(this)),
      m_convertCurrency(new QLineEdit(this)),
      m_convertCost(new QLineEdit(this)),
      m_result(new QLabel(this)),
      m_note(new QLabel(this)),
      m_convert(new QPushButton(this)),
      m_useButton(new QPushButton(this)),
      m_cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("Texchangefrm"));
    setModal(true);
    CaptionRegistry::instance().addProperty(this, "windowTitle", QStringLiteral("exchange_caption"));
    m_paidCost->setObjectName(QStringLiteral("paidcost"));
    m_paidCurrency->setObjectName(QStringLiteral("paidcurrency"));
    m_convertCurrency->setObjectName(QStringLiteral("convertcurrency"));
    m_convertCost->setObjectName(QStringLiteral("convertcost"));
    m_result->setObjectName(QStringLiteral("lbresult"));
    m_note->setObjectName(QStringLiteral("exchangenote"));
    m_convert->setObjectName(QStringLiteral("btnexchangeconvert"));
    m_useButton->setObjectName(QStringLiteral("btnexchangeuse"));
    m_cancel->setObjectName(QStringLiteral("btnexchangecancel"));

    auto* layout = new QVBoxLayout(this);
    auto* paidLabel = new QLabel(this);
    CaptionRegistry::instance().addProperty(paidLabel, "text", QStringLiteral("exchange_paid"));
    layout->addWidget(paidLabel);
    auto* paid = new QFormLayout;
    // Makes a row label owned by the dialog whose text comes from the caption registry, as the
    // title and buttons do.
    const auto label = [this](const char* id) {
        auto* l = new QLabel(this);
        CaptionRegistry::instance().addProperty(l, "text", QLatin1String(id));
        return l;
    };
    paid->addRow(label("exchange_cost"), m_paidCost);
    paid->addRow(label("exchange_currency"), m_paidCurrency);
    layout->addLayout(paid);
    auto* target = new QFormLayout;
    target->addRow(label("exchange_convertto"), m_convertCurrency);
    target->addRow(label("exchange_cost"), m_convertCost);
    layout->addLayout(target);
    layout->addWidget(m_result);
    layout->addWidget(m_note);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_convert);
    buttons->addWidget(m_useButton);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    CaptionRegistry::instance().addProperty(m_convert, "text", QStringLiteral("exchange_convert"));
    CaptionRegistry::instance().addProperty(m_useButton, "text", QStringLiteral("exchange_use"));
    CaptionRegistry::instance().addProperty(m_cancel, "text", QStringLiteral("exchange_cancel"));
    connect(m_convert, &QPushButton::clicked, this, &CurrencyConverter::btnexchangeconvertClick);
    connect(m_useButton, &QPushButton::clicked, this, &CurrencyConverter::btnexchangeuseClick);
    connect(m_cancel, &QPushButton::clicked, this, &CurrencyConverter::btnexchangecancelClick);

    // The opening step.
    m_result->setText(QStringLiteral("..."));
    m_note->setText(QStringLiteral("..."));
    m_paidCost->clear();
    m_convertCost->clear();
    // The target currency is free text prefilled from DefaultCurrency; Convert finds a ratio only
    // when it equals a CURRENCYTO value.
    m_convertCurrency->setText(Config::instance().read(ConfigKeys::DefaultCurrency));
    m_useButton->setEnabled(false);
    // Distinct non-empty CURRENCYFROM values in the order of their first ID: rows EUR, USD, EUR
    // give the choices EUR, USD.
    QStringList currencies;
    QSqlQuery q = m_dataModule.connection().exec(QStringLiteral("SELECT CURRENCYFROM FROM EXCHANGE ORDER BY ID"));
    while (q.next()) {
        const QString currency = q.value(0).toString();
        if (!currency.isEmpty() && !currencies.contains(currency))
            currencies << currency;
    }
    m_paidCurrency->addItems(currencies);
}

bool CurrencyConverter::run(DataModule& dataModule, QWidget* parent, Use use)
{
    // `used` is set only by this wrapper, which the dialog calls from Use; Cancel or closing the
    // window leaves it false. A call with an empty callback still returns true after Use.
    bool used = false;
    CurrencyConverter dialog(dataModule, [&](const QString& amount) {
        used = true;
        if (use)
            use(amount);
    }, parent);
    dialog.exec();
    return used;
}

bool CurrencyConverter::run(DataModule& dataModule, QWidget* parent, QLineEdit* target)
{
    // textEdited is emitted by hand because setText alone never emits it; with a null target, Use
    // still counts and run returns true.
    return run(dataModule, parent, [target](const QString& amount) {
        if (!target)
            return;
        target->setText(amount);
        emit target->textEdited(amount);
    });
}

void CurrencyConverter::btnexchangeconvertClick()
{
    guarded("btnexchangeconvertClick", [&] {
        const QChar separator = DisplayFormats::current().decimalSeparator;
        QSqlQuery q = m_dataModule.connection().exec(
            QStringLiteral("SELECT RATIO, NOTE FROM EXCHANGE WHERE CURRENCYFROM = ? AND CURRENCYTO = ? ORDER BY ID"),
            {m_paidCurrency->currentText(), m_convertCurrency->text()});
        // Only the first row by ID for this exact direction is used; a row stored for the reverse
        // direction is never inverted.
        const bool found = q.next();
        const QVariant ratio = found ? q.value(0) : QVariant();
        // No row, a NULL ratio or an empty one: the result shows msg_69 and the converted amount,
        // the note and Use are cleared, so an earlier result cannot be handed over.
        if (!found || ratio.isNull() || ratio.toString().isEmpty()) {
            m_result->setText(tr_("msg_69"));
            m_convertCost->clear();
            m_note->clear();
            m_useButton->setEnabled(false);
            return;
        }
        // QString::number always writes a period, so it is swapped for the configured separator:
        // 1.0845 with ',' shows as 1,0845.
        QString ratioText = QString::number(ratio.toDouble(), 'g', 15);
        ratioText.replace(QLatin1Char('.'), separator);
        m_result->setText(QStringLiteral("1 %1 = %2 %3")
                              .arg(m_paidCurrency->currentText(), ratioText, m_convertCurrency->text()));
        const QString amountText = m_paidCost->text();
        const auto amount = StoredFormat::parseNumber(amountText, separator);
        if (!amount) { // the converted amount keeps its text and "Use" its state
            // The refusal names the field from the exchange_cost caption and the COST column and
            // quotes the typed text trimmed.
            const QString field = Refusal::fieldName(QStringLiteral("exchange_cost"), QStringLiteral("COST"));
            Refusal::refuse(m_paidCost, Refusal::notANumber(field, amountText.trimmed()));
            return;
        }
        // The product uses the raw ratio, not its shown text: 200 at a ratio of 1.5 gives 300
        // before the DefaultDecimal mask formats it with the separator.
        m_convertCost->setText(DecimalMask::fromConfig().format(*amount * ratio.toDouble(), separator));
        m_useButton->setEnabled(true);
        // The note comes from the same EXCHANGE row as the ratio.
        m_note->setText(q.value(1).toString());
    });
}

void CurrencyConverter::btnexchangeuseClick()
{
    // The text is handed over exactly as the converted field shows it; an empty callback only
    // skips the hand-over, and accept() still ends exec as accepted.
    if (m_use)
        m_use(m_convertCost->text());
    accept();
}

void CurrencyConverter::btnexchangecancelClick()
{
    reject();
}
