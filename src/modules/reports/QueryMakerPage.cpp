/*
 * Builds the Querymaker page, which holds the query pickers, a memo for the statement, the name,
 * note, public and creator fields, and a splitter with the result grid beside a bar chart. Its
 * buttons start disabled and are switched on step by step. Choosing a module offers its columns
 * and enables Create and Test. Create writes the built statement into the memo. Test runs the memo
 * through ReadOnlyStatement into the result dataset and enables Chart, Save and Submit. Chart
 * draws that result. Save appends a REPORT row. Submit opens a mail link. The result dataset is
 * closed when the module changes, when Test fails and when the page is left.
 */
#include "modules/reports/QueryMakerPage.h"

#include "data/DataModule.h"
#include "modules/reports/store/QueryMaker.h"
#include "modules/reports/QueryPickers.h"
#include "data/ReadOnlyStatement.h"
#include "modules/reports/store/ResultChart.h"
#include "pages/record/ChartView.h"
#include "pages/record/PickCombo.h"
#include "pages/record/RecordChecks.h"
#include "pages/record/RecordGrid.h"
#include "rules/MailtoLink.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "shell/DesktopFile.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/JobProgressDialog.h"
#include "shell/Session.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>

#ifndef TROVADEX_SUPPORT_MAIL
// With this empty default, the one-argument constructor passes an empty address, which hides
// Submit.
#define TROVADEX_SUPPORT_MAIL ""
#endif

namespace {

// ReportPage names the same dataset, so both pages read and close one shared result.
const QString Result_ = QStringLiteral("tblStatistics");
const QString Reports_ = QStringLiteral("tblReport");
const QString Create_ = QStringLiteral("btnCreateQuery");
const QString Test_ = QStringLiteral("btnTestQuery");
const QString Chart_ = QStringLiteral("btnCreateChart");
const QString Save_ = QStringLiteral("btnSaveQuery");
const QString Submit_ = QStringLiteral("btnSubmitQuery");
const QString Query_ = QStringLiteral("qm_query");
const QString Command_ = QStringLiteral("qm_command");
const QString Data_ = QStringLiteral("qm_data");

// Create, Test and Chart go in the Command group and Save and Submit in the Data group, all at the
// foot of the page.
ToolPageDecl queryMakerDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome31");
    d.groupColumns = 3;
    d.tools = {PageTool::button(Create_, QStringLiteral("qm_create")).inGroup(Command_).atFoot(),
               PageTool::button(Test_, QStringLiteral("qm_test")).inGroup(Command_).atFoot(),
               PageTool::button(Chart_, QStringLiteral("qm_chart")).inGroup(Command_).atFoot(),
               PageTool::button(Save_, QStringLiteral("qm_save")).inGroup(Data_).atFoot(),
               PageTool::button(Submit_, QStringLiteral("qm_submit")).inGroup(Data_).atFoot()};
    return d;
}

// Sets the object name and hands back the same pointer, so a widget can be created, named and
// placed in one expression.
template <class W>
W* named(W* widget, const QString& objectName)
{
    widget->setObjectName(objectName);
    return widget;
}

} // namespace

QueryMakerPage::QueryMakerPage(DataModule& dataModule, JobRunner& jobs, QWidget* parent)
    : QueryMakerPage(dataModule, jobs, QString::fromUtf8(TROVADEX_SUPPORT_MAIL), parent)
{
}

