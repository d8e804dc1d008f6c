#pragma once
// The program's one place of database access: the main connection (SQLite3Connection1)
// and every named dataset of the program ("tblFuel", "qryReminder", ...), each with its
// statement and its data source number. RefreshAll re-reads the open datasets and keeps
// the data version that the status dot compares against.
//
// The start-up "opens" its datasets in a fixed order; a dataset then reads its rows when it
// is first asked for through dataset(), so that start-up stays fast on large files while
// every page still finds its dataset open. Datasets whose statement a routine replaces are
// re-pointed with reopen(), which does not read the old statement first.
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

#include "data/CommitNotice.h"
#include "data/Connection.h"
#include "data/Dataset.h"
#include "data/SnapshotCache.h"

class MainFigures;
class SiteFilter;

class DataModule : public QObject {
    Q_OBJECT
public:
    struct DatasetInfo {
        const char* name;
        const char* statement;
        int source;          // number of the data source srcN
        int startOrder;      // place in the start-up opening, 0 = opened on demand only
        bool unsavedDataGuard;
    };
    static const std::vector<DatasetInfo>& datasetTable();

    explicit DataModule(QObject* parent = nullptr);
    ~DataModule() override;

    // Connects to an existing file with the pragmas of every connection. Throws AppError.
    void open(const QString& path);
    // Closes every dataset and the connection.
    void close();
    bool isConnected() const { return m_connection != nullptr; }
    // The main connection; throws when not connected.
    Connection& connection() const;

    // SETTINGS.VALUE of a parameter (empty when there is no such row).
    QString setting(const QString& parameter) const;

    // Marks the datasets of the start-up order open (each reads its rows on first use).
    void openDatasets();
    // The named dataset; one that is open but not read yet reads its rows now. Throws for
    // an unknown name.
    Dataset& dataset(const QString& name);
    // Open, or marked open and not read yet.
    bool isOpen(const QString& name) const;
    // The named dataset while it holds rows read; nullptr while it is closed or only marked
    // open (nothing is read for it here).
    Dataset* withRowsRead(const QString& name) const;
    // Gives the dataset a new statement and opens it.
    Dataset& reopen(const QString& name, const QString& sql, const QVariantList& params = {});
    // Narrows what the dataset reads to a bound condition (Dataset::setCondition) without
    // reading its rows of before first; one that is open, or marked open, reads its new rows.
    Dataset& setCondition(const QString& name, const QString& where, const QVariantList& params,
                          const QString& orderBy = QString());
    // A dataset of a page's own, beside the named ones that pages share: read by its statement
    // on first use, re-read by RefreshAll after them. The same name again gives the same
    // dataset; a name of the table above throws.
    Dataset& addDataset(const QString& name, const QString& statement);

    // What RefreshAll does with a dataset that holds changes not applied yet. Fail: a
    // Refresh never drops them. Keep: the dataset keeps them and the rows they were made on
    // (after a write of the program's own on another connection, an import, which a page
    // with edits under way has heard through the commit notice already; its next Save or
    // Cancel reads the rows).
    enum class PendingChanges { Fail, Keep };
    // Re-reads every open dataset in the order of their data sources (except
    // tblActiveVehicle and qryAdHocNoConn), then the pages' own ones, then remembers the
    // current data version. A
    // failure (also a dataset with pending changes, unless kept) stops at that dataset and is
    // thrown; LastDataVersion keeps its old value.
    void RefreshAll(PendingChanges pending = PendingChanges::Fail);
    // "pragma data_version" now (prgDataversion).
    qint64 currentDataVersion() const;
    qint64 lastDataVersion() const { return m_lastDataVersion; }
    void setLastDataVersion(qint64 version) { m_lastDataVersion = version; }
    // LastDataVersion := the current data version, after the program's own writes.
    void rememberDataVersion() { m_lastDataVersion = currentDataVersion(); }

    // The unsaved-data guard of one of the eight guarded datasets (tblVehicle, tblReminder,
    // tblPicture, tblLicense, tblWarranty, tblInsurance, tblEmission, tblSpecification):
    // runs before the dataset's current row changes. A new guard replaces the old one; an
    // empty function removes it. Throws for a dataset without a guard. A guard with an owner
    // goes with its owner: it never runs once the owner is destroyed, and the owner removes
    // it earlier, in its own destructor, by disconnecting the returned connection (which
    // leaves a newer guard of another owner in place).
    QMetaObject::Connection setUnsavedDataGuard(const QString& datasetName, std::function<void()> guard,
                                                const QObject* owner = nullptr);

    // The Main page's figures of its vehicle, which record pages read too.
    MainFigures& mainFigures() const { return *m_mainFigures; }
    // The site chosen on the Main page (SiteFilter), which pages and pickers follow.
    SiteFilter& siteFilter() const { return *m_siteFilter; }

    // Tells the listeners what a write of another handle of the program's own committed to
    // the same file (a one-statement handle, a job's connection), as if the main connection
    // had written it. An empty notice tells nothing.
    void announce(const CommitNotice& notice);

    // Makes another connection to the same file (a worker job's, on its own thread) announce
    // its commits here: what it wrote reaches `committed` on this module's thread, after the
    // commit, as the main connection's writes do. Called on the other connection's thread;
    // the other connection must close before this module does.
    void announceCommitsOf(Connection& other);

signals:
    // Once per committed operation on the main connection (and per announce): what it wrote,
    // table by table with the rows and vehicles it touched. Pages, figures, reminder lists and
    // icons listen and re-read what they show of it.
    void committed(const CommitNotice& notice);

private:
    std::unique_ptr<Connection> m_connection;
    SnapshotCache m_snapshots; // outlives the datasets, declared before them
    std::vector<std::unique_ptr<Dataset>> m_datasets; // in table order
    QHash<QString, Dataset*> m_byName;
    QStringList m_added; // the pages' own datasets, in the order added
    QSet<QString> m_openLater;
    QHash<QString, QMetaObject::Connection> m_guards;
    qint64 m_lastDataVersion = 0;
    MainFigures* m_mainFigures = nullptr; // a child
    SiteFilter* m_siteFilter = nullptr;   // a child
};
