#include "exchange/ImportPage.h"

#include "data/AppError.h"
#include "data/DataModule.h"
#include "data/DisplayFormats.h"
#include "data/JobContext.h"
#include "data/JobHandle.h"
#include "data/JobRunner.h"
#include "data/RecordImport.h"
#include "exchange/DelimitedReader.h"
#include "exchange/ImportLog.h"
#include "exchange/ImportValues.h"
#include "pages/record/RecordChecks.h"
#include "shell/CaptionRegistry.h"
#include "shell/Clock.h"
#include "shell/Dialogs.h"
#include "shell/ErrorLog.h"
#include "shell/JobProgressDialog.h"
#include "shell/WaitCursor.h"
#include "strings/Catalogue.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStyledItemDelegate>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

const QString FileGroup_ = QStringLiteral("imp_group_file");
// The source, the kind and the formats of the file share one group.
const QString SourceGroup_ = QStringLiteral("imp_group_source");
const QString ActionGroup_ = QStringLiteral("imp_group_actions");
const QString Caption_ = QStringLiteral("msg_7");

ToolPageDecl importDecl()
{
    ToolPageDecl d;
    d.home = QStringLiteral("btnHome33");
    d.tools = {PageTool::button(QStringLiteral("btnPart1"), QStringLiteral("imp_load")).inGroup(FileGroup_)};
    for (const ImportFormat& f : ImportFormats::all()) {
        d.tools.append(PageTool::button(f.testButton, QStringLiteral("imp_") + f.testButton.toLower()).inGroup(ActionGroup_));
        d.tools.append(
            PageTool::button(f.importButton, QStringLiteral("imp_") + f.importButton.toLower()).inGroup(ActionGroup_));
    }
    d.groupColumns = 3;
    return d;
}

QRadioButton* radio(const QString& objectName, const QString& captionId, QWidget* parent)
{
    auto* button = new QRadioButton(parent);
    button->setObjectName(objectName);
    CaptionRegistry::instance().addProperty(button, "text", captionId);
    return button;
}

QComboBox* combo(const QString& objectName, const QStringList& items)
{
    auto* box = new QComboBox;
    box->setObjectName(objectName);
    box->addItems(items);
    return box;
}

// A row of radio buttons, one group of its own.
QWidget* radioRow(std::initializer_list<QRadioButton*> buttons)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton* b : buttons) {
        b->setParent(row);
        layout->addWidget(b);
    }
    layout->addStretch(1);
    return row;
}

// A cell of the grid shows at most a line's worth of its text: laying out a text of a
// megabyte at every paint would freeze the window, and such a record is refused anyway.
class ShortCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QString displayText(const QVariant& value, const QLocale& locale) const override
    {
        constexpr qsizetype shown = 256;
        const QString text = value.toString();
        return QStyledItemDelegate::displayText(text.size() > shown ? text.left(shown) + u'\u2026' : text, locale);
    }
};

} // namespace

