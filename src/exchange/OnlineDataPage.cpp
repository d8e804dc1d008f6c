/*
 * Builds the Online Data page and drives it. The account fields and two service links sit in the
 * account group, and a read-only grid with single-row selection holds the downloaded records.
 * Download runs OnlineDownload's job modally, then stores the account and fills the grid, with the
 * file's header line as row 0. Check marks every record row already taken over. Selecting a record
 * row enables the one add tool that matches its kind. That tool passes the record's values to the
 * module opener after the checks in takeOver.
 */
#include "exchange/OnlineDataPage.h"

#include "data/Config.h"
#include "data/Connection.h"
#include "data/ConfigKeys.h"
#include "data/DataModule.h"
#include "exchange/OnlineDownload.h"
#include "exchange/OnlineRecords.h"
#include "pages/record/ModuleOpener.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "shell/ConfigWrite.h"
#include "shell/DesktopFile.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/JobProgressDialog.h"
#include "shell/Session.h"
#include "strings/Catalogue.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QUrl>

#ifndef TROVADEX_ONLINE_BASE
// With the default empty base, Download warns that no service is named, and the two service links
// stay hidden.
#define TROVADEX_ONLINE_BASE ""
#endif

namespace {

// The group name is shared by the login tool and the account rows, so they appear together.
const QString Account_ = QStringLiteral("online_account");
// The twelve record columns plus the mark column, 13 in all.
constexpr int GridColumns = OnlineRecords::Checked + 1;

ToolPageDecl onlineDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome42");
    // The login tool is placed in the account group; the other four tools act on the selected or
    // listed records.
    d.tools = {PageTool::button(QStringLiteral("btnOnlineLogin"), QStringLiteral("online_download")).inGroup(Account_).atFoot(),
               PageTool::button(QStringLiteral("btnOnlineCheck"), QStringLiteral("online_check")),
               PageTool::button(QStringLiteral("btnOnlineFuel"), QStringLiteral("online_addfuel")),
               PageTool::button(QStringLiteral("btnOnlineMaintenance"), QStringLiteral("online_addservice")),
               PageTool::button(QStringLiteral("btnOnlineExpense"), QStringLiteral("online_addexpense"))};
    return d;
}

// The caption registry sets the text again whenever the caption changes. The text is wrapped as a
// link to "#" so that linkActivated fires, and it is HTML-escaped so that characters such as "<"
// or "&" in a caption show as typed.
QLabel* linkLabel(const QString& objectName, const QString& captionId)
{
    auto* label = new QLabel;
    label->setObjectName(objectName);
    label->setTextFormat(Qt::RichText);
    label->setCursor(Qt::PointingHandCursor);
    CaptionRegistry::instance().add(label, captionId, [label](const QString& text) {
        label->setText(QStringLiteral("<a href=\"#\">%1</a>").arg(text.toHtmlEscaped()));
    });
    return label;
}

// The title is always the msg_223 caption; only the message changes.
void warn(const char* id)
{
    Dialogs::instance().warning(tr_("msg_223"), tr_(id));
}

} // namespace

// Uses the base the build defines and default HttpOptions.
OnlineDataPage::OnlineDataPage(DataModule& data, JobRunner& jobs, QWidget* parent)
    : OnlineDataPage(data, jobs, QStringLiteral(TROVADEX_ONLINE_BASE), HttpOptions{}, parent)
{
}

