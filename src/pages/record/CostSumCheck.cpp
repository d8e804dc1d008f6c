/*
 * Keeps a record's cost in step with the sum of its linked lines. CostSumCheck sits on a host
 * record page and sums amountColumn of the linked table over rows matching the record id, the
 * stored vehicle and the fixed link values. When that sum differs from the record's cost column,
 * it shows a red mark and enables the update button. The update button writes the sum into the
 * cost through the host's writeOutsideSave. CostList is the page listing those lines; its
 * pageExtras calls changed, which the check sets to run, so every refresh of the list rechecks the
 * sum.
 */
#include "pages/record/CostSumCheck.h"

#include "data/Config.h"
#include "data/Connection.h"
#include "data/DataModule.h"
#include "data/DecimalMask.h"
#include "data/SqlIdentifier.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "strings/Catalogue.h"

#include <QLineEdit>
#include <QPushButton>

// An expense member compares COST with the sum of EXPENSE.TOTAL over lines whose MID equals the
// given mid.
CostSumMember CostSumMember::expenses(const QString& recordTable, int mid)
{
    CostSumMember m;
    m.recordTable = recordTable;
    m.costColumn = QStringLiteral("COST");
    m.linkedTable = QStringLiteral("EXPENSE");
    m.amountColumn = QStringLiteral("TOTAL");
    m.linkValues = {{QStringLiteral("MID"), mid}};
    m.captionId = QStringLiteral("msg_73");
    return m;
}

// --- the list ---------------------------------------------------------------------------

CostList::CostList(DataModule& dataModule, RecordPageDecl decl, QWidget* parent)
    : RecordPage(dataModule, std::move(decl), parent)
{
}

void CostList::showLinked(const QList<FixedValue>& values)
{
    // The four-iterator std::equal also compares the lengths, so a link with one more value counts
    // as different.
    const bool same = std::equal(values.begin(), values.end(), decl().fixedValues.begin(), decl().fixedValues.end(),
                                 [](const FixedValue& a, const FixedValue& b) {
                                     return a.column == b.column && a.value == b.value;
                                 });
    if (same) {
        Dataset& ds = dataset();
        // Under the same link the list is refreshed only when nothing is unsaved, so typing is not
        // thrown away. A different link is applied through setFixedValues.
        if (ds.isOpen() && !hasUnsavedEdits())
            ds.refresh();
    } else {
        setFixedValues(values);
    }
    setButtonsAtRest();
}

void CostList::pageExtras()
{
    RecordPage::pageExtras();
    // changed may be unset when no check uses the list.
    if (changed)
        changed();
}

// --- the check --------------------------------------------------------------------------

CostSumCheck::CostSumCheck(RecordPage& host, CostSumMember member, CostList* list)
    : QObject(&host), m_host(host), m_member(std::move(member)), m_list(list)
{
    // The sum, mark and update button are looked up by name on the host. A missing one throws here
    // instead of failing later.
    m_sum = host.findChild<QLineEdit*>(m_member.sumLabel);
    m_mark = host.findChild<QWidget*>(m_member.mark);
    m_update = host.button(m_member.update);
    if (!m_sum || !m_mark || !m_update)
        throw AppError(ErrorClass::InvalidOperation,
                       QStringLiteral("The cost check of %1 lacks its sum, mark or update button").arg(m_member.recordTable));
    m_sum->setReadOnly(true);
    // A red circle beside the cost: shown, never clicked.
    m_mark->setStyleSheet(QStringLiteral("color: red; border: none; background: transparent;"));
    m_mark->setFocusPolicy(Qt::NoFocus);
    m_mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_mark->setVisible(false);
    m_update->setEnabled(false);
    connect(m_update, &QPushButton::clicked, this, [this] { updateClick(); });
    // This replaces any earlier changed callback of the list.
    if (m_list)
        m_list->changed = [this] { run(); };
}

RecordPageDecl CostSumCheck::expenseListDecl(const CostSumMember& member, const CostListNames& names)
{
    return listDecl(member, names,
                    {{"ID", "title_10_1"},         {"DATE", "title_10_3"},      {"NAME", "title_10_5"},
                     {"PAIDTO", "title_10_6"},     {"NET", "title_10_8"},       {"TAX", "title_10_9"},
                     {"DISCOUNT", "title_10_10"},  {"TOTAL", "title_10_11"},    {"TYPE", "title_10_12"},
                     {"REFERENCE", "title_10_13"}, {"CLOSED", "exp_closed"}});
}

RecordPageDecl CostSumCheck::listDecl(const CostSumMember& member, const CostListNames& names,
                                      QList<GridColumn> columns)
{
    RecordPageDecl d;
    d.dataset = names.dataset;
    d.table = member.linkedTable;
    d.buttons.remove = names.remove;
    d.buttons.refresh = names.refresh;
    d.grid = names.grid;
    d.gridColumns = std::move(columns);
    // The list's owner links its linkColumn to the ID of the owner dataset's row.
    d.owner = OwnerDecl{names.ownerDataset, QStringLiteral("ID"), member.linkColumn};
    // Not while the record is closed (ClosedFrozen); a closed expense is locked by its own
    // ClosedRecordLock, as on the Expense page.
    d.owner.lock = OwnerLock::closedRecord();
    d.fixedValues = member.linkValues;
    d.tools = {{member.sumLabel, QStringLiteral("cost_sum"), ToolPlace::BeforeMain, ToolKind::Edit},
               {member.update, QStringLiteral("cost_update"), ToolPlace::BeforeMain, ToolKind::Button}};
    return d;
}