ImportPage::ImportPage(DataModule& dataModule, JobRunner& jobs, QString programFolder, QWidget* parent)
    : ToolPage(importDecl(), parent), m_dataModule(dataModule), m_jobs(jobs), m_programFolder(std::move(programFolder))
{
    setObjectName(QStringLiteral("tab32"));

    m_path = new QLineEdit;
    m_path->setObjectName(QStringLiteral("importdbpath"));
    m_path->setReadOnly(true);
    addRow(FileGroup_, QStringLiteral("imp_path"), m_path);

    m_sources[0] = radio(QStringLiteral("sa1"), QStringLiteral("imp_sa1"), this);
    m_sources[1] = radio(QStringLiteral("sa2"), QStringLiteral("imp_sa2"), this);
    m_sources[0]->setChecked(true);
    addRow(SourceGroup_, QStringLiteral("imp_source_app"), radioRow({m_sources[0], m_sources[1]}));
    m_kinds[0] = radio(QStringLiteral("sd1"), QStringLiteral("imp_sd1"), this);
    m_kinds[1] = radio(QStringLiteral("sd2"), QStringLiteral("imp_sd2"), this);
    m_kinds[2] = radio(QStringLiteral("sd3"), QStringLiteral("imp_sd3"), this);
    m_kinds[0]->setChecked(true);
    addRow(SourceGroup_, QStringLiteral("imp_source_db"), radioRow({m_kinds[0], m_kinds[1], m_kinds[2]}));
    for (QRadioButton* r : {m_sources[0], m_sources[1], m_kinds[0], m_kinds[1], m_kinds[2]})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                sourceChange();
        });

    m_dateFormat = combo(QStringLiteral("srcdateformat"), ImportValues::datePatterns());
    m_dateSeparator = combo(QStringLiteral("srcseparatorformat"), {".", "-", "/"});
    m_decimal = combo(QStringLiteral("srcdecimalformat"), {",", "."});
    m_dateFormat->setCurrentIndex(-1);
    m_dateSeparator->setCurrentIndex(0);
    m_decimal->setCurrentIndex(1);
    addRow(SourceGroup_, QStringLiteral("imp_dateformat"), m_dateFormat);
    addRow(SourceGroup_, QStringLiteral("imp_dateseparator"), m_dateSeparator);
    addRow(SourceGroup_, QStringLiteral("imp_decimal"), m_decimal);

    m_grid = new QTableWidget;
    m_grid->setObjectName(QStringLiteral("importdb"));
    m_grid->setItemDelegate(new ShortCells(m_grid));
    addBody(m_grid, 3);
    m_log = new QPlainTextEdit;
    m_log->setObjectName(QStringLiteral("importlog"));
    m_log->setReadOnly(true);
    addBody(m_log, 1);

    onTool(QStringLiteral("btnPart1"), [this] { btnPart1Click(); });
    for (const ImportFormat& f : ImportFormats::all()) {
        onTool(f.testButton, [this, &f] { test(f); });
        onTool(f.importButton, [this, &f] { import(f); });
    }
    setActionsEnabled(false);
}

QString ImportPage::logText() const
{
    return m_log->toPlainText();
}

QString ImportPage::logPath() const
{
    const QString folder = m_dataModule.isConnected() ? QFileInfo(m_dataModule.connection().path()).absolutePath()
                                                      : m_programFolder;
    return QDir(folder).filePath(QStringLiteral("importlog.txt"));
}

JobHandle* ImportPage::job() const
{
    return m_job && !m_job->hasEnded() ? m_job.data() : nullptr;
}

const ImportFormat& ImportPage::chosenFormat() const
{
    const ImportSource source = m_sources[1]->isChecked() ? ImportSource::Pellicor : ImportSource::Quillmark;
    const ImportKind kind = m_kinds[1]->isChecked()   ? ImportKind::Service
                            : m_kinds[2]->isChecked() ? ImportKind::Payment
                                                      : ImportKind::Fuel;
    return ImportFormats::of(source, kind);
}

void ImportPage::setActionsEnabled(bool enabled)
{
    for (const ImportFormat& f : ImportFormats::all()) {
        button(f.testButton)->setEnabled(enabled);
        button(f.importButton)->setEnabled(enabled);
    }
}

void ImportPage::sourceChange()
{
    setActionsEnabled(false);
    m_tested.reset();
}