OnlineDataPage::OnlineDataPage(DataModule& data, JobRunner& jobs, QString base, HttpOptions http, QWidget* parent)
    : ToolPage(onlineDecl(), parent), m_data(data), m_jobs(jobs), m_base(std::move(base)), m_http(std::move(http))
{
    setObjectName(QStringLiteral("tab41"));
    m_user = new QLineEdit;
    m_user->setObjectName(QStringLiteral("edOnlineUsername"));
    m_user->setAlignment(Qt::AlignCenter);
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("edOnlinePassword"));
    m_password->setEchoMode(QLineEdit::Password);
    addRow(Account_, QStringLiteral("online_username"), m_user);
    addRow(Account_, QStringLiteral("online_password"), m_password);
    QLabel* login = linkLabel(QStringLiteral("lbOnlineLogin"), QStringLiteral("online_weblogin"));
    QLabel* registration = linkLabel(QStringLiteral("lbOnlineRegister"), QStringLiteral("online_register"));
    addRow(Account_, QString(), login);
    addRow(Account_, QString(), registration);
    connect(login, &QLabel::linkActivated, this, [this] { openServicePage(QStringLiteral("online/login.php")); });
    connect(registration, &QLabel::linkActivated, this,
            [this] { openServicePage(QStringLiteral("online/register.php")); });
    // The service's pages are links only where the build names the service's address: without
    // one there is no page to open.
    if (!HttpClient::isHttps(m_base)) {
        login->hide();
        registration->hide();
    }

    // The grid starts with one row and all 13 columns, so Check finds nothing to mark before any
    // download. The headers are hidden because row 0 of the file serves as the header.
    m_grid = new QTableWidget(1, GridColumns);
    m_grid->setObjectName(QStringLiteral("csvgrid"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    addBody(m_grid, 1);
    // Selection changes are handled through guarded under the name csvgridClick.
    connect(m_grid, &QTableWidget::itemSelectionChanged, this, [this] {
        guarded("csvgridClick", [this] { csvgridClick(); });
    });

    // The add tools stay disabled until a record row of their kind is selected.
    for (const char* name : {"btnOnlineFuel", "btnOnlineMaintenance", "btnOnlineExpense"})
        button(QLatin1String(name))->setEnabled(false);
    onTool(QStringLiteral("btnOnlineLogin"), [this] { btnOnlineLoginClick(); });
    onTool(QStringLiteral("btnOnlineCheck"), [this] { btnOnlineCheckClick(); });
    onTool(QStringLiteral("btnOnlineFuel"), [this] { btnOnlineFuelClick(); });
    onTool(QStringLiteral("btnOnlineMaintenance"), [this] { btnOnlineMaintenanceClick(); });
    onTool(QStringLiteral("btnOnlineExpense"), [this] { btnOnlineExpenseClick(); });

    // The stored account fills the fields when the page is built; prepare refills them later only
    // if both fields are still empty.
    m_user->setText(Config::instance().read(ConfigKeys::OnlineUN));
    m_password->setText(Config::instance().read(ConfigKeys::OnlinePW));
}

bool OnlineDataPage::prepare()
{
    // The account stored by another page's use of the configuration since the last opening.
    if (m_user->text().isEmpty() && m_password->text().isEmpty()) {
        // Both fields must be empty, so an entry the user has typed is never overwritten. prepare
        // always returns true.
        m_user->setText(Config::instance().read(ConfigKeys::OnlineUN));
        m_password->setText(Config::instance().read(ConfigKeys::OnlinePW));
    }
    return true;
}

void OnlineDataPage::btnOnlineLoginClick()
{
    // Dropping every row except row 0 before the download means that a failed or cancelled
    // download leaves no stale records that could be taken over.
    m_grid->setRowCount(1);
    const QString name = m_user->text();
    const QString password = m_password->text();
    // Neither part of the account reaches a log line while the download runs.
    ErrorLog::ScopedSecret maskedName(name);
    ErrorLog::ScopedSecret maskedPassword(password);
    if (m_base.isEmpty()) {
        // Nothing went wrong: this build names no service to download from.
        warn("online_noaddress");
        return;
    }
    // The service may take its time to answer, up to the time-out: the request runs off the
    // window's thread, behind a progress window with Cancel. A cancelled download says nothing;
    // a failure of the job itself is logged by the progress window.
    const auto fetched = std::make_shared<OnlineDownload::Fetched>();
    Job download = OnlineDownload::job(QStringLiteral("btnOnlineLoginClick"), m_http,
                                       OnlineRecords::fileAddress(m_base, name, password), fetched,
                                       tr_("online_downloading"));
    // A job that was cancelled or that failed ends the click here without a message.
    if (JobProgressDialog::runModally(m_jobs, std::move(download), tr_("msg_223"), window()) !=
        JobHandle::State::Finished)
        return;
    if (!fetched->rows) {
        // Why, for the log; the address is no part of it.
        try {
            ErrorLog::append(QStringLiteral("btnOnlineLoginClick"), QStringLiteral("EDownload"),
                             ErrorLog::scrub(fetched->failure, ErrorLog::secrets()), Clock::now());
        } catch (...) {
        }
        warn("msg_227");
        return;
    }
    // The account is stored only after a records file has arrived, so a wrong account never
    // replaces the stored one.
    writeConfiguration("btnOnlineLoginClick", [&] {
        Config::instance().write(ConfigKeys::OnlineUN, name);
        Config::instance().write(ConfigKeys::OnlinePW, password);
    });
    showRows(*fetched->rows);
}

void OnlineDataPage::showRows(const QList<QStringList>& rows)
{
    int widest = 0;
    for (const QStringList& row : rows)
        widest = std::max(widest, int(row.size()));
    // Repainting is held off while the items are added, then the columns are fitted once at the
    // end.
    m_grid->setUpdatesEnabled(false);
    m_grid->clearContents();
    // The grid keeps at least one row, even for an empty list.
    m_grid->setRowCount(std::max(1, int(rows.size())));
    m_grid->setColumnCount(widest + 1);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            auto* item = new QTableWidgetItem(rows.at(r).at(c));
            if (r == 0) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                // The header row is bold and only enabled, not selectable, so it can never become
                // the current record.
                item->setFlags(Qt::ItemIsEnabled);
            }
            m_grid->setItem(r, c, item);
        }
    }
    m_grid->setUpdatesEnabled(true);
    m_grid->resizeColumnsToContents();
}

void OnlineDataPage::setMark(int row, bool taken)
{
    // The mark holds "1" or "0" with a tick or cross icon. setItem replaces whatever was in the
    // mark column before.
    auto* item = new QTableWidgetItem(taken ? QStringLiteral("1") : QStringLiteral("0"));
    item->setIcon(style()->standardIcon(taken ? QStyle::SP_DialogApplyButton : QStyle::SP_DialogCancelButton));
    m_grid->setItem(row, OnlineRecords::Checked, item);
}

