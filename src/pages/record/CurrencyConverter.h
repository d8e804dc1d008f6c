#pragma once
// The currency converter (Texchangefrm, caption "Exchange"): converts an amount paid in one
// currency into another with the ratio stored for exactly that direction in EXCHANGE, and on
// "Use" hands the converted amount to the field of the page that opened it, leaving that page
// with a changed, unsaved record. The typed currencies and amount are bound, never pasted into
// the statement.
//
// A page opens it from the button beside its cost field:
//   CurrencyConverter::run(dataModule(), this, [this](const QString& amount) {
//       setEditorText(QStringLiteral("COST"), amount);
//   });
#include <QDialog>

#include <functional>

class DataModule;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CurrencyConverter : public QDialog {
    Q_OBJECT
public:
    // Receives the converted amount as shown (DefaultDecimal mask, decimal separator in force).
    using Use = std::function<void(const QString& convertedAmount)>;

    // The opening step: "..." in the result and note, empty amounts, the target currency from
    // DefaultCurrency, "Use" disabled, the paid currencies of the stored ratios to pick from.
    CurrencyConverter(DataModule& dataModule, Use use, QWidget* parent = nullptr);

    // Opens the dialog modally; true when "Use" handed an amount over.
    static bool run(DataModule& dataModule, QWidget* parent, Use use);
    // The same for a plain line edit: "Use" sets its text as if typed (textEdited is emitted,
    // so a bound editor takes the value into its row).
    static bool run(DataModule& dataModule, QWidget* parent, QLineEdit* target);

public slots:
    void btnexchangeconvertClick();
    void btnexchangeuseClick();
    void btnexchangecancelClick();

private:
    DataModule& m_dataModule;
    Use m_use;
    QLineEdit* m_paidCost;
    QComboBox* m_paidCurrency;
    QLineEdit* m_convertCurrency;
    QLineEdit* m_convertCost;
    QLabel* m_result;
    QLabel* m_note;
    QPushButton* m_convert;
    QPushButton* m_useButton;
    QPushButton* m_cancel;
};