bool CostSumCheck::differs(const QVariant& cost, double sum, const NumberMask& mask)
{
    // A cost never typed counts as none: lines added to such a record offer their sum.
    if (cost.isNull() || cost.toString().trimmed().isEmpty())
        return mask.round(sum) != 0.0;
    bool ok = false;
    const double value = cost.toDouble(&ok);
    // A cost that is no number never equals a sum.
    return !ok || mask.round(value) != mask.round(sum);
}

QString CostSumCheck::sumText(const std::optional<double>& sum)
{
    // Up to 15 significant digits are shown. With no linked lines the sum is null and "0" is
    // shown.
    return sum ? QString::number(*sum, 'g', 15) : QStringLiteral("0");
}

std::optional<std::pair<qint64, QString>> CostSumCheck::currentRecord() const
{
    const Dataset& ds = m_host.dataset();
    const int row = ds.isOpen() ? ds.currentRow() : -1;
    // There is no record to check when the dataset is closed, when there is no current row, or
    // when the id is below 1.
    if (row < 0 || ds.id(row) < 1)
        return std::nullopt;
    // The stored VEHICLEID is used, not an unsaved edit, so the sum follows the link as saved.
    return std::make_pair(ds.id(row), ds.originalValue(row, ds.column(QStringLiteral("VEHICLEID"))).toString());
}

std::optional<double> CostSumCheck::readSum(Connection& connection, qint64 id, const QString& vehicle) const
{
    // Identifiers are quoted, while the id, the vehicle and each fixed link value are bound as
    // parameters in that order.
    QString sql = QStringLiteral("SELECT SUM(%1) FROM %2 WHERE %3 = ? AND VEHICLEID = ?")
                      .arg(SqlIdentifier::quoted(m_member.amountColumn), SqlIdentifier::quoted(m_member.linkedTable),
                           SqlIdentifier::quoted(m_member.linkColumn));
    QVariantList params{id, vehicle};
    for (const FixedValue& f : m_member.linkValues) {
        sql += QStringLiteral(" AND %1 = ?").arg(SqlIdentifier::quoted(f.column));
        params << f.value;
    }
    const QVariant sum = connection.scalar(sql, params);
    // SUM over no rows gives null, which becomes no sum.
    if (sum.isNull())
        return std::nullopt;
    return sum.toDouble();
}

void CostSumCheck::showMark(bool on)
{
    m_mark->setVisible(on);
    m_update->setEnabled(on);
}

void CostSumCheck::run()
{
    const auto record = currentRecord();
    // Without a record the sum is cleared, the mark hidden, and the list set back to rest.
    if (!record) {
        m_sum->clear();
        showMark(false);
        if (m_list)
            m_list->rest();
        return;
    }
    const auto& [id, vehicle] = *record;
    const std::optional<double> sum = readSum(m_host.dataModule().connection(), id, vehicle);
    m_sum->setText(sumText(sum));
    if (m_list) {
        QList<FixedValue> values = m_member.linkValues;
        // The list shows the lines of the member's link values plus the record's stored vehicle.
        values.append({QStringLiteral("VEHICLEID"), vehicle});
        m_list->showLinked(values);
    }
    const Dataset& ds = m_host.dataset();
    const QVariant cost = ds.value(ds.currentRow(), ds.column(m_member.costColumn));
    // Members that follow the total-cost setting show the mark only while TotalCostControl is on.
    const bool on = !m_member.followsTotalCostControl || Config::instance().read(ConfigKeys::TotalCostControl);
    // A missing sum is compared as 0.
    showMark(on && differs(cost, sum.value_or(0.0), DecimalMask::fromConfig()));
}

void CostSumCheck::updateClick()
{
    guarded((m_member.update + QStringLiteral("Click")).toLatin1().constData(), [&] {
        if (!currentRecord())
            return;
        OutsideWrite update;
        update.button = m_member.update;
        update.right = Rights::Operation::Save;
        update.closedLock = true;
        // Returning false from collect ends the update without writing; the difference is checked
        // again first.
        update.collect = [&] {
            // Asked about the record as stored now (the unsaved-data question may have
            // dropped an edit of the cost).
            const auto record = currentRecord();
            if (!record)
                return false;
            const Dataset& ds = m_host.dataset();
            const QVariant cost = ds.value(ds.currentRow(), ds.column(m_member.costColumn));
            const std::optional<double> sum = readSum(m_host.dataModule().connection(), record->first, record->second);
            if (!differs(cost, sum.value_or(0.0), DecimalMask::fromConfig()))
                return false;
            return Dialogs::instance().question(tr_(m_member.captionId), tr_("msg_75"))
                   == Dialogs::Answer::Yes;
        };
        // The write reads the sum through the transaction's connection, so the stored cost matches
        // the lines as that transaction sees them.
        update.write = [&](Connection& connection) {
            Dataset& ds = m_host.dataset();
            const int row = ds.currentRow();
            const auto record = currentRecord();
            // The sum as it stands inside the transaction.
            ds.setValue(row, ds.column(m_member.costColumn),
                        readSum(connection, record->first, record->second).value_or(0.0));
        };
        // After a successful write, run refreshes the shown sum, the mark and the list.
        if (m_host.writeOutsideSave(update))
            run();
    });
}