void OnlineDataPage::btnOnlineCheckClick()
{
    // A grid too narrow to hold the mark column means the file has no records to check.
    if (m_grid->columnCount() <= OnlineRecords::Checked)
        return;
    const Connection& connection = m_data.connection();
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        // A cell that is missing in a short row reads as empty text.
        const auto text = [&](int c) { return m_grid->item(r, c) ? m_grid->item(r, c)->text() : QString(); };
        // Rows whose kind is unknown, the header included, get no mark.
        const std::optional<OnlineRecords::Target> target = OnlineRecords::targetOf(text(OnlineRecords::Kind));
        if (!target)
            continue;
        const std::optional<qint64> number = OnlineRecords::recordNumber(text(OnlineRecords::RecordNumber));
        // A record whose number cannot be read is marked as not taken over.
        setMark(r, number && OnlineRecords::takenOver(connection, target->table, *number));
    }
}

void OnlineDataPage::csvgridClick()
{
    const int r = m_grid->currentRow();
    // A row of 0 (the header) or -1 (no current row) is treated as having no kind.
    const QTableWidgetItem* kind = r > 0 ? m_grid->item(r, OnlineRecords::Kind) : nullptr;
    const std::optional<OnlineRecords::Target> target = OnlineRecords::targetOf(kind ? kind->text() : QString());
    if (!target)
        return;
    // Exactly one add tool is enabled for a known kind. A "maintenance" record has the module key
    // "service".
    button(QStringLiteral("btnOnlineFuel"))->setEnabled(target->moduleKey == QLatin1String("fuel"));
    button(QStringLiteral("btnOnlineExpense"))->setEnabled(target->moduleKey == QLatin1String("expense"));
    button(QStringLiteral("btnOnlineMaintenance"))->setEnabled(target->moduleKey == QLatin1String("service"));
}

void OnlineDataPage::btnOnlineFuelClick()
{
    takeOver(QStringLiteral("fuel"));
}

void OnlineDataPage::btnOnlineExpenseClick()
{
    takeOver(QStringLiteral("expense"));
}

void OnlineDataPage::btnOnlineMaintenanceClick()
{
    // The file's kind text is passed, not the module key; takeOver maps it to its target.
    takeOver(QStringLiteral("maintenance"));
}

void OnlineDataPage::takeOver(const QString& kind)
{
    // The header row and the case with no current row are both refused.
    const int r = m_grid->currentRow();
    if (r <= 0)
        return;
    QStringList record;
    // The record is read across every grid column, the mark column included. Cells that are
    // missing read as empty.
    for (int c = 0; c < m_grid->columnCount(); ++c)
        record.append(m_grid->item(r, c) ? m_grid->item(r, c)->text() : QString());
    const std::optional<OnlineRecords::Target> target = OnlineRecords::targetOf(kind);
    // The row's kind must equal the tool's kind exactly, so a tool cannot take over a row of
    // another kind.
    if (!target || record.value(OnlineRecords::Kind) != kind)
        return;
    const std::optional<qint64> number = OnlineRecords::recordNumber(record.value(OnlineRecords::RecordNumber));
    if (!number) {
        // The warning shows the record number's raw text.
        Dialogs::instance().warning(tr_("msg_223"),
                                    tr_("online_badnumber").arg(record.value(OnlineRecords::RecordNumber)));
        return;
    }
    const Connection& connection = m_data.connection();
    // A record already taken over is refused, so it cannot give a second row.
    if (OnlineRecords::takenOver(connection, target->table, *number)) {
        warn("msg_225");
        return;
    }
    // An unknown fuel type only warns; the fill-up still opens, and the user picks a type there.
    if (target->table == QLatin1String("FUEL")
        && !OnlineRecords::knownFuelType(connection, record.value(OnlineRecords::FuelType)))
        warn("msg_226");
    // A record for a vehicle other than the session's current one needs a Yes; any other answer
    // cancels.
    if (record.value(OnlineRecords::Vehicle) != Session::instance().currentVehicle()
        && Dialogs::instance().question(tr_("msg_223"), tr_("msg_224")) != Dialogs::Answer::Yes)
        return;
    // With no module opener available, nothing opens.
    if (ModuleOpener* opener = Session::instance().moduleOpener())
        opener->openNew(target->moduleKey, OnlineRecords::newRowValues(*target, record, *number));
}

void OnlineDataPage::openServicePage(const QString& page)
{
    // The name under which guarded runs depends on which page is requested. The link opens only
    // for an HTTPS base, joined as base plus the relative page, for example base +
    // "online/login.php".
    guarded(page.endsWith(QLatin1String("login.php")) ? "lbOnlineLoginClick" : "lbOnlineRegisterClick", [&] {
        if (HttpClient::isHttps(m_base))
            DesktopFile::openLink(QUrl(m_base + page));
    });
}