void ImportPage::btnPart1Click()
{
    if (job())
        return;
    setActionsEnabled(false);
    m_tested.reset();
    // The formats stay as the user chose them: the next file is mostly of the same kind.
    for (QComboBox* box : {m_dateFormat, m_dateSeparator, m_decimal})
        box->setEnabled(true);
    m_path->clear();

    const ImportFormat& format = chosenFormat();
    const QString filter = QStringLiteral("%1 (%2)").arg(tr_(format.filterId), format.filterPattern);
    const QString path = Dialogs::instance().openFile(tr_(QStringLiteral("imp_load")), m_programFolder, filter);
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(ErrorClass::InOutError, tr_(QStringLiteral("imp_unreadable")).arg(path));
    m_path->setText(path);

    WaitCursor wait;
    const std::vector<DelimitedRecord> records = DelimitedReader::readBytes(file.readAll(), format.delimiter);
    int width = 0;
    for (const DelimitedRecord& r : records)
        width = std::max(width, static_cast<int>(r.fields.size()));
    m_grid->clear();
    m_grid->setColumnCount(width);
    m_grid->setRowCount(static_cast<int>(records.size()));
    m_lines.clear();
    for (int row = 0; row < static_cast<int>(records.size()); ++row) {
        const DelimitedRecord& r = records[static_cast<std::size_t>(row)];
        m_lines.push_back(r.line);
        for (int c = 0; c < r.fields.size(); ++c) {
            const bool blanksGo = row > 0 && std::find(format.blankColumns.begin(), format.blankColumns.end(), c) !=
                                                 format.blankColumns.end();
            m_grid->setItem(row, c, new QTableWidgetItem(blanksGo ? ImportValues::withoutBlanks(r.fields[c]) : r.fields[c]));
        }
    }
    // The rows are numbered by their file lines, which the log names.
    QStringList lineNumbers;
    for (const int line : m_lines)
        lineNumbers << QString::number(line);
    m_grid->setVerticalHeaderLabels(lineNumbers);
    button(format.testButton)->setEnabled(true);
    Dialogs::instance().information(tr_(Caption_), tr_(QStringLiteral("msg_112")));
}

std::optional<ImportSettings> ImportPage::chosenSettings() const
{
    ImportSettings settings;
    settings.today = Clock::today();
    settings.ownDateFormat = DisplayFormats::current().shortDateFormat;
    settings.decimalSeparator = DisplayFormats::current().decimalSeparator;
    const bool datesChosen = m_dateFormat->currentIndex() >= 0 && m_dateSeparator->currentIndex() >= 0;
    if (datesChosen) {
        if (m_decimal->currentIndex() < 0)
            return std::nullopt;
        settings.datePattern = m_dateFormat->currentText();
        settings.dateSeparator = m_dateSeparator->currentText().at(0);
    }
    if (m_decimal->currentIndex() >= 0)
        settings.decimalSeparator = m_decimal->currentText().at(0);
    return settings;
}

QStringList ImportPage::rowCells(int row) const
{
    QStringList cells;
    // A short record leaves the cells right of its end without an item: it keeps its width.
    for (int c = 0; c < m_grid->columnCount(); ++c) {
        const QTableWidgetItem* item = m_grid->item(row, c);
        if (!item)
            break;
        cells.append(item->text());
    }
    return cells;
}

std::vector<ImportedRow> ImportPage::fittingRows(const ImportFormat& format, const ImportSettings& settings,
                                                 int* refused)
{
    std::vector<ImportedRow> rows;
    QStringList skipped;
    for (int row = 1; row < m_grid->rowCount(); ++row) {
        const int line = m_lines[static_cast<std::size_t>(row)];
        ImportRowProblem problem;
        if (auto parsed = ImportRows::parse(format, rowCells(row), line, settings, &problem))
            rows.push_back(std::move(*parsed));
        else
            skipped << ImportLog::skipped(problem, line, format.width);
    }
    if (!skipped.isEmpty())
        log(skipped.join(u'\n'));
    if (refused)
        *refused = int(skipped.size());
    return rows;
}

void ImportPage::test(const ImportFormat& format)
{
    m_tested.reset();
    const auto failed = [&](const QString& reason) {
        log(reason);
        Dialogs::instance().error(tr_(Caption_), tr_(QStringLiteral("msg_114")));
    };
    if (m_grid->rowCount() < 2)
        return failed(tr_(QStringLiteral("imp_no_record")));
    if (m_grid->columnCount() != format.width)
        return failed(tr_(QStringLiteral("imp_file_width")).arg(m_grid->columnCount()).arg(format.width));
    const std::optional<ImportSettings> settings = chosenSettings();
    if (!settings)
        return failed(tr_(QStringLiteral("imp_no_decimal")));
    if (!settings->datePattern.isEmpty())
        for (QComboBox* box : {m_dateFormat, m_dateSeparator, m_decimal})
            box->setEnabled(false);

    const std::vector<ImportedRow> rows = fittingRows(format, *settings);
    if (rows.empty())
        return failed(tr_(QStringLiteral("imp_no_record")));
    log(tr_(QStringLiteral("imp_tested")).arg(rows.size()).arg(m_grid->rowCount() - 1));
    m_tested = settings;
    button(format.importButton)->setEnabled(true);
    Dialogs::instance().information(tr_(Caption_), tr_(QStringLiteral("msg_113")));
}

