/*
 * Builds the Report page on RecordPage over the tblReport dataset, with a result grid, a chart and
 * a choice of bar, line or pie placed on the second tab. Its extra filter shows the public rows
 * and the current user's own rows. Run executes the selected row's stored statement through
 * ReadOnlyStatement into the result dataset and switches to that tab. Graph then draws that
 * dataset in the chosen series, and Save JPG writes the chart to a file. Run is enabled only while
 * the current row has an id of at least 1, and Graph only after a run has succeeded.
 */
#include "modules/reports/ReportPage.h"

#include "data/AppError.h"
#include "data/DataModule.h"
#include "data/FileWrite.h"
#include "data/ReadOnlyStatement.h"
#include "modules/reports/store/ResultChart.h"
#include "data/StoredFormat.h"
#include "pages/record/ChartView.h"
#include "pages/record/RecordGrid.h"
#include "pages/record/SpreadsheetExport.h"
#include "rules/FileNames.h"
#include "shell/CaptionRegistry.h"
#include "shell/DialogFolder.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/JobProgressDialog.h"
#include "shell/Session.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

namespace {

// This is the same dataset name QueryMakerPage uses, so the two pages share one result.
const QString ReportResult_ = QStringLiteral("tblStatistics");
const QString Run_ = QStringLiteral("btnRunReport");
const QString Graph_ = QStringLiteral("btnCreateGraph");
const QString Jpg_ = QStringLiteral("btnSaveJPG");
const QString Legend_ = QStringLiteral("showlegend");

// The New button name is cleared because stored queries are created only from the Querymaker page;
// NAME and SQL are required and CREATOR is read-only.
RecordPageDecl reportDecl()
{
    RecordPageDecl d;
    d.dataset = QStringLiteral("tblReport");
    d.table = QStringLiteral("REPORT");
    d.buttons = ButtonNames::standard(QStringLiteral("Report"), 32, 0, 0);
    d.buttons.newButton.clear();
    d.grid = QStringLiteral("DBGrid43");
    d.gridColumns = {{"ID", "rep_col_id"}, {"NAME", "rep_col_name"}};
    d.arrangement = Arrangement::GridBesideForm;
    d.tabs = {QStringLiteral("rep_tab_query"), QStringLiteral("rep_tab_result")};
    d.pageControl = QStringLiteral("PageControlReport");
    d.fields = {Field::text("NAME", "dbrepname", "rep_name"),
                Field::memo("SQL", "dbrepcode", "rep_sql"),
                Field::memo("NOTE", "dbrepnote", "rep_note"),
                Field::readOnly("CREATOR", "dbrepcreator", "rep_creator")};
    d.required = {"NAME", "SQL"};
    d.tools = {{Run_, "rep_run", ToolPlace::BeforeMain},
               {Graph_, "rep_graph", ToolPlace::BeforeMain},
               {Jpg_, "rep_jpg", ToolPlace::BeforeMain},
               {Legend_, "rep_legend", ToolPlace::BeforeMain, ToolKind::CheckBox}};
    return d;
}

} // namespace

ReportPage::ReportPage(DataModule& dataModule, JobRunner& jobs, QWidget* parent)
    : RecordPage(dataModule, reportDecl(), parent), m_jobs(jobs)
{
    setObjectName(QStringLiteral("tab33"));
    m_result = new RecordGrid(dataModule.dataset(ReportResult_));
    m_result->setObjectName(QStringLiteral("DBGrid44"));
    m_result->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The result grid gets its own export entry over the result dataset.
    addExportEntry(m_result, QStringLiteral("MenuItem3"), dataModule.dataset(ReportResult_), m_jobs);
    addPanelRow(1, QString(), m_result);

    ChartDecl chart;
    chart.objectName = QStringLiteral("Chart2");
    chart.series = {ChartSeriesDecl::bar(QStringLiteral("bar2")), ChartSeriesDecl::line(QStringLiteral("line2")).width(3),
                    ChartSeriesDecl::pie(QStringLiteral("pie2")).marks(MarkFormat::significant(9).withLabel())};
    chart.titlePointSize = 16;
    chart.legend = true;
    m_chart = new ChartView(chart);
    m_chart->setMinimumHeight(260);
    // The chart is built with a legend, but the legend stays hidden until the checkbox turns it
    // on.
    m_chart->setLegendVisible(false);
    addPanelRow(1, QString(), m_chart);

    auto* kinds = new QWidget;
    auto* row = new QHBoxLayout(kinds);
    row->setContentsMargins(0, 0, 0, 0);
    // Creates one radio button with its caption and adds it to the row; all three share one
    // parent, so choosing one clears the others.
    const auto radio = [row](const QString& name, const QString& caption) {
        auto* r = new QRadioButton;
        r->setObjectName(name);
        CaptionRegistry::instance().addProperty(r, "text", caption);
        row->addWidget(r);
        return r;
    };
    m_bar = radio(QStringLiteral("chartbar"), QStringLiteral("rep_bar"));
    m_line = radio(QStringLiteral("chartline"), QStringLiteral("rep_line"));
    m_pie = radio(QStringLiteral("chartpie"), QStringLiteral("rep_pie"));
    row->addStretch(1);
    m_bar->setChecked(true);
    addPanelRow(1, QString(), kinds);

    // Run waits for a row with an id, and Graph waits for a successful run.
    button(Graph_)->setEnabled(false);
    button(Run_)->setEnabled(false);
    connect(button(Run_), &QPushButton::clicked, this, &ReportPage::btnRunReportClick);
    connect(button(Graph_), &QPushButton::clicked, this, &ReportPage::btnCreateGraphClick);
    connect(button(Jpg_), &QPushButton::clicked, this, &ReportPage::btnSaveJPGClick);
    if (auto* legend = qobject_cast<QCheckBox*>(tool(Legend_)))
        connect(legend, &QCheckBox::toggled, this, &ReportPage::showlegendChange);
    // A double-click on the list runs the report only when Run is enabled, so it follows the same
    // id rule.
    connect(grid(), &QAbstractItemView::doubleClicked, this, [this] {
        if (button(Run_)->isEnabled())
            btnRunReportClick();
    });
}