QueryMakerPage::QueryMakerPage(DataModule& dataModule, JobRunner& jobs, QString supportAddress, QWidget* parent)
    : ToolPage(queryMakerDecl(), parent), m_dataModule(dataModule), m_jobs(jobs),
      m_supportAddress(std::move(supportAddress))
{
    setObjectName(QStringLiteral("tab3"));
    // Each picker is placed in the Query group by this callback, in the order QueryPickers creates
    // them.
    m_pickers = std::make_unique<QueryPickers>(
        [this](const QString& captionId, QWidget* control) { addRow(Query_, captionId, control); });

    m_sql = named(new QPlainTextEdit, QStringLiteral("reportsql"));
    addRow(Command_, QStringLiteral("qm_sql"), m_sql);
    addRow(Data_, QStringLiteral("qm_name"), m_name = named(new QLineEdit, QStringLiteral("reportname")));
    addRow(Data_, QStringLiteral("qm_note"), m_note = named(new QLineEdit, QStringLiteral("reportnote")));
    m_public = named(new QCheckBox, QStringLiteral("reportpublic"));
    // The checkbox carries its caption as its own text, so its row is added with an empty caption
    // id.
    CaptionRegistry::instance().addProperty(m_public, "text", QStringLiteral("qm_public"));
    addRow(Data_, QString(), m_public);
    addRow(Data_, QStringLiteral("qm_created"), m_creator = named(new QLineEdit, QStringLiteral("reportcreated")));

    // The grid is read-only and stays hidden until a Test succeeds.
    m_grid = named(new RecordGrid(dataModule.dataset(Result_)), QStringLiteral("DBGrid1"));
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->hide();
    ChartDecl chart;
    chart.objectName = QStringLiteral("Chart1");
    chart.series = {ChartSeriesDecl::bar(QStringLiteral("bar1"))};
    chart.titlePointSize = 16;
    m_chart = new ChartView(chart);
    // Tall enough for its axis' values to read whole.
    m_chart->setMinimumHeight(240);
    // The rows beside their chart, so that under the inputs of a small window both keep their
    // height.
    auto* results = new QSplitter(Qt::Horizontal);
    results->setObjectName(QStringLiteral("queryresults"));
    results->setChildrenCollapsible(false);
    results->addWidget(m_grid);
    results->addWidget(m_chart);
    results->setStretchFactor(0, 1);
    results->setStretchFactor(1, 2);
    results->setSizes({400, 800}); // a third for the rows, two for the chart
    addBody(results, 1);

    // Every command starts disabled; the handlers below enable them step by step.
    for (const QString& b : {Create_, Test_, Chart_, Save_, Submit_})
        button(b)->setEnabled(false);
    // Without a mailbox to send commands to, there is nothing to submit.
    button(Submit_)->setVisible(!m_supportAddress.isEmpty());

    connect(m_pickers->module(), &PickCombo::edited, this, &QueryMakerPage::reportmoduleChange);
    connect(m_pickers->condition(), &PickCombo::edited, this, &QueryMakerPage::cond0Change);
    connect(m_sql, &QPlainTextEdit::textChanged, this, &QueryMakerPage::reportsqlChange);
    onTool(Create_, [this] { btnCreateQueryClick(); });
    onTool(Test_, [this] { btnTestQueryClick(); });
    onTool(Chart_, [this] { btnCreateChartClick(); });
    onTool(Save_, [this] { btnSaveQueryClick(); });
    onTool(Submit_, [this] { btnSubmitQueryClick(); });
}

QueryMakerPage::~QueryMakerPage() = default;

// Runs each time the page is shown: it hides an old result and refills the creator with the
// current user, overwriting whatever was typed there.
bool QueryMakerPage::prepare()
{
    m_grid->hide();
    m_creator->setText(Session::instance().currentUser());
    return true;
}

void QueryMakerPage::reportmoduleChange()
{
    guarded("reportmoduleChange", [&] {
        m_pickers->clearColumns();
        // The module's rows are not read here: the condition's values are asked of the
        // database, and the rows come with Test.
        m_dataModule.dataset(Result_).close();
        // When no module is chosen, Create and Test keep whatever state they had.
        if (!m_pickers->offerColumns(m_dataModule.connection()))
            return;
        button(Create_)->setEnabled(true);
        button(Test_)->setEnabled(true);
    });
}

void QueryMakerPage::cond0Change()
{
    guarded("cond0Change", [&] {
        m_pickers->offerCondition(m_dataModule.connection());
    });
}

// setPlainText from Create also emits textChanged, so Test is enabled after building a statement
// as well as after typing one.
void QueryMakerPage::reportsqlChange()
{
    button(Test_)->setEnabled(true);
}

void QueryMakerPage::btnCreateQueryClick()
{
    guarded("btnCreateQueryClick", [&] {
        m_grid->hide();
        const QueryMaker::Built built = QueryMaker::build(m_dataModule.connection(), m_pickers->choice());
        // On a refusal the memo keeps its previous statement.
        if (!built.refusal.isEmpty()) {
            Dialogs::instance().warning(tr_("msg_109"), built.refusal);
            return;
        }
        m_sql->setPlainText(built.lines.join(QLatin1Char('\n')));
        button(Test_)->setEnabled(true);
        // Save is disabled again until the new statement has been tested or charted.
        button(Save_)->setEnabled(false);
    });
}