void ImportPage::import(const ImportFormat& format)
{
    if (job())
        return;
    if (m_vehicle.isEmpty()) {
        Dialogs::instance().warning(tr_("msg_59"), tr_("msg_72"));
        return;
    }
    if (!m_tested || !RecordChecks::operationAllowed(Rights::Operation::Create))
        return;
    int refused = 0;
    std::vector<ImportedRow> rows = fittingRows(format, *m_tested, &refused);
    // A partner that gets a role is changed.
    if (RecordImport::changesPartners(m_dataModule.connection(), rows) &&
        !RecordChecks::operationAllowed(Rights::Operation::Save))
        return;
    if (Dialogs::instance().question(tr_(Caption_), tr_(QStringLiteral("msg_115")) + m_vehicle) !=
        Dialogs::Answer::Yes)
        return;

    // The rows are written on the job's own connection; what the writing needs of the
    // settings and the language is taken here. The log lines of the writing come back in one
    // batch when it ends, the failing row's among them.
    auto lines = std::make_shared<QStringList>();
    RecordImport::Settings settings = RecordImport::Settings::current();
    const QString progressText = tr_(QStringLiteral("imp_running"));
    m_job = m_jobs.start({format.importButton + QStringLiteral("Click"), Job::Access::Writes,
                          [rows = std::move(rows), vehicle = m_vehicle, settings, lines,
                           progressText](JobContext& context) mutable -> QVariant {
                              settings.progress = [&context, &progressText](int written, int total) {
                                  context.progress(written, total, progressText);
                                  context.throwIfCancelled();
                              };
                              return RecordImport::write(context.connection(), vehicle, rows, *lines, settings);
                          }});
    setActionsEnabled(false);
    connect(m_job, &JobHandle::ended, this, [this, lines, refused](JobHandle::State state) {
        guarded("ImportPage.ended", [&] { ended(int(state), *lines, refused); });
    });
    new JobProgressDialog(*m_job, tr_(Caption_), window());
}

void ImportPage::ended(int endState, const QStringList& lines, int refused)
{
    const auto state = JobHandle::State(endState);
    const int added = state == JobHandle::State::Finished && m_job ? m_job->result().toInt() : 0;
    if (!lines.isEmpty())
        log(lines.join(u'\n'));
    if (state == JobHandle::State::Finished) {
        log(tr_("imp_finished"));
        m_tested.reset();
    } else {
        // A failure is logged and shown by the progress window under the button's name; the
        // test's buttons stay as they were, so the import can be tried again.
        if (state == JobHandle::State::Cancelled)
            log(tr_("imp_cancelled"));
        log(tr_("imp_rolled_back"));
        if (m_tested)
            button(chosenFormat().importButton)->setEnabled(true);
        button(chosenFormat().testButton)->setEnabled(true);
    }
    saveLog();
    const QString where = QDir::toNativeSeparators(logPath());
    if (state == JobHandle::State::Finished)
        Dialogs::instance().information(tr_(Caption_), tr_("imp_done").arg(added).arg(refused).arg(where));
    else if (state == JobHandle::State::Cancelled)
        Dialogs::instance().information(tr_(Caption_), tr_("imp_cancelled_done").arg(where));
    emit importEnded();
}

void ImportPage::log(const QString& line)
{
    m_log->appendPlainText(line);
}

void ImportPage::saveLog()
{
    ImportLog::save(logPath(), logText());
}