bool ReportPage::prepare()
{
    // A user's own stored queries and every public one.
    const QString user = Session::instance().currentUser();
    setExtraFilter([user](const Dataset::RowView& row) {
        if (StoredFormat::toBool(row.value(QStringLiteral("PUBLIC"))))
            return true;
        const QVariant owner = row.value(QStringLiteral("USER"));
        return !owner.isNull() && !user.isEmpty() && owner.toString() == user;
    });
    return RecordPage::prepare();
}

QString ReportPage::storedText(const QString& column) const
{
    const Dataset& ds = dataset();
    const int row = ds.currentRow();
    // originalValue is the value as read, so Run and Graph use the stored statement and name, not
    // unsaved edits in the form. With no current row the result is "".
    return row < 0 ? QString() : ds.originalValue(row, ds.column(column)).toString();
}

void ReportPage::onRowClick(int row)
{
    // A clicked row enables Run only when its id is at least 1.
    button(Run_)->setEnabled(dataset().id(row) >= 1);
}

void ReportPage::pageExtras()
{
    RecordPage::pageExtras();
    const Dataset& ds = dataset();
    // The same rule is applied after the base extras, and having no current row disables Run.
    button(Run_)->setEnabled(ds.currentRow() >= 0 && ds.id(ds.currentRow()) >= 1);
}

void ReportPage::btnRunReportClick()
{
    guarded("btnRunReportClick", [&] {
        const QString sql = storedText(QStringLiteral("SQL"));
        if (sql.trimmed().isEmpty())
            return;
        WaitCursor wait;
        const QString refused =
            ReadOnlyStatement::reopen(dataModule(), ReportResult_, sql, {}, JobProgressDialog::readRunner(m_jobs, this));
        if (!refused.isEmpty()) {
            Dialogs::instance().warning(tr_("sql_refused_caption"), refused);
            return;
        }
        // Index 1 is the result tab; Graph is enabled only after a successful run.
        showTab(1);
        button(Graph_)->setEnabled(true);
    });
}

void ReportPage::btnCreateGraphClick()
{
    guarded("btnCreateGraphClick", [&] {
        // Graph draws whatever the shared result dataset holds at that moment.
        if (storedText(QStringLiteral("SQL")).trimmed().isEmpty())
            return;
        const Dataset& result = dataModule().dataset(ReportResult_);
        const ResultChart::Points made = ResultChart::of(result);
        m_chart->clearPoints();
        m_chart->setTitle(storedText(QStringLiteral("NAME")));
        if (!made.refusal.isEmpty()) {
            Dialogs::instance().warning(tr_("msg_109"), made.refusal);
            return;
        }
        // Line and pie follow their radio buttons, and any other state draws bars.
        const QString series = m_line->isChecked() ? QStringLiteral("line2")
                               : m_pie->isChecked() ? QStringLiteral("pie2")
                                                    : QStringLiteral("bar2");
        // The series is titled with the name of the result's second column.
        m_chart->setSeriesTitle(result.columnName(1));
        m_chart->setPoints(series, made.points);
    });
}

void ReportPage::showlegendChange()
{
    if (auto* legend = qobject_cast<QCheckBox*>(tool(Legend_)))
        m_chart->setLegendVisible(legend->isChecked());
}

void ReportPage::btnSaveJPGClick()
{
    guarded("btnSaveJPGClick", [&] {
        Dialogs& dialogs = Dialogs::instance();
        const QString chosen = dialogs.saveFile(tr_("rep_jpg"), DialogFolder::start(),
                                                tr_("filter_jpg"));
        if (chosen.isEmpty())
            return;
        // The chosen name is passed through FileNames::withExtension with both JPEG extensions
        // accepted.
        const QString path = FileNames::withExtension(chosen, {QStringLiteral(".jpg"), QStringLiteral(".jpeg")});
        // An existing file is overwritten only after a Yes.
        if (QFileInfo::exists(path) && dialogs.question(tr_("msg_122"), tr_("msg_126")) != Dialogs::Answer::Yes)
            return;
        QByteArray picture;
        QBuffer encoded(&picture);
        // The chart is rendered with grab and encoded into memory first; if the buffer cannot be
        // opened or the encoding fails, an AppError is thrown.
        if (!encoded.open(QIODevice::WriteOnly) || !m_chart->grab().save(&encoded, "JPG"))
            throw AppError(ErrorClass::InOutError, QStringLiteral("The chart could not be made a JPEG picture"));
        // The file is written only after the encoding has succeeded, so a failed encoding leaves
        // the file untouched.
        FileWrite::whole(path, picture);
        dialogs.information(tr_("msg_122"), tr_("msg_129"));
    });
}
