#pragma once
// The DB Import page: brings the fill-ups, services and payments of delimited text files, of six
// kinds (the three records, each in two layouts), into the current vehicle. The user loads a file
// into the editable grid "importdb" (read in pieces as a job of the JobRunner, waited for behind
// a progress window with Cancel; a load cancelled or refused leaves no file and no rows; a file
// larger than largestFile, and one that the memory cannot hold, is refused by name), tests
// it with the button of its source and kind, and imports it; every step goes into the log memo,
// which each import saves as "importlog.txt" beside the user's database. The chosen date format,
// date separator and decimal separator stay as chosen when a file is loaded. The grid is an
// ImportGrid; the source, kind and formats an ImportSourceChoice.
//
// The test checks every record against its file's descriptor (ImportFormats): a record that does
// not fit, or holds what no vehicle's record can (ImportLimits), is logged with its file line
// (all its lines when it runs over several) and skipped. The import reads every row again (the
// grid may have been edited), refuses without a vehicle or the create right, asks, and writes
// everything in one transaction (RecordImport) as a job of the JobRunner, with a progress bar and
// Cancel (a cancelled import writes nothing); the window goes on meanwhile, and its pages hear
// the commit. A finished import re-reads the open datasets and remembers the data version
// (RefreshAll), so that the status dot takes it for the program's own write. It ends with a
// sentence that says how many rows were added and refused and where the log is. The decimal
// separator chosen here holds for this import only.
//
// The page of the module "databaseimport" (vehicle-bound), registered in app/ModulePages.cpp.
#include "exchange/ImportFormats.h"
#include "exchange/ImportGrid.h"
#include "exchange/ImportRows.h"
#include "pages/record/ToolPage.h"

#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

class DataModule;
class ImportSourceChoice;
class JobHandle;
class JobRunner;
class QLineEdit;
class QPlainTextEdit;

class ImportPage : public ToolPage {
    Q_OBJECT
public:
    // The most bytes a file that Load takes may hold. An import file holds the records of one
    // vehicle, a few megabytes at most; this is far beyond any. The grid holds about three and
    // a half times a file's size, and its reading takes about five times at its peak.
    static constexpr qint64 largestFile = 256 * 1024 * 1024;

    ImportPage(DataModule& dataModule, JobRunner& jobs, QString programFolder, QWidget* parent = nullptr);

    void filterByVehicle(const QString& vehicle) override { m_vehicle = vehicle; }

    ImportGrid* grid() const { return m_grid; }
    QString logText() const;
    // The log file the imports save: beside the open database.
    QString logPath() const;
    // The running import's job (nullptr when none runs).
    JobHandle* job() const;

signals:
    // An import has ended (written, failed or cancelled) and its log is shown and saved.
    void importEnded();

public slots:
    void btnPart1Click();
    // A change of source or kind: a file must be loaded again.
    void sourceChange();

private:
    void setActionsEnabled(bool enabled);
    void test(const ImportFormat& format);
    void import(const ImportFormat& format);
    // Each record row that fits its file (the others logged with their reason, and counted in
    // refused when given).
    std::vector<ImportedRow> fittingRows(const ImportFormat& format, const ImportSettings& settings,
                                         int* refused = nullptr);
    void ended(int state, const QStringList& lines, int refused);
    // A text of the program's into the log, a line for each of its lines.
    void log(const QString& text);
    // Lines into the log, each a line whatever it holds (printable()).
    void log(const QStringList& lines);
    void saveLog();

    DataModule& m_dataModule;
    JobRunner& m_jobs;
    QPointer<JobHandle> m_job;
    QString m_programFolder;
    QString m_vehicle;
    ImportGrid* m_grid = nullptr;
    QLineEdit* m_path = nullptr;
    ImportSourceChoice* m_choice = nullptr; // the file's source, kind and formats
    QPlainTextEdit* m_log = nullptr;
    std::optional<ImportSettings> m_tested; // the settings of the last successful test
};
