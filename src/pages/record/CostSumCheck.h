#pragma once
// A record's own cost against the sum of the rows that make it up (the expenses created from an
// accident or a breakdown, a service's part lines, ...). Each time the record is selected the
// sum is shown as a number text, the linked rows are listed, and when the cost differs from the
// sum a red mark shows beside the cost and "Update with SUM" offers to store the sum as the
// cost. A page holds one CostSumCheck per member and runs it from its row click:
//
//   // in the page's constructor
//   m_costs = new CostList(dataModule, CostSumCheck::expenseListDecl(accidentCosts(), listNames));
//   addDetailPage(m_costs, QStringLiteral("acc_costs"));
//   m_check = new CostSumCheck(*this, accidentCosts(), m_costs);
//   // in onRowClick
//   m_check->run();
//
// Cost and sum are compared as numbers rounded to the DefaultDecimal mask. With
// TotalCostControl off (for members that follow it) the mark is hidden and "Update with SUM"
// disabled.
#include "pages/record/RecordPage.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class NumberMask;
class QLineEdit;
class QPushButton;

// What one member compares: the record's table and cost column, the linked table and its amount
// column, tied by linkColumn = the record's ID, the same VEHICLEID, and linkValues.
struct CostSumMember {
    QString recordTable;  // "ACCIDENT"
    QString costColumn;   // "COST"
    QString linkedTable;  // "EXPENSE"
    QString amountColumn; // "TOTAL"
    QString linkColumn = QStringLiteral("SID");
    QList<FixedValue> linkValues; // the linked rows' own values ({"MID", 7})
    QString captionId;            // caption of the update question
    bool followsTotalCostControl = true;
    // Object names: the mark beside the cost editor, the sum edit and "Update with SUM".
    QString mark;
    QString sumLabel;
    QString update;

    // The expenses created from a record of `recordTable` under this origin (MID); their TOTAL
    // makes up the record's COST; the question is captioned msg_73.
    static CostSumMember expenses(const QString& recordTable, int mid);
};

// The list of a record's linked expenses below the record page: the owner's rows only, with
// Delete and Refresh only; after either the check runs again.
struct CostListNames {
    QString dataset;      // "qryCostAccident"
    QString ownerDataset; // "tblAccident"
    QString grid;         // "DBGrid29"
    QString remove;       // "btnCostDelete2"
    QString refresh;      // "btnCostRefresh2"
};

class CostList : public RecordPage {
public:
    CostList(DataModule& dataModule, RecordPageDecl decl, QWidget* parent = nullptr);

    // The linked rows of the owner row under these values (beside the owner key) are read.
    void showLinked(const QList<FixedValue>& values);
    // Delete and Refresh off until a row is clicked.
    void rest() { setButtonsAtRest(); }
    // Run after the list's Delete and Refresh.
    std::function<void()> changed;

protected:
    void pageExtras() override;
};

class CostSumCheck : public QObject {
public:
    // The mark, the sum edit and the update button are found by the member's names in the host
    // (a list's tools count: the list is a child of the host).
    CostSumCheck(RecordPage& host, CostSumMember member, CostList* list = nullptr);

    // The list page's declaration for an expense member: its tools hold the sum and "Update
    // with SUM".
    static RecordPageDecl expenseListDecl(const CostSumMember& member, const CostListNames& names);
    // The same for any member: the linked rows in these grid columns (a service's part lines).
    static RecordPageDecl listDecl(const CostSumMember& member, const CostListNames& names,
                                   QList<GridColumn> columns);

    // Whether a cost differs from the sum as the mask shows them; no cost differs from any sum
    // but 0.
    static bool differs(const QVariant& cost, double sum, const NumberMask& mask);
    // The sum as the label shows it: a plain number of 15 significant digits, "0" for none.
    static QString sumText(const std::optional<double>& sum);

    // The check on the host's current row: the sum, the list, the mark and the update button.
    void run();
    // "Update with SUM" (guarded under the button's name).
    void updateClick();

private:
    // The stored record's ID and vehicle, or nothing without a stored current row.
    std::optional<std::pair<qint64, QString>> currentRecord() const;
    std::optional<double> readSum(Connection& connection, qint64 id, const QString& vehicle) const;
    void showMark(bool on);

    RecordPage& m_host;
    CostSumMember m_member;
    QPointer<CostList> m_list;
    QLineEdit* m_sum = nullptr;
    QWidget* m_mark = nullptr;
    QPushButton* m_update = nullptr;
};