void QueryMakerPage::btnTestQueryClick()
{
    const bool ran = guarded("btnTestQueryClick", [&] {
        const QString sql = m_sql->toPlainText();
        // A blank memo does nothing and leaves the buttons as they are.
        if (sql.trimmed().isEmpty())
            return;
        WaitCursor wait;
        // An empty return means the statement was accepted and the result dataset was reopened
        // with its rows.
        const QString refused =
            ReadOnlyStatement::reopen(m_dataModule, Result_, sql, {}, JobProgressDialog::readRunner(m_jobs, this));
        if (!refused.isEmpty()) {
            Dialogs::instance().warning(tr_("sql_refused_caption"), refused);
            return;
        }
        m_grid->show();
        // Submit is enabled even when it is hidden; enabling it does not make it visible.
        for (const QString& b : {Chart_, Submit_, Save_})
            button(b)->setEnabled(true);
    });
    // When guarded reports that the work did not complete, the result dataset is closed, so no
    // result of the failed run stays open.
    if (!ran)
        m_dataModule.dataset(Result_).close();
}

void QueryMakerPage::btnCreateChartClick()
{
    guarded("btnCreateChartClick", [&] {
        // Charting needs a chosen module even when the statement was typed by hand; the points
        // come from whatever the result dataset holds.
        if (m_pickers->table().isEmpty())
            return;
        const ResultChart::Points made = ResultChart::of(m_dataModule.dataset(Result_));
        // The chart is cleared and retitled before the refusal check, so a refused chart is left
        // empty under the new title.
        m_chart->clearPoints();
        m_chart->setTitle(m_name->text());
        if (!made.refusal.isEmpty()) {
            Dialogs::instance().warning(tr_("msg_109"), made.refusal);
            return;
        }
        m_chart->setPoints(QStringLiteral("bar1"), made.points);
        button(Save_)->setEnabled(true);
    });
}

void QueryMakerPage::btnSaveQueryClick()
{
    guarded("btnSaveQueryClick", [&] {
        Dialogs& dialogs = Dialogs::instance();
        // A statement and a name are both required; the note may stay empty.
        if (m_sql->toPlainText().isEmpty() || m_name->text().isEmpty()) {
            dialogs.error(tr_("msg_109"), tr_("msg_37"));
            return;
        }
        // The rights check comes before the confirmation question, so a user without Create rights
        // is never asked.
        if (!RecordChecks::operationAllowed(Rights::Operation::Create))
            return;
        if (dialogs.question(tr_("msg_109"), tr_("msg_110")) != Dialogs::Answer::Yes)
            return;
        Dataset& reports = m_dataModule.dataset(Reports_);
        const QString user = Session::instance().currentUser();
        // USER is the session user, while CREATOR is the editable field that prepare fills in.
        // PUBLIC is stored as 1 or 0, which ReportPage reads with StoredFormat::toBool.
        RecordChecks::writeOrDrop(m_dataModule.connection(), reports, [&] {
            const int row = reports.appendRow();
            reports.setValue(row, QStringLiteral("USER"), user);
            reports.setValue(row, QStringLiteral("CREATOR"), m_creator->text());
            reports.setValue(row, QStringLiteral("NAME"), m_name->text());
            reports.setValue(row, QStringLiteral("SQL"), m_sql->toPlainText());
            reports.setValue(row, QStringLiteral("PUBLIC"), m_public->isChecked() ? 1 : 0);
            reports.setValue(row, QStringLiteral("NOTE"), m_note->text());
            RecordChecks::AuditStamp(reports, row, user, Clock::now());
        });
        m_dataModule.rememberDataVersion();
        dialogs.information(tr_("msg_109"), tr_("msg_111"));
    });
}

void QueryMakerPage::btnSubmitQueryClick()
{
    guarded("btnSubmitQueryClick", [&] {
        // This repeats the visibility rule, so an empty address does nothing even if the slot is
        // called directly.
        if (m_supportAddress.isEmpty())
            return;
        // The subject ends with the report's name followed by a comma and a space; the body is the
        // memo's statement.
        DesktopFile::openLink(MailtoLink::make(
            m_supportAddress, QStringLiteral("Trovadex SQL command submission: ") + m_name->text() + QStringLiteral(", "),
            m_sql->toPlainText()));
    });
}

// The shared result dataset is closed on every leave, and leaving is never refused.
bool QueryMakerPage::mayLeave()
{
    m_dataModule.dataset(Result_).close();
    return true;
}
